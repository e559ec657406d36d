// Exporting stored shots and posted images to the clipboard and to files.
#include <cctype>
#include <cstdio>

#include "command_app.h"
#include "support/foreign_png.h"
#include "support/dunst_history.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const json copy{{"kind", "copy"}}, save{{"kind", "save"}};
json save_as(const std::string& path) { return {{"kind", "saveAs"}, {"path", path}}; }

// Builds the value of the x-params header: the JSON text with each byte outside letters, digits,
// dot, hyphen and underscore percent-encoded, so an opening brace becomes %7B.
std::string params(double scale, const json& target) {
  std::string text = json{{"scale", scale}, {"target", target}}.dump(), out;
  // The unsigned type keeps bytes above 127 from turning negative, which std::isalnum does not
  // accept and which would print more than two hex digits.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the closing NUL.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
  return out;
}

class ExportCommands : public CommandApp {};

TEST_F(ExportCommands, CopyPutsThePngOnTheClipboard) {
  const auto png = png_of(30, 20);
  auto copied = raw("export_image", png, params(2, copy));
  EXPECT_EQ(copied->json(), json(nullptr));
  // xclip asks this very process for the image, so the main loop has to run while the command
  // does; waiting for it without pumping would leave the request unserved until the timeout.
  auto got = image_of(output_while_pumping("timeout 20 xclip -selection clipboard -o -t image/png"));
  ASSERT_TRUE(got);
  // Pixels are compared and not file bytes, so the check holds however the PNG on the clipboard
  // was encoded.
  EXPECT_EQ(got->pixels, image_of(png)->pixels);

  // Another size and seed than before, so an image left over from the first copy cannot satisfy
  // the second check.
  const auto id = shots->insert_shot(image_of(png_of(9, 7, 3)), 1, png_of(9, 7, 3)).id;
  EXPECT_EQ(call("export_shot", {{"id", id}, {"target", copy}})->json(), json(nullptr));
  got = image_of(output_while_pumping("timeout 20 xclip -selection clipboard -o -t image/png"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->pixels, image_of(png_of(9, 7, 3))->pixels);
}

TEST_F(ExportCommands, SaveWritesIntoTheSaveFolderAndAnnouncesIt) {
  // PNG is set because it is lossless; the pixel comparison below would not hold for a JPEG.
  auto png_only = store->get();
  png_only.save_format = plavo_lib::settings::SaveFormat::Png;
  ASSERT_TRUE(store->save(png_only));
  auto saved = raw("export_image", png_of(12, 8), params(1, save));
  ASSERT_TRUE(saved->json() && saved->json()->is_string()) << saved->error().value_or("");
  const fs::path path = saved->json()->get<std::string>();
  EXPECT_EQ(path.parent_path(), *settings.save_folder);
  EXPECT_EQ(image_of(file_bytes(path))->pixels, image_of(png_of(12, 8))->pixels);
  EXPECT_TRUE(plavo_test::notified({"Gespeichert", path.string()}, std::chrono::seconds(3)));
}

TEST_F(ExportCommands, SaveAsWritesTheFormatOfTheExtensionAndAnswersThePathAsSent) {
  const auto id = shots->insert_shot(image_of(png_of(16, 16)), 1, png_of(16, 16)).id;
  for (const std::string name : {"bild.JPG", "bild.jpeg", "bild.png", "bild"}) {
    // The "." segment gives a path like out/./bild.png, which shows that the answer repeats the
    // text as sent and not a normalised form.
    const std::string sent = (home / "out" / "." / name).string();
    auto answer = call("export_shot", {{"id", id}, {"target", save_as(sent)}});
    EXPECT_EQ(answer->json(), json(sent)) << answer->error().value_or("");
    auto bytes = file_bytes(sent);
    ASSERT_GE(bytes.size(), 4u) << name;
    // A name without an extension is expected to give a PNG, as "bild.png" does, and the
    // upper-case "JPG" must count as JPEG. The first bytes decide: FF D8 opens a JPEG, 89 and 'P'
    // a PNG.
    const bool jpeg = name.ends_with("JPG") || name.ends_with("jpeg");
    EXPECT_EQ(bytes[0] == 0xFF && bytes[1] == 0xD8, jpeg) << name;
    EXPECT_EQ(bytes[0] == 0x89 && bytes[1] == 'P', !jpeg) << name;
  }
  EXPECT_TRUE(shots->shot_info(id)) << "the shot stays stored";
  // Announcements arrive in order: once the save's is there, a saveAs one would be too.
  auto saved = call("export_shot", {{"id", id}, {"target", save}});
  ASSERT_TRUE(saved->json() && saved->json()->is_string());
  EXPECT_TRUE(plavo_test::notified({"Gespeichert", saved->json()->get<std::string>()}, std::chrono::seconds(3)));
  // Each saveAs target above has "bild" in its name, so a notification about one of them would
  // show it in its body.
  for (const auto& [title, body] : plavo_test::received_notifications()) EXPECT_FALSE(body.find("bild") != std::string::npos) << body;
}

// Tells writing the given PNG through unchanged apart from encoding it anew, for a stored shot and
// for a posted image.
TEST_F(ExportCommands, SaveAsWritesTheStoredOrPostedPngUnlessADownscaleNeedsAnother) {
  const auto image = image_of(png_of(16, 16));
  const auto png = plavo_test::foreign_png(*image);
  // The same picture must have different bytes from what our own encoder makes; otherwise equal
  // bytes in the written file would not prove that the original was passed on.
  ASSERT_NE(png, png_of(16, 16));
  const auto id = shots->insert_shot(image, 2, png).id;
  struct Case {
    bool downscale;
    std::uint32_t width;
  };
  // Both exports carry scale 2. With downscaling off the file equals the given PNG at width 16;
  // with it on the width is 16 / 2 = 8 and the bytes must differ.
  for (const Case c : {Case{false, 16}, Case{true, 8}}) {
    auto s = store->get();
    s.downscale_on_save = c.downscale;
    ASSERT_TRUE(store->save(s));
    // The same two targets are used in both rounds, so the second round also replaces the files of
    // the first.
    const std::string shot_target = (home / "out" / "shot.png").string(), posted_target = (home / "out" / "posted.png").string();
    auto answer = call("export_shot", {{"id", id}, {"target", save_as(shot_target)}});
    ASSERT_EQ(answer->json(), json(shot_target)) << answer->error().value_or("");
    answer = raw("export_image", png, params(2, save_as(posted_target)));
    ASSERT_EQ(answer->json(), json(posted_target)) << answer->error().value_or("");
    for (const auto& target : {shot_target, posted_target}) {
      const auto written = file_bytes(target);
      EXPECT_EQ(written == png, !c.downscale) << target;
      ASSERT_TRUE(image_of(written)) << target;
      EXPECT_EQ(image_of(written)->width, c.width) << target;
    }
  }
}

TEST_F(ExportCommands, SaveHonoursThePagesScaleForDownscaling) {
  auto s = store->get();
  s.downscale_on_save = true;
  ASSERT_TRUE(store->save(s));
  auto saved = raw("export_image", png_of(40, 30), params(2, save));
  ASSERT_TRUE(saved->json() && saved->json()->is_string()) << saved->error().value_or("");
  auto written = image_of(file_bytes(saved->json()->get<std::string>()));
  ASSERT_TRUE(written);
  // 40 x 30 pixels at scale 2 become 20 x 15.
  EXPECT_EQ((std::pair{written->width, written->height}), (std::pair{20u, 15u}));
}

TEST_F(ExportCommands, FailuresAnswerTheirTexts) {
  const Bytes junk{'k', 'e', 'i', 'n'};
  // The bytes go to the clipboard as they are, so data that is no image is still answered with
  // null; the two saving targets below refuse the same bytes.
  EXPECT_EQ(raw("export_image", junk, params(1, copy))->json(), json(nullptr)) << "copy does not decode";
  EXPECT_EQ(raw("export_image", junk, params(1, save))->error(), "Datei ist kein lesbares Bild");
  EXPECT_EQ(raw("export_image", junk, params(1, save_as((home / "x.png").string())))->error(),
            "Datei ist kein lesbares Bild");
  // A refused image must leave no file behind, neither in the save folder nor at the chosen path.
  EXPECT_TRUE(files_in(*settings.save_folder).empty());
  EXPECT_FALSE(fs::exists(home / "x.png"));

  // No shot has been inserted in this test, so id 42 is unknown, and the answer has to be the same
  // for each kind of target.
  for (const json& target : {copy, save, save_as("/tmp/nie.png")})
    EXPECT_EQ(call("export_shot", {{"id", 42}, {"target", target}})->error(), "Bild ist nicht mehr vorhanden")
        << target.dump();

  // The folder "fehlt" is never created, so the image itself is fine and the writing fails. Only
  // the start of the text is compared, as a further reason follows it.
  const auto missing_folder = (home / "fehlt" / "a.png").string();
  auto refused = raw("export_image", png_of(2, 2), params(1, save_as(missing_folder)));
  ASSERT_TRUE(refused->error());
  EXPECT_TRUE(refused->error()->starts_with("Speichern fehlgeschlagen: ")) << *refused->error();

  // Cut at its NUL, the path would name the file beside it.
  std::ofstream(home / "alt.png") << "alt";
  // The length 5 is needed: built from the bare literal, the string would end at the NUL and be
  // empty. The path then reads alt.png, NUL, .png, and a C call would see alt.png alone.
  const std::string cut = (home / "alt.png").string() + std::string("\0.png", 5);
  EXPECT_EQ(raw("export_image", png_of(2, 2), params(1, save_as(cut)))->error(),
            "Speichern fehlgeschlagen: Pfad enthält ein Nullzeichen");
  std::string kept;
  std::ifstream(home / "alt.png") >> kept;
  // The neighbouring file still holds its old content, so nothing was written to the shortened
  // path.
  EXPECT_EQ(kept, "alt");
}

}  // namespace
