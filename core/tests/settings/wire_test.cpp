/*
 * Checks the JSON forms of shots, overlays, selections and export requests against exact texts and
 * messages. The argument readers take values that nlohmann has already parsed, so their messages
 * have no position, while the params readers take raw text, name line and column, and also meet
 * bad syntax and repeated keys. Both kinds accept a record as an object or as an array by place,
 * and a tagged choice either by its kind member or by the first element of an array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "settings/wire_json.h"

namespace {

namespace s = plavo_lib::settings;
using s::ExportTarget;
using s::Selection;

// JSON has no form for these two, so the writers put null in their place.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WireWrite, ShotInfoIsCompactWithNonFiniteScalesAsNull) {
  // Two of the numbers are the largest of 32 and 64 bits, so neither may pass through a type that
  // rounds or wraps; a double would turn 18446744073709551615 into 18446744073709551616. A whole
  // scale keeps its fraction, 2 becoming 2.0.
  const struct {
    s::ShotInfo info;
    std::string_view json;
  } cases[] = {
      {{3, 1920, 1080, 1.5}, R"({"id":3,"width":1920,"height":1080,"scale":1.5})"},
      {{4294967295u, 18446744073709551615u, 0, 2}, R"({"id":4294967295,"width":18446744073709551615,"height":0,"scale":2.0})"},
      {{1, 1, 1, 0.1}, R"({"id":1,"width":1,"height":1,"scale":0.1})"},
      {{1, 1, 1, kNaN}, R"({"id":1,"width":1,"height":1,"scale":null})"},
      {{1, 1, 1, -kInf}, R"({"id":1,"width":1,"height":1,"scale":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(s::write_shot_info(c.info), c.json);
  // Doubles read back to the same value.
  const double third = 1.0 / 3.0;
  // One third has no finite binary form, so equality holds only if enough digits are written;
  // seventeen significant digits are enough for any double.
  EXPECT_EQ(nlohmann::json::parse(s::write_shot_info({1, 1, 1, third}))["scale"].get<double>(), third);
}

TEST(WireWrite, OverlayInfoLeavesOutLabelsAndProcessIds) {
  // The label overlay-2 is set here and must not appear in the text. Coordinates may be negative,
  // as for a display left of the origin, and whole ones are written with .0.
  s::OverlayInfo area{s::SelectionMode::Area, {2, 9, {-1920, 0, 1920, 1080}, 1, "overlay-2"}, {}};
  EXPECT_EQ(s::write_overlay_info(area),
            R"({"mode":"area","display":{"displayId":2,"shotId":9,"frame":{"x":-1920.0,"y":0.0,)"
            R"("width":1920.0,"height":1080.0},"scale":1.0},"windows":[]})");

  // The title holds a byte that is not UTF-8, which comes out as the replacement character instead
  // of failing the write; the literal is split because a is a hex digit. The width that is no
  // number becomes null, and the process ids 4242 and 1 are left out.
  s::OverlayInfo window{s::SelectionMode::Window,
                        {1, 5, {0, 0, 1280, 720}, 1.25, "overlay-1"},
                        {{17, {10.5, 20, kNaN, 100}, "Fire\"fox", "T\xff" "a\x01", 4242},
                         {18, {0, 0, 1, 1}, "xterm", "", 1}}};
  EXPECT_EQ(s::write_overlay_info(window),
            R"({"mode":"window","display":{"displayId":1,"shotId":5,"frame":{"x":0.0,"y":0.0,"width":1280.0,)"
            R"("height":720.0},"scale":1.25},"windows":[{"id":17,"frame":{"x":10.5,"y":20.0,"width":null,)"
            R"("height":100.0},"app":"Fire\"fox","title":"T)" "\xEF\xBF\xBD" R"(a\u0001"},)"
            R"({"id":18,"frame":{"x":0.0,"y":0.0,"width":1.0,"height":1.0},"app":"xterm","title":""}]})");

  s::OverlayInfo ocr = area;
  ocr.mode = s::SelectionMode::Ocr;
  EXPECT_EQ(nlohmann::json::parse(s::write_overlay_info(ocr))["mode"], "ocr");
}

Selection area(double x, double y, double w, double h) { return {Selection::Area{{x, y, w, h}}}; }

// The JSON goes in as text and is parsed by the helper below, so a row must be well-formed.
template <class T>
struct Read {
  std::string_view json;
  T expected;
};
struct Refuse {
  std::string_view json;
  std::string_view message;
};

// Runs an argument reader over parsed values: each accepted case gives its record, each
// refused one its message.
template <class T, class Reader, std::size_t A, std::size_t R>
void check_argument_reader(Reader reader, const Read<T> (&accepted)[A], const Refuse (&refused)[R]) {
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.json);
    const auto r = reader(nlohmann::json::parse(c.json));
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(*r, c.expected);
  }
  for (const auto& c : refused) {
    SCOPED_TRACE(c.json);
    const auto r = reader(nlohmann::json::parse(c.json));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.message);
  }
}

TEST(WireRead, SelectionArgument) {
  // The order of members is free, and unknown ones are ignored, as is a rect given with cancel,
  // even an incomplete one. In the array form the kind comes first and its content follows as a
  // further element. The ids 0 and 4294967295 are the two ends of the 32-bit range.
  const Read<Selection> accepted[] = {
      {R"({"id":7,"kind":"window"})", {Selection::Window{7}}},
      {R"({"kind":"window","id":4294967295})", {Selection::Window{4294967295u}}},
      {R"({"kind":"window","id":0})", {Selection::Window{0}}},
      {R"({"kind":"area","rect":{"x":1,"y":2,"width":30,"height":40,"z":1},"extra":true})", area(1, 2, 30, 40)},
      {R"({"kind":"area","rect":[1.5,-2,30,4e1]})", area(1.5, -2, 30, 40)},
      {R"(["area",[1,2,30,40]])", area(1, 2, 30, 40)},
      {R"(["window",7])", {Selection::Window{7}}},
      {R"({"kind":"cancel","rect":{"x":1}})", {Selection::Cancel{}}},
      {R"(["cancel"])", {Selection::Cancel{}}},
  };
  // The kind has to match in case. Lengths in the array form leave out the kind, so ["area"] has
  // length 0 and ["area",[1,2,3,4],5] has length 2. Numbers just outside the range, -1 and
  // 4294967296, are an invalid value, but 7.0 is an invalid type even though it is whole.
  const Refuse refused[] = {
      {R"({"kind":"Area","rect":[1,2,3,4]})", "unknown variant `Area`, expected one of `area`, `window`, `cancel`"},
      {R"({"kind":"point"})", "unknown variant `point`, expected one of `area`, `window`, `cancel`"},
      {R"({"rect":[1,2,3,4]})", "missing field `kind`"},
      {"[]", "missing field `kind`"},
      {R"({"kind":1})", "invalid type: integer `1`, expected variant identifier"},
      {R"([null])", "invalid type: null, expected variant identifier"},
      {R"("area")", "invalid type: string \"area\", expected internally tagged enum Selection"},
      {"null", "invalid type: null, expected internally tagged enum Selection"},
      {R"({"kind":"area"})", "missing field `rect`"},
      {R"({"kind":"window"})", "missing field `id`"},
      {R"(["area"])", "invalid length 0, expected struct variant Selection::Area with 1 element"},
      {R"(["window"])", "invalid length 0, expected struct variant Selection::Window with 1 element"},
      {R"(["area",[1,2,3,4],5])", "invalid length 2, expected 1 element in sequence"},
      {R"(["cancel",1])", "invalid length 1, expected 0 elements in sequence"},
      {R"({"kind":"area","rect":{"x":1,"y":null,"width":3,"height":4}})", "invalid type: null, expected f64"},
      {R"({"kind":"area","rect":{"x":1,"y":2,"height":4}})", "missing field `width`"},
      {R"({"kind":"area","rect":[1,2,3]})", "invalid length 3, expected struct Rect with 4 elements"},
      {R"({"kind":"area","rect":[1,2,3,4,5]})", "invalid length 5, expected 4 elements in sequence"},
      {R"({"kind":"area","rect":"1,2,3,4"})", "invalid type: string \"1,2,3,4\", expected struct Rect"},
      {R"({"kind":"window","id":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"kind":"window","id":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind":"window","id":7.0})", "invalid type: floating point `7.0`, expected u32"},
      {R"({"kind":"window","id":"7"})", "invalid type: string \"7\", expected u32"},
  };
  check_argument_reader(s::read_selection_arg, accepted, refused);
}

TEST(WireRead, ExportTargetArgument) {
  // The path given with save is not looked at, so its wrong type does not matter, and saveAs takes
  // even an empty path: the reader judges the form of the argument, not whether the path can be
  // used.
  const Read<ExportTarget> accepted[] = {
      {R"({"kind":"copy"})", {ExportTarget::Copy{}}},
      {R"({"kind":"save","path":5})", {ExportTarget::Save{}}},
      {R"({"path":"/tmp/ä b.png","kind":"saveAs"})", {ExportTarget::SaveAs{"/tmp/ä b.png"}}},
      {R"(["saveAs",""])", {ExportTarget::SaveAs{""}}},
      {R"(["save"])", {ExportTarget::Save{}}},
  };
  const Refuse refused[] = {
      {R"({"kind":"saveas","path":"x"})", "unknown variant `saveas`, expected one of `copy`, `save`, `saveAs`"},
      {R"({"kind":"saveAs"})", "missing field `path`"},
      {R"({"kind":"saveAs","path":null})", "invalid type: null, expected a string"},
      {R"(["saveAs"])", "invalid length 0, expected struct variant ExportTarget::SaveAs with 1 element"},
      {R"(["copy",true])", "invalid length 1, expected 0 elements in sequence"},
      {"true", "invalid type: boolean `true`, expected internally tagged enum ExportTarget"},
      {"{}", "missing field `kind`"},
  };
  check_argument_reader(s::read_export_target_arg, accepted, refused);
}

TEST(WireRead, ParamsHeaderText) {
  // White space around the record is allowed, members may come in either order and unknown ones
  // are skipped, as in the third row.
  const struct {
    std::string_view text;
    s::ExportParams expected;
  } accepted[] = {
      {R"({"scale":2,"target":{"kind":"saveAs","path":"/tmp/a.png"}})", {2, {ExportTarget::SaveAs{"/tmp/a.png"}}}},
      {R"([1, ["copy"]])", {1, {ExportTarget::Copy{}}}},
      {" \n{\"target\":{\"kind\":\"save\"},\"x\":[],\"scale\":1.25}\r\n", {1.25, {ExportTarget::Save{}}}},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.text);
    const auto r = s::read_export_params(c.text);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(*r, c.expected);
  }
  const auto scale = s::read_scale_params(R"({"scale":1.5})");
  ASSERT_TRUE(scale.has_value());
  EXPECT_EQ(scale->scale, 1.5);
  EXPECT_EQ(s::read_scale_params("[3]")->scale, 3.0);

  // The place named depends on the fault: a repeated key at its second start, a missing field at
  // the closing brace, a short array at its closing bracket, a surplus element at its own start.
  // In {"scale":2} the brace is the eleventh character, hence column 11. The last row gives its
  // length because the literal holds a NUL: eleven characters of JSON and the NUL make 12, and the
  // NUL counts as trailing text.
  const struct {
    // Picks the reader for the row: export params when true, scale params when false.
    bool export_params;
    std::string_view text;
    std::string_view message;
  } refused[] = {
      {true, R"({"scale":2})", "missing field `target` at line 1 column 11"},
      {true, R"({"scale":2,"scale":3,"target":["copy"]})", "duplicate field `scale` at line 1 column 12"},
      {true, R"({"scale":2,"target":{"kind":"copy","kind":"save"}})", "duplicate field `kind` at line 1 column 36"},
      {true, R"({"scale":2,"target":{"kind":"saveAs","path":"a","path":"b"}})",
       "duplicate field `path` at line 1 column 49"},
      {true, R"({"scale":2,"target":["copy"]} x)", "trailing characters at line 1 column 31"},
      {true, R"([1,["copy"],3])", "trailing characters at line 1 column 13"},
      {true, R"([1])", "invalid length 1, expected struct ExportParams with 2 elements at line 1 column 3"},
      {true, R"({"scale":2,"target":["saveAs","/a","/b"]})",
       "invalid length 2, expected 1 element in sequence at line 1 column 36"},
      {true, R"({"scale":2,"target":{"kind":"Copy"}})",
       "unknown variant `Copy`, expected one of `copy`, `save`, `saveAs` at line 1 column 29"},
      {true, R"({"scale":"2","target":["copy"]})", "invalid type: string \"2\", expected f64 at line 1 column 10"},
      {true, "\"x\"", "invalid type: string \"x\", expected struct ExportParams at line 1 column 1"},
      {false, R"({"scale":null})", "invalid type: null, expected f64 at line 1 column 10"},
      {false, "{}", "missing field `scale` at line 1 column 2"},
      {false, "[]", "invalid length 0, expected struct ScaleParams with 1 element at line 1 column 2"},
      {false, "[1,2]", "trailing characters at line 1 column 4"},
      {false, "5", "invalid type: integer `5`, expected struct ScaleParams at line 1 column 1"},
      {false, "{\"scale\":1,}", "trailing comma at line 1 column 12"},
      {false, "", "unexpected end of input at line 1 column 1"},
      {false, R"({"scale":1})" "\n\n  x", "trailing characters at line 3 column 3"},
      {false, std::string_view("{\"scale\":1}\0", 12), "trailing characters at line 1 column 12"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    const std::string message =
        c.export_params ? s::read_export_params(c.text).error() : s::read_scale_params(c.text).error();
    EXPECT_EQ(message, c.message);
  }
  // The object is level 1, so the last of 127 arrays opens level 128, one past the limit. Fifteen
  // characters come before the first bracket, which puts that last one at column 142.
  const std::string deep = "{\"scale\":1,\"x\":" + std::string(127, '[') + std::string(127, ']') + "}";
  EXPECT_EQ(s::read_scale_params(deep).error(), "recursion limit exceeded at line 1 column 142");
}

// A text with a fault of the record and a syntax error names whichever comes first.
TEST(WireRead, ParamsHeaderTextReportsItsFirstFault) {
  // Values are checked while the text is read, so an earlier wrong value hides a later syntax
  // error: Copy is refused at column 29 though the array after it is broken. Where the broken
  // array comes first, the syntax error wins. A value cut off by the end of the text is not
  // judged, so a kind that stops after "sa gives an early end at column 32, not an unknown
  // variant.
  const struct {
    bool export_params;
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {true, R"({"scale":"2","target":[)", "invalid type: string \"2\", expected f64 at line 1 column 10"},
      {true, R"({"scale":2,"scale":)", "duplicate field `scale` at line 1 column 12"},
      {true, R"({"scale":2,"target":{"kind":"Copy","x":[1,}})",
       "unknown variant `Copy`, expected one of `copy`, `save`, `saveAs` at line 1 column 29"},
      {true, R"({"scale":2,"target":{"kind":"saveAs","path":1,"q":})",
       "invalid type: integer `1`, expected a string at line 1 column 45"},
      {true, R"({"scale":2,"target":{"kind":"copy","kind":)", "duplicate field `kind` at line 1 column 36"},
      {true, R"([1,["copy"],3)", "trailing characters at line 1 column 13"},
      {true, R"({"x":[1,},"scale":"2"})", "expected value at line 1 column 9"},
      {true, R"({"scale":2,"target":{"kind":"sa)", "unexpected end of input at line 1 column 32"},
      {true, R"({"scale":2,"target":{"kind":"saveAs","path":"/a)", "unexpected end of input at line 1 column 48"},
      {false, R"({"scale":null,)", "invalid type: null, expected f64 at line 1 column 10"},
      {false, R"({"scale":1.)", "unexpected end of input at line 1 column 12"},
      {false, R"([1,2)", "trailing characters at line 1 column 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message =
        c.export_params ? s::read_export_params(c.text).error() : s::read_scale_params(c.text).error();
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
