/*
 * Pins the JSON form of the settings record from both sides: the exact bytes that the two writers
 * give, and the texts that the two readers accept or refuse, down to the wording of the message.
 * The text reader gets the raw string and the value reader the same string after nlohmann has
 * parsed it, so one table can drive both. What a parsed value has lost, such as repeated keys and
 * bad syntax, is checked for the text reader alone. The round trip at the end joins writers and
 * readers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "settings/settings_json.h"

namespace {

using plavo_lib::settings::Settings;
namespace s = plavo_lib::settings;

// Member order, two-space indent and the lack of a final newline all count, because the writer's
// output is compared with this text byte for byte. The compact form is derived from it as well, so
// a new setting has to be entered here in its place.
constexpr std::string_view kDefaultPretty = R"({
  "hotkeys": {
    "fullscreen": "CmdOrCtrl+Shift+1",
    "area": "CmdOrCtrl+Shift+2",
    "repeatArea": null,
    "anyWindow": null,
    "activeWindow": null,
    "ocr": "Control+Alt+CmdOrCtrl+O",
    "showApp": null
  },
  "saveFolder": null,
  "saveFormat": "auto",
  "downscaleOnSave": false,
  "afterCapture": {
    "show": true,
    "copy": false,
    "save": false
  },
  "areaOpens": "editor",
  "thumbnailClosing": "manual",
  "captureCursor": "auto",
  "ocrRemoveLineBreaks": false,
  "escCopies": true,
  "escSaves": false,
  "alwaysOnTop": false,
  "preferActualSize": true,
  "colorFormat": "hex",
  "launchAtLogin": false,
  "welcomeShown": false
})";

TEST(SettingsWrite, DefaultRecordInBothForms) {
  const auto pretty = s::write_settings_pretty(s::default_settings());
  ASSERT_TRUE(pretty.has_value());
  EXPECT_EQ(*pretty, kDefaultPretty);
  EXPECT_EQ(pretty->size(), 664u);
  EXPECT_EQ(std::count(pretty->begin(), pretty->end(), '\n') + 1, 30);

  const auto compact = s::respond_settings(s::default_settings());
  ASSERT_TRUE(compact.has_value());
  EXPECT_EQ(compact->size(), 533u);
  // The compact form must be the pretty one without its layout: taking 29 newlines and 102 spaces
  // from 664 bytes leaves the 533 expected above.
  std::string squeezed(kDefaultPretty);
  std::erase_if(squeezed, [](char c) { return c == '\n' || c == ' '; });  // no value holds a space
  EXPECT_EQ(*compact, squeezed);
}

TEST(SettingsWrite, TextsAreEscapedOnlyWhereJsonRequires) {
  Settings in;
  in.save_folder = std::filesystem::path("a\"b\\c\n\x01\x1f/ä😀");
  in.hotkeys.show_app = "\t";
  const auto out = s::respond_settings(in);
  ASSERT_TRUE(out.has_value());
  EXPECT_NE(out->find(R"("saveFolder":"a\"b\\c\n\u0001\u001f/ä😀")"), std::string::npos) << *out;
  EXPECT_NE(out->find(R"("showApp":"\t")"), std::string::npos) << *out;
}

TEST(SettingsWrite, TextThatIsNotUtf8FailsWithTheWritersMessage) {
  Settings in;
  // The literal is split because d is a hex digit and would otherwise be taken into the escape.
  // The byte e4 opens a longer UTF-8 sequence that d does not continue, so the path cannot be
  // written as JSON text.
  in.save_folder = std::filesystem::path("/home/B\xe4" "der");
  const auto pretty = s::write_settings_pretty(in);
  ASSERT_FALSE(pretty.has_value());
  EXPECT_NE(pretty.error().find("UTF-8"), std::string::npos) << pretty.error();
  EXPECT_FALSE(s::respond_settings(in).has_value());
}

// Applies the change to a default record, so a table row states only where its expected record
// departs from the defaults.
Settings with(const std::function<void(Settings&)>& change) {
  Settings out;
  change(out);
  return out;
}

struct Accepted {
  std::string_view text;
  Settings expected;
};

// A member that is absent keeps its default, an unknown one is skipped whatever it holds, and an
// array fills the members in their written order. An enum may come as a string or as an object
// whose single key is the variant and whose value is null.
TEST(SettingsRead, BothReadersApplyTheSameRules) {
  const Accepted cases[] = {
      {"{}", {}},
      {"[]", {}},
      {" \t\r\n{} \t\r\n", {}},
      {R"({"saveFormat":"png"})", with([](Settings& x) { x.save_format = s::SaveFormat::Png; })},
      {R"({"saveFormat":{"png":null}})", with([](Settings& x) { x.save_format = s::SaveFormat::Png; })},
      {R"({"afterCapture":{"save":true}})", with([](Settings& x) { x.after_capture.save = true; })},
      {R"({"afterCapture":[false,true]})", with([](Settings& x) { x.after_capture = {false, true, false}; })},
      {R"({"hotkeys":{"area":null}})", with([](Settings& x) { x.hotkeys.area.reset(); })},
      {R"({"hotkeys":["F1",null,"F3"]})", with([](Settings& x) {
         // The array sets the first three hotkeys by place. Its null clears area, which has a
         // default, while the four places after the third keep theirs, ocr included.
         x.hotkeys.fullscreen = "F1";
         x.hotkeys.area.reset();
         x.hotkeys.repeat_area = "F3";
       })},
      {R"({"escCopys":false,"escCopies":false,"x":{"deep":[1,{"y":null}]}})",
       with([](Settings& x) { x.esc_copies = false; })},
      {R"({"hotkeys":{"x":[1,{"ocr":2}],"ocr":"F9"},"afterCapture":{"copy":true,"y":{"save":1}},"z":"F8"})",
       with([](Settings& x) {
         // Only a key at the right depth counts: the ocr inside x and the save inside y belong to
         // unknown members and are skipped, though their numbers would be the wrong type for the
         // real fields.
         x.hotkeys.ocr = "F9";
         x.after_capture.copy = true;
       })},
      {R"({"saveFolder":""})", with([](Settings& x) { x.save_folder = std::filesystem::path(); })},
      {R"({"saveFolder":"C:\\Bilder\u00e4\ud83d\ude00"})",
       with([](Settings& x) { x.save_folder = std::filesystem::path("C:\\Bilderä😀"); })},
      {R"({"areaOpens":"thumbnail","thumbnailClosing":{"automatic":null},"captureCursor":"exclude",)"
       R"("colorFormat":"cssRgba","welcomeShown":true,"launchAtLogin":true})",
       with([](Settings& x) {
         x.area_opens = s::AreaOpens::Thumbnail;
         x.thumbnail_closing = s::ThumbnailClosing::Automatic;
         x.capture_cursor = s::CursorCapture::Exclude;
         x.color_format = s::ColorFormat::CssRgba;
         x.welcome_shown = true;
         x.launch_at_login = true;
       })},
      {R"([{"ocr":"X"},"/tmp","png",true])", with([](Settings& x) {
         // The whole record as an array: hotkeys, saveFolder, saveFormat and downscaleOnSave come
         // first in the written order, and the twelve members after them keep their defaults. The
         // hotkeys inside are an object, so the two forms may be mixed.
         x.hotkeys.ocr = "X";
         x.save_folder = std::filesystem::path("/tmp");
         x.save_format = s::SaveFormat::Png;
         x.downscale_on_save = true;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto from_text = s::read_settings_text(c.text);
    ASSERT_TRUE(from_text.has_value()) << from_text.error();
    EXPECT_EQ(*from_text, c.expected);
    // Parsing throws on bad syntax, so a row of this table has to be well-formed JSON.
    const auto from_value = s::read_settings_value(nlohmann::json::parse(c.text));
    ASSERT_TRUE(from_value.has_value()) << from_value.error();
    EXPECT_EQ(*from_value, c.expected);
  }
}

struct Refused {
  std::string text;
  std::string text_message;
  std::string value_message;  // empty: the text message without its position
};

// One value more than the sixteen members of the record. The first sixteen are acceptable in their
// places, so the last true is the sole fault.
std::string seventeen_values() {
  return R"([{},null,"auto",false,{},"editor","manual","auto",false,true,false,false,true,"hex",false,false,true])";
}

TEST(SettingsRead, BothReadersRefuseTheSameRecords) {
  const std::string surplus = seventeen_values();
  // rfind counts from 0 and columns from 1, so the added 1 turns the offset of the surplus value
  // into its column.
  const std::string surplus_at = std::to_string(surplus.rfind("true") + 1);
  // The column is where the offending value starts: in {"saveFormat":"PNG"} the key fills columns
  // 2 to 13 and the colon 14, which puts the value at 15. The value reader has a message of its
  // own for an enum of the wrong kind and for an array that is too long, where the text reader
  // stops at the first surplus element but the value reader can tell the whole length.
  const Refused cases[] = {
      {R"({"saveFormat":"PNG"})", "unknown variant `PNG`, expected `png` or `auto` at line 1 column 15", ""},
      {R"({"captureCursor":{"none":null}})",
       "unknown variant `none`, expected one of `auto`, `include`, `exclude` at line 1 column 19", ""},
      {R"({"colorFormat":"HEX"})",
       "unknown variant `HEX`, expected one of `hex`, `rgb`, `cssRgba`, `oklch` at line 1 column 16", ""},
      {R"({"escCopies":null})", "invalid type: null, expected a boolean at line 1 column 14", ""},
      {R"({"alwaysOnTop":"true"})", "invalid type: string \"true\", expected a boolean at line 1 column 16", ""},
      {R"({"hotkeys":5})", "invalid type: integer `5`, expected struct Hotkeys at line 1 column 12", ""},
      {R"({"afterCapture":"x"})", "invalid type: string \"x\", expected struct AfterCapture at line 1 column 17", ""},
      {R"({"afterCapture":{"copy":0}})", "invalid type: integer `0`, expected a boolean at line 1 column 25", ""},
      {"5", "invalid type: integer `5`, expected struct Settings at line 1 column 1", ""},
      {"null", "invalid type: null, expected struct Settings at line 1 column 1", ""},
      {R"({"hotkeys":{"area":-2.5}})",
       "invalid type: floating point `-2.5`, expected a string at line 1 column 20", ""},
      {R"({"saveFolder":false})", "invalid type: boolean `false`, expected a string at line 1 column 15", ""},
      // Every system call would cut the path at the NUL and act on another folder.
      {R"({"saveFolder":"/tmp/x/shots\u0000x"})", "Pfad enthält ein Nullzeichen at line 1 column 15", ""},
      {R"([{},"\u0000"])", "Pfad enthält ein Nullzeichen at line 1 column 5", ""},
      {R"({"saveFormat":null})", "expected value at line 1 column 15", "invalid type: null, expected string or map"},
      {R"({"saveFormat":["png"]})", "expected value at line 1 column 15", "invalid type: array, expected string or map"},
      {R"({"saveFormat":7})", "expected value at line 1 column 15", "invalid type: integer `7`, expected string or map"},
      {R"({"saveFormat":{"png":null,"auto":null}})",
       "invalid length 2, expected an object with a single member at line 1 column 15", ""},
      {R"({"saveFormat":{"png":1}})", "invalid type: integer `1`, expected null at line 1 column 22", ""},
      {surplus, "trailing characters at line 1 column " + surplus_at,
       "invalid length 17, expected fewer elements in array"},
      {R"({"hotkeys":[null,null,null,null,null,null,null,null]})", "trailing characters at line 1 column 48",
       "invalid length 8, expected fewer elements in array"},
      {R"({"afterCapture":[true,true,true,true]})", "trailing characters at line 1 column 33",
       "invalid length 4, expected fewer elements in array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto from_text = s::read_settings_text(c.text);
    ASSERT_FALSE(from_text.has_value());
    EXPECT_EQ(from_text.error(), c.text_message);
    const auto from_value = s::read_settings_value(nlohmann::json::parse(c.text));
    ASSERT_FALSE(from_value.has_value());
    EXPECT_EQ(from_value.error(),
              c.value_message.empty() ? c.text_message.substr(0, c.text_message.find(" at line ")) : c.value_message);
  }
}

TEST(SettingsRead, TextReaderRefusesWhatOnlyTextCanHold) {
  // Builds an object whose unknown member holds the given number of nested arrays, so the depth is
  // one more than the argument. The limit is 127: with 127 arrays the last bracket opens level
  // 128, and it stands at column 132 since five characters come before the first.
  const auto nested = [](int levels) {
    return R"({"x":)" + std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']') + "}";
  };
  EXPECT_TRUE(s::read_settings_text(nested(126)).has_value());  // 127 levels with the record
  // Columns count characters, not bytes: the two-byte ä takes one column, so the literal after it
  // breaks at 29. An early end is reported one past the last character, and a repeated key at the
  // start of its second occurrence. Unknown keys may repeat, which is why the row with x twice
  // fails on escSaves.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"escCopies":true,"escCopies":false})", "duplicate field `escCopies` at line 1 column 19"},
      {R"({"hotkeys":{"ocr":"A","ocr":"B"}})", "duplicate field `ocr` at line 1 column 23"},
      {"", "unexpected end of input at line 1 column 1"},
      {"{", "unexpected end of input at line 1 column 2"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"{}{}", "trailing characters at line 1 column 3"},
      {"{\n  \"escSaves\": 1\n}", "invalid type: integer `1`, expected a boolean at line 2 column 15"},
      {"{\"saveFolder\": \"ä\", \"x\": tru}", "invalid literal at line 1 column 29"},
      {R"({"x":[1,]})", "trailing comma at line 1 column 9"},
      {R"({"x":{"a":[1,{"b":tru}]},"saveFormat":"png"})", "invalid literal at line 1 column 22"},
      {R"({"hotkeys":{"x":[1,2 3]}})", "expected `,` or `]` at line 1 column 22"},
      {R"({"x":"a","x":"b","escSaves":true,"escSaves":true})", "duplicate field `escSaves` at line 1 column 34"},
      {R"({"x" 1})", "expected `:` at line 1 column 6"},
      {R"({"x":1 "y":2})", "expected `,` or `}` at line 1 column 8"},
      {R"({x:1})", "key must be a string at line 1 column 2"},
      {R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
      {R"({"x":01})", "invalid number at line 1 column 6"},
      {R"({"x":1e999})", "number out of range at line 1 column 6"},
      {R"({"x":"\q"})", "invalid escape at line 1 column 7"},
      {R"({"x":"\ud800"})", "lone surrogate in string at line 1 column 7"},
      {"{\"x\":\"a\tb\"}", "control character in string at line 1 column 8"},
      {"{\"saveFolder\":\"\xff\"}", "invalid UTF-8 in string at line 1 column 16"},
      {nested(127), "recursion limit exceeded at line 1 column 132"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = s::read_settings_text(c.text);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.message);
  }
}

// A text with a fault of the record and a syntax error names whichever comes first.
TEST(SettingsRead, TextReaderReportsTheFirstFaultOfTheText) {
  // The text reader has to check values as it meets them. In the first row PNG at column 15 is
  // refused before the broken array is reached; in the second the broken array comes first and
  // wins. In the last two rows the brackets under x are skipped until the depth limit is hit, but
  // under hotkeys the second bracket already stands where a string must be.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"saveFormat":"PNG","x":[1,})", "unknown variant `PNG`, expected `png` or `auto` at line 1 column 15"},
      {R"({"x":[1,},"saveFormat":"PNG"})", "expected value at line 1 column 9"},
      {R"({"escCopies":1,"saveFormat":"png")", "invalid type: integer `1`, expected a boolean at line 1 column 14"},
      {R"({"downscaleOnSave":[1,})", "invalid type: array, expected a boolean at line 1 column 20"},
      {R"({"hotkeys":{"area":5,"ocr":[}})", "invalid type: integer `5`, expected a string at line 1 column 20"},
      {R"([true,)", "invalid type: boolean `true`, expected struct Hotkeys at line 1 column 2"},
      {R"({"afterCapture":[true,true,true,true)", "trailing characters at line 1 column 33"},
      // A whole key given twice is a fault before its value is read.
      {R"({"escCopies":true,"escCopies":)", "duplicate field `escCopies` at line 1 column 19"},
      {R"({"escCopies":true,"escCopies" 1})", "duplicate field `escCopies` at line 1 column 19"},
      // What the syntax error cuts off is no fault of the record.
      {R"({"escCopies":true,"escCo)", "unexpected end of input at line 1 column 25"},
      {R"({"saveFormat":"PN)", "unexpected end of input at line 1 column 18"},
      {R"({"escCopies":nul})", "invalid literal at line 1 column 17"},
      {R"({"saveFolder":12e)", "unexpected end of input at line 1 column 18"},
      {R"({"hotkeys":{"area":"A")", "unexpected end of input at line 1 column 23"},
      {R"({"hotkeys":[null,null)", "unexpected end of input at line 1 column 22"},
      {R"({"x":)" + std::string(200, '['), "recursion limit exceeded at line 1 column 132"},
      {R"({"hotkeys":)" + std::string(200, '['), "invalid type: array, expected a string at line 1 column 13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = s::read_settings_text(c.text);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.message);
  }
}

TEST(SettingsRoundTrip, EveryFormReadsBackByEitherReader) {
  // Every member differs from its default, so one that a writer leaves out or a reader ignores
  // shows up as a mismatch.
  Settings changed;
  changed.hotkeys = {std::nullopt, "", "Super+KeyA", "Alt+F5", "\"\\\n", std::nullopt, "Ä+😀"};
  changed.save_folder = std::filesystem::path("/home/jö/Bilder\x7f");
  changed.save_format = s::SaveFormat::Png;
  changed.downscale_on_save = true;
  changed.after_capture = {false, true, true};
  changed.area_opens = s::AreaOpens::Thumbnail;
  changed.thumbnail_closing = s::ThumbnailClosing::Automatic;
  changed.capture_cursor = s::CursorCapture::Include;
  changed.ocr_remove_line_breaks = true;
  changed.esc_copies = false;
  changed.esc_saves = true;
  changed.always_on_top = true;
  changed.prefer_actual_size = false;
  changed.color_format = s::ColorFormat::Oklch;
  changed.launch_at_login = true;
  changed.welcome_shown = true;
  Settings empty_texts;
  empty_texts.save_folder = std::filesystem::path();
  empty_texts.color_format = s::ColorFormat::Rgb;

  for (const Settings& record : {s::default_settings(), changed, empty_texts}) {
    // Three records in two forms through two readers make twelve comparisons.
    for (const auto& written : {s::write_settings_pretty(record), s::respond_settings(record)}) {
      ASSERT_TRUE(written.has_value());
      SCOPED_TRACE(*written);
      const auto from_text = s::read_settings_text(*written);
      ASSERT_TRUE(from_text.has_value()) << from_text.error();
      EXPECT_EQ(*from_text, record);
      const auto from_value = s::read_settings_value(nlohmann::json::parse(*written));
      ASSERT_TRUE(from_value.has_value()) << from_value.error();
      EXPECT_EQ(*from_value, record);
    }
  }
}

}  // namespace
