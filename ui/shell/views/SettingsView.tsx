export { SettingsView } from "../../settings";
