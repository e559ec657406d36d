/*
 * Writes the records sent to the pages as compact JSON. Each object lists its keys by hand in an
 * ordered JSON type, so the output follows the order written here and a new struct field stays out
 * until it is added. Everything ends in the one dump helper.
 */
#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "settings/wire_json.h"

namespace plavo_lib::settings {
namespace {

using Json = nlohmann::ordered_json;

// Indexed by the value of SelectionMode, so the order must match: Ocr is 2 and gives "ocr".
constexpr std::array<std::string_view, 3> kModeNames{"area", "window", "ocr"};

Json to_json(const Rect& r) {
  return Json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

// Texts from other programs (window titles) need not be valid UTF-8: bad bytes become U+FFFD
// instead of failing the answer.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string write_shot_info(const ShotInfo& info) {
  return dump(Json{{"id", info.id}, {"width", info.width}, {"height", info.height}, {"scale", info.scale}});
}

std::string write_overlay_info(const OverlayInfo& info) {
  // Created as an array so that an empty window list is written as [] and not as null.
  Json windows = Json::array();
  for (const WindowEntry& w : info.windows)
    windows.push_back(Json{{"id", w.id}, {"frame", to_json(w.frame)}, {"app", w.app}, {"title", w.title}});
  const Overlay& d = info.display;
  Json display{{"displayId", d.display_id}, {"shotId", d.shot_id}, {"frame", to_json(d.frame)}, {"scale", d.scale}};
  return dump(Json{{"mode", std::string(kModeNames[static_cast<std::size_t>(info.mode)])},
                   {"display", std::move(display)},
                   {"windows", std::move(windows)}});
}

}  // namespace plavo_lib::settings
