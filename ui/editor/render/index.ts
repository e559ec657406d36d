export * from "./color";
export * from "./constants";
export { render_doc, type RenderParams } from "./render_doc";
export type { RenderUi } from "./decorations";
export { export_png, export_region_png, new_export_canvas, canvas_png, type ExportCanvas } from "./export";
export { PixelSampler } from "./pixel_sampler";
export { NO_CANVAS_ERROR, type Ctx2D, type ShotImage } from "./surface";
