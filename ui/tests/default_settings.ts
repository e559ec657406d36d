// The default settings record, as the core answers get_settings on a first start.
import type { Settings } from "../shell";

export function default_settings(): Settings {
  return {
    hotkeys: {
      fullscreen: "CmdOrCtrl+Shift+1",
      area: "CmdOrCtrl+Shift+2",
      repeatArea: null,
      anyWindow: null,
      activeWindow: null,
      ocr: "Control+Alt+CmdOrCtrl+O",
      showApp: null,
    },
    saveFolder: null,
    saveFormat: "auto",
    downscaleOnSave: false,
    afterCapture: { show: true, copy: false, save: false },
    areaOpens: "editor",
    thumbnailClosing: "manual",
    captureCursor: "auto",
    ocrRemoveLineBreaks: false,
    escCopies: true,
    escSaves: false,
    alwaysOnTop: false,
    preferActualSize: true,
    colorFormat: "hex",
    launchAtLogin: false,
    welcomeShown: false,
  };
}
