#include "commands/export_commands.h"

#include "capture/image_open.h"
#include "clipboard/clipboard.h"
#include "commands/records.h"
#include "output/notify.h"
#include "output/save.h"

namespace plavo_lib::commands {
namespace {

using settings::ExportTarget;

// "save" and "saveAs" of a decoded image with its PNG; the settings are
// read only here.
ExportAnswer write_image(const capture::Image& image, double scale, const ExportTarget& target,
                         const settings::Store& store, std::span<const std::uint8_t> png) {
  if (const auto* as = std::get_if<ExportTarget::SaveAs>(&target.kind)) {
    auto written = output::export_to_path(image, scale, store.get(), as->path, png);
    if (!written) return unexpected(output::save_error_to_string(written.error()));
    return std::filesystem::path(as->path);
  }
  auto saved = output::save_shot(image, scale, store.get(), png);
  if (!saved) return unexpected(output::save_error_to_string(saved.error()));
  output::notify("Gespeichert", saved->string());
  return *saved;
}

bool is_copy(const ExportTarget& target) { return std::holds_alternative<ExportTarget::Copy>(target.kind); }

}  // namespace

ExportAnswer export_shot(std::uint32_t id, ExportTarget target, App*, std::shared_ptr<shots::Shots> shots,
                         std::shared_ptr<settings::Store> store) {
  auto shot = shots->shot_image(id);
  if (!shot) return unexpected(std::string("Bild ist nicht mehr vorhanden"));
  auto& [image, scale] = *shot;
  // The stored shot's own PNG is copied and saved; it was encoded when the shot was stored.
  auto png = shots->shot_png_bytes(id);
  if (!png) return unexpected(std::string("Bild ist nicht mehr vorhanden"));
  if (is_copy(target)) {
    clipboard::copy_png_to_clipboard(image, std::move(*png));
    return std::nullopt;
  }
  return write_image(image, scale, target, *store, *png);
}

ExportAnswer export_image(App*, std::shared_ptr<settings::Store> store, const Invoke* request) {
  auto raw = parse_export_request(*request);
  if (!raw) return unexpected(raw.error());
  if (is_copy(raw->params.target)) {
    // Bytes that are no image, and a clipboard that refuses, are logged by the clipboard.
    clipboard::copy_image_to_clipboard(raw->image);
    return std::nullopt;
  }
  // A posted PNG is written as it came unless the format or a downscale needs another encoding.
  auto opened = capture::open_encoded(std::move(raw->image), capture::PngFor::Saving);
  if (!opened) return unexpected(capture::image_error_to_string(opened.error()));
  return write_image(opened->image, raw->params.scale, raw->params.target, *store, opened->png);
}

}  // namespace plavo_lib::commands
