// The small windows: the after-capture thumbnail, pinned images and the first-start welcome.
export { ThumbnailView } from "./ThumbnailView";
export { PinView } from "./PinView";
export { WelcomeView } from "./WelcomeView";
export { PinMenu, type PinMenuProps, type MenuPlace } from "./PinMenu";
export { PIN_ZOOMS, zoom_label, pin_window_size, type PinZoom } from "./pin";
export { closes_on_blur } from "./thumbnail";
export { welcome_shortcut_lines, type ShortcutLine } from "./welcome";
