/*
 * Reads the records that pages send, either from a parsed value or from header text. Plain records
 * go through json::read_struct, which hands each field over with its position in a key array.
 * Tagged records first read the tag as a position in a list of kinds, then read the fields of that
 * variant from what follows the tag. Failures pass upwards unchanged, and a record is returned
 * only when all its parts were read.
 */
#include <array>
#include <string_view>

#include "json/read.h"
#include "json/record.h"
#include "settings/wire_json.h"

namespace plavo_lib::settings {
namespace {

using json::Fail;
using json::put;
using json::Surplus;
using Step = expected<void, Fail>;

// The order matters: read_rect uses the position of a key to pick the field it fills.
constexpr std::array<std::string_view, 4> kRectKeys{"x", "y", "width", "height"};
constexpr std::array<std::string_view, 1> kRectField{"rect"};
constexpr std::array<std::string_view, 1> kIdField{"id"};
constexpr std::array<std::string_view, 1> kPathField{"path"};
constexpr std::array<std::string_view, 0> kNoFields{};
constexpr std::array<std::string_view, 1> kScaleParamsKeys{"scale"};
constexpr std::array<std::string_view, 2> kExportParamsKeys{"scale", "target"};
// The position is the tag number that read_selection compares: 0 for "area", 1 for "window", and
// what remains is "cancel".
constexpr std::array<std::string_view, 3> kSelectionKinds{"area", "window", "cancel"};
// read_export_target relies on this order too: 2 is "saveAs", the one kind with a field.
constexpr std::array<std::string_view, 3> kExportTargetKinds{"copy", "save", "saveAs"};

template <class V>
expected<Rect, Fail> read_rect(const V& v) {
  Rect r;
  // Parallel to kRectKeys, so a "width" at position 2 is stored in r.width. All four are doubles,
  // and the compiler would not notice a swapped pair.
  const std::array<double*, 4> fields{&r.x, &r.y, &r.width, &r.height};
  auto ok = json::read_struct(v, {"struct Rect", kRectKeys, true, Surplus::Record},
                              [&](std::size_t k, const V& f) { return put(json::read_f64(f), *fields[k]); });
  if (!ok) return unexpected(std::move(ok.error()));
  return r;
}

// The fields of a tagged record's variant, read from what follows its tag.
template <class V, class Read>
Step read_variant(const V& v, std::string_view expectation, json::Names fields, Read&& read) {
  // The field's position is dropped because the variants read here have one field at most; a
  // variant with two would need it passed on to `read`.
  return json::read_struct(v, {expectation, fields, true, Surplus::Sequence},
                           [&](std::size_t, const V& f) { return read(f); }, json::after_tag());
}

template <class V>
expected<Selection, Fail> read_selection(const V& v) {
  auto tag = json::read_tag(v, "internally tagged enum Selection", kSelectionKinds);
  if (!tag) return unexpected(std::move(tag.error()));
  Selection out;
  // Starts out as success; the branch taken below replaces it with its own result.
  Step ok;
  if (*tag == 0) {
    Selection::Area area;
    ok = read_variant(v, "struct variant Selection::Area", kRectField, [&](const V& f) { return put(read_rect(f), area.rect); });
    // Assigned even when reading the rectangle failed; the check of `ok` at the end then discards
    // `out`, so a half-read area does not get out.
    out.kind = area;
  } else if (*tag == 1) {
    Selection::Window window;
    ok = read_variant(v, "struct variant Selection::Window", kIdField,
                      [&](const V& f) { return put(json::read_u32(f), window.id); });
    out.kind = window;
  } else {
    // A cancel carries no data, so the callback stores nothing, but what follows the tag still
    // goes through read_struct.
    ok = read_variant(v, "Selection::Cancel", kNoFields, [](const V&) { return Step{}; });
    out.kind = Selection::Cancel{};
  }
  if (!ok) return unexpected(std::move(ok.error()));
  return out;
}

// Used with both view types: a parsed value when the target is an argument by itself, and a text
// view when it is nested in the export parameters.
template <class V>
expected<ExportTarget, Fail> read_export_target(const V& v) {
  auto tag = json::read_tag(v, "internally tagged enum ExportTarget", kExportTargetKinds);
  if (!tag) return unexpected(std::move(tag.error()));
  ExportTarget out;
  Step ok;
  // The kind with a path comes first; copy and save have no fields and share the other branch,
  // where the tag picks the expectation text and the variant.
  if (*tag == 2) {
    ExportTarget::SaveAs save_as;
    ok = read_variant(v, "struct variant ExportTarget::SaveAs", kPathField,
                      [&](const V& f) { return put(json::read_string(f), save_as.path); });
    out.kind = std::move(save_as);
  } else {
    ok = read_variant(v, *tag == 0 ? "ExportTarget::Copy" : "ExportTarget::Save", kNoFields,
                      [](const V&) { return Step{}; });
    if (*tag == 0) out.kind = ExportTarget::Copy{};
    else out.kind = ExportTarget::Save{};
  }
  if (!ok) return unexpected(std::move(ok.error()));
  return out;
}

template <class V>
expected<ScaleParams, Fail> read_scale_params_view(const V& v) {
  ScaleParams p;
  auto ok = json::read_struct(v, {"struct ScaleParams", kScaleParamsKeys, true, Surplus::Record},
                              [&](std::size_t, const V& f) { return put(json::read_f64(f), p.scale); });
  if (!ok) return unexpected(std::move(ok.error()));
  return p;
}

template <class V>
expected<ExportParams, Fail> read_export_params_view(const V& v) {
  ExportParams p;
  auto ok = json::read_struct(v, {"struct ExportParams", kExportParamsKeys, true, Surplus::Record},
                              [&](std::size_t k, const V& f) {
                                // Position 0 is "scale" and 1 is "target". The target has its own
                                // tag and is read by the same function as the stand-alone
                                // argument, so both accept the same forms.
                                return k == 0 ? put(json::read_f64(f), p.scale) : put(read_export_target(f), p.target);
                              });
  if (!ok) return unexpected(std::move(ok.error()));
  return p;
}

}  // namespace

// The argument is already parsed, so this goes through a ValueView; the parameter readers below
// start from text and use a TextView.
expected<Selection, std::string> read_selection_arg(const nlohmann::json& value) {
  return json::read_value<Selection>(value, [](const json::ValueView& v) { return read_selection(v); });
}

expected<ExportTarget, std::string> read_export_target_arg(const nlohmann::json& value) {
  return json::read_value<ExportTarget>(value, [](const json::ValueView& v) { return read_export_target(v); });
}

expected<ScaleParams, std::string> read_scale_params(std::string_view text) {
  return json::read_text<ScaleParams>(text, [](const json::TextView& v) { return read_scale_params_view(v); });
}

expected<ExportParams, std::string> read_export_params(std::string_view text) {
  return json::read_text<ExportParams>(text, [](const json::TextView& v) { return read_export_params_view(v); });
}

}  // namespace plavo_lib::settings
