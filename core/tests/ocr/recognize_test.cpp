// Recognition with the real engines: Tesseract reads rendered text, ZXing finds QR codes.
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures.h"
#include "output/log_capture.h"
#include "ocr/copy.h"
#include "ocr/recognize.h"
#include "ocr/text_engine.h"
#include "recorded_steps.h"
#include "support/temp_folder.h"

namespace plavo_lib::ocr {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using test::draw_qr;
using test::render_text;
using test::share;

// The locale of a test run, whatever the machine's is.
class Locale {
 public:
  // Clears the three variables that would override LANG, then sets LANG. The environment belongs
  // to the whole process, so an object of this class must outlive any threads that run recognition
  // under it.
  explicit Locale(const std::string& lang)
      : language_("LANGUAGE", std::nullopt),
        lc_all_("LC_ALL", std::nullopt),
        lc_messages_("LC_MESSAGES", std::nullopt),
        lang_("LANG", lang) {}

 private:
  // Each member restores its own variable when the object goes out of scope.
  test::ScopedEnv language_, lc_all_, lc_messages_, lang_;
};

TEST(RecognizeImage, ReadsAGermanLineWithTheGermanLocale) {
  Locale locale("de_DE.UTF-8");
  const auto recognition = recognize_image(share(render_text("Grüße aus Köln", 500, 90)));
  ASSERT_TRUE(recognition) << recognition.error();
  EXPECT_THAT(recognition->lines, ElementsAre("Grüße aus Köln"));
  EXPECT_THAT(recognition->codes, IsEmpty());
}

// No language matches "xx_YY", so recognition falls back to English.
TEST(RecognizeImage, ReadsAnEnglishLineWithAnUnknownLocale) {
  Locale locale("xx_YY.UTF-8");
  const auto recognition = recognize_image(share(render_text("Hello World 123", 500, 90)));
  ASSERT_TRUE(recognition) << recognition.error();
  EXPECT_THAT(recognition->lines, ElementsAre("Hello World 123"));
}

TEST(RecognizeImage, KeepsOneEngineForItsLanguagesAndFollowsALocaleChange) {
  LogCapture log;
  const auto read = [](const std::string& lang, const std::string& text) {
    // Lives for one call only, so each read sets its locale afresh and restores the old one at its
    // end.
    Locale locale(lang);
    const auto recognition = recognize_image(share(render_text(text, 500, 90)));
    ASSERT_TRUE(recognition) << recognition.error();
    EXPECT_THAT(recognition->lines, ElementsAre(text));
  };
  read("de_DE.UTF-8", "Grüße aus Köln");
  read("de_DE.UTF-8", "Zweiter Durchgang");
  read("xx_YY.UTF-8", "Hello World 123");
  read("de_AT.UTF-8", "Grüße aus Wien");
  // Four reads give three records: the second German read reuses the engine. After English, German
  // has to be made ready again, so only the latest engine is kept, and de_AT leads to the same
  // "deu" as de_DE.
  EXPECT_THAT(log.records(), ElementsAre("plavo_lib::ocr|info|Texterkennung bereit für deu",
                                         "plavo_lib::ocr|info|Texterkennung bereit für eng",
                                         "plavo_lib::ocr|info|Texterkennung bereit für deu"));
}

TEST(RecognizeImage, RunsAtTheSameTimeShareNothing) {
  Locale locale("de_DE.UTF-8");
  const std::vector<std::string> texts{"Erster Auftrag", "Zweiter Auftrag", "Dritter Auftrag"};
  // Starts every slot as an error, so a run that never stored its result fails the check instead
  // of passing unnoticed.
  std::vector<expected<Recognition, OcrError>> results(texts.size(), unexpected(OcrError{"nicht gelaufen"}));
  {
    // Leaving this block joins the threads, so all results are written before they are read below.
    // Each thread writes only its own element, and the vector is never resized, so no lock is
    // needed.
    std::vector<std::jthread> runs;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      runs.emplace_back([&, i] { results[i] = recognize_image(share(render_text(texts[i], 500, 90))); });
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(results[i]) << results[i].error();
    EXPECT_THAT(results[i]->lines, ElementsAre(texts[i]));
  }
}

TEST(RecognizeAndCopy, JoinsAHyphenatedWordAcrossLinesWhenAsked) {
  Locale locale("de_DE.UTF-8");
  const auto image = share(render_text("Die Straßen-\nbahn fährt", 500, 160));
  for (const bool remove : {false, true}) {
    test::RecordedSteps recorded;
    recorded.remove_line_breaks = remove;
    ASSERT_TRUE(recognize_and_copy(recorded.steps(), image));
    // The same image is copied with its line break kept when the flag is off. With it on, the
    // hyphen and the break both go and the halves are joined, while the notification shows the
    // same text as the clipboard.
    const std::string text = remove ? "Die Straßenbahn fährt" : "Die Straßen-\nbahn fährt";
    EXPECT_THAT(recorded.copied, ElementsAre(text));
    EXPECT_THAT(recorded.notified, ElementsAre(Pair("Text kopiert", text)));
  }
}

TEST(RecognizeAndCopy, QrContentWinsOverPrintedText) {
  Locale locale("de_DE.UTF-8");
  // The text starts at x = 300, to the right of the code, which ends at 250, so both can be read
  // and the outcome depends on precedence alone.
  capture::RgbaImage image = render_text("Bitte scannen", 700, 260, 40, 300, 140);
  draw_qr(image, "https://plavo.example/q?id=42", 10, 10, 240);
  test::RecordedSteps recorded;
  ASSERT_TRUE(recognize_and_copy(recorded.steps(), share(std::move(image))));
  EXPECT_THAT(recorded.copied, ElementsAre("https://plavo.example/q?id=42"));
  EXPECT_THAT(recorded.notified, ElementsAre(Pair("QR-Code kopiert", "https://plavo.example/q?id=42")));
}

TEST(RecognizeImage, FindsTwoQrCodes) {
  Locale locale("en_US.UTF-8");
  capture::RgbaImage image = render_text("", 520, 260);
  draw_qr(image, "erster Code", 10, 10, 240);
  // The codes span 10 to 250 and 270 to 510, so their squares do not overlap.
  draw_qr(image, "zweiter Code", 270, 10, 240);
  const auto recognition = recognize_image(share(image));
  ASSERT_TRUE(recognition) << recognition.error();
  // The order in which the codes are found is left open.
  EXPECT_THAT(recognition->codes, UnorderedElementsAre("erster Code", "zweiter Code"));

  test::RecordedSteps recorded;
  copy_recognition(*recognition, recorded.steps());
  // The expected text is built from the order found above: several codes are copied as one text,
  // one per line.
  EXPECT_THAT(recorded.copied, ElementsAre(recognition->codes[0] + "\n" + recognition->codes[1]));
}

TEST(RecognizeAndCopy, ADamagedQrCodeLeavesTheLines) {
  Locale locale("de_DE.UTF-8");
  capture::RgbaImage image = render_text("Kaputter Code", 700, 260, 40, 300, 140);
  draw_qr(image, "https://plavo.example/ein/langer/Inhalt/der/viele/Module/braucht", 10, 10, 240);
  test::fill(image, 100, 100, 60, 60, 0);  // the middle of the symbol, away from its finder patterns
  test::RecordedSteps recorded;
  ASSERT_TRUE(recognize_and_copy(recorded.steps(), share(std::move(image))));
  ASSERT_THAT(recorded.notified, testing::SizeIs(1));
  // This title shows that the symbol was not decoded; a readable code would have been announced as
  // "QR-Code kopiert".
  EXPECT_EQ(recorded.notified[0].first, "Text kopiert");
  // A substring is enough, since the engine may also read characters into the remains of the
  // symbol.
  EXPECT_THAT(recorded.copied, ElementsAre(testing::HasSubstr("Kaputter Code")));
}

TEST(RecognizeAndCopy, AnImageWithoutTextOrCodesIsAnnouncedAndCopiesNothing) {
  Locale locale("de_DE.UTF-8");
  // A blank image and one of zero size take the same path: success, a notification and no copy.
  for (const auto& image : {share(render_text("", 400, 200)), capture::make_image(0, 0, {})}) {
    test::RecordedSteps recorded;
    ASSERT_TRUE(recognize_and_copy(recorded.steps(), image));
    EXPECT_THAT(recorded.copied, IsEmpty());
    EXPECT_THAT(recorded.notified,
                ElementsAre(Pair("Kein Text erkannt", "Im gewählten Bereich wurde kein Text gefunden.")));
  }
}

TEST(RecognizeAndCopy, WithoutInstalledLanguagesNothingIsCopiedEvenForAQrCode) {
  Locale locale("de_DE.UTF-8");
  const TempFolder empty("plavo-ocr-no-languages");
  // Points Tesseract at a folder without language data. Declared after the folder, the variable is
  // restored before the folder object is destroyed.
  test::ScopedEnv data("TESSDATA_PREFIX", empty.path().string());
  capture::RgbaImage image = render_text("", 260, 260);
  draw_qr(image, "https://plavo.example/", 10, 10, 240);

  test::RecordedSteps recorded;
  const auto result = recognize_and_copy(recorded.steps(), share(std::move(image)));
  // The code itself is intact, but a failure of text recognition fails the whole run, so its
  // content is neither copied nor announced.
  ASSERT_FALSE(result);
  EXPECT_EQ(ocr_error_text(result.error()),
            "Texterkennung fehlgeschlagen: Keine Sprache für die Texterkennung installiert");
  EXPECT_THAT(recorded.copied, IsEmpty());
  EXPECT_THAT(recorded.notified, IsEmpty());
}

TEST(RecognizeImage, RejectsImagesItCannotHandTheEngine) {
  Locale locale("de_DE.UTF-8");
  const std::vector<std::pair<capture::Image, std::string>> cases{
      {nullptr, "Kein Bild übergeben"},
      {capture::make_image(0x80000000u, 1, {}), "Bildgröße 2147483648×1 passt nicht in 32 Bit"},
      {capture::make_image(2, 2, capture::Pixels(15)), "Die Bilddaten haben 15 Bytes statt 16"},
  };
  for (const auto& [image, message] : cases) {
    const auto recognition = recognize_image(image);
    ASSERT_FALSE(recognition) << message;
    EXPECT_EQ(recognition.error(), OcrError{message});
  }
  // Rows whose byte count the engine cannot hold: refused before any pixel is read.
  const auto too_wide = recognize_text_lines({1u << 29, 1, {}}, {"eng"});
  ASSERT_FALSE(too_wide);
  EXPECT_EQ(too_wide.error(), "Das Bild ist zu groß für die Texterkennung");
}

}  // namespace
}  // namespace plavo_lib::ocr
