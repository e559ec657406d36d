// The pin view lives in its own module.
export { PinView } from "../../popups";
