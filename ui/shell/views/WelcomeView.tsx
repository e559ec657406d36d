// The welcome view lives in its own module.
export { WelcomeView } from "../../popups";
