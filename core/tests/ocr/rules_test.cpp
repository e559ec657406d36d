// The plain rules of text recognition: grey conversion, grid decoding, line joining, previews,
// which text is copied and announced, and the choice of recognition languages.
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ocr/join.h"
#include "ocr/languages.h"
#include "ocr/ocr_error.h"
#include "ocr/qr.h"
#include "json/utf8.h"
#include "recorded_steps.h"

namespace plavo_lib::ocr {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The buffer holds exactly 3 * 2 * 4 = 24 bytes, so no pixel falls under the missing-data rule
// tested next. The green pixel has alpha 0 and still counts in full, giving 149.
TEST(QrImage, GreyValueOfEachPixelDropsTheRemainderAndIgnoresAlpha) {
  // RGBA pixels of a 3x2 image, rows from the top, and their grey values.
  const std::vector<std::uint8_t> rgba{
      255, 255, 255, 255,  0, 0, 0, 255,  255, 0, 0, 255,   // white, black, red
      0, 255, 0, 0,        0, 0, 255, 17, 10, 20, 30, 128,  // green, blue, dark grey; alpha varies
  };
  const GreyImage grey = prepare_qr_image(3, 2, rgba);
  EXPECT_EQ(grey.width, 3);
  EXPECT_EQ(grey.height, 2);
  // 299*255/1000 = 76.245, 587*255/1000 = 149.685, 114*255/1000 = 29.07, (2990+11740+3420)/1000 = 18.15
  EXPECT_THAT(grey.values, ElementsAre(255, 0, 76, 149, 29, 18));
}

// A 2x1 image needs 8 bytes and gets 4, so the second value stays 0 instead of being read past the
// end of the buffer. A negative width must give no values at all rather than turn into a huge
// unsigned size.
TEST(QrImage, PixelsMissingFromTheBufferStayBlack) {
  const std::vector<std::uint8_t> one_white_pixel{255, 255, 255, 255};
  EXPECT_THAT(prepare_qr_image(2, 1, one_white_pixel).values, ElementsAre(255, 0));
  EXPECT_TRUE(prepare_qr_image(-1, 5, one_white_pixel).values.empty());
}

// A grid that failed to decode is skipped without stopping the ones after it. An empty string is a
// successful decode and stays in the list, which matters later: even an empty code keeps
// recognised lines from being copied.
TEST(QrGrids, KeepsTheContentOfEveryGridThatDecodedInOrder) {
  const std::vector<QrGrid> grids{
      {std::string("erste")}, {unexpected(std::string("ChecksumError"))}, {std::string("")}, {std::string("zweite")}};
  EXPECT_THAT(decode_qr_grids(grids), ElementsAre("erste", "", "zweite"));
  EXPECT_TRUE(decode_qr_grids({{unexpected(std::string("FormatError"))}}).empty());
}

struct JoinCase {
  std::vector<std::string> lines;
  bool remove_line_breaks;
  std::string joined;
};

TEST(JoinOcrLines, KeepsOrRemovesLineBreaks) {
  // With removal on, lines are trimmed first, then a trailing hyphen is dropped and the next line
  // follows directly; otherwise one blank separates them. So "Bindestrich-", "", "weiter" uses up
  // the hyphen on the empty line, and "weiter" still gets its blank. In "a -", "- b" the blank
  // before the dropped hyphen survives, giving "a - b". With removal off, nothing is trimmed.
  const std::vector<JoinCase> cases{
      {{}, false, ""},
      {{}, true, ""},
      {{" Erste Zeile ", "zweite-", "", "dritte"}, false, " Erste Zeile \nzweite-\n\ndritte"},
      {{"Straßen-", "bahn fährt"}, true, "Straßenbahn fährt"},
      {{"Straßen- ", "  bahn"}, true, "Straßenbahn"},  // the hyphen counts after trimming
      {{" eins ", "\tzwei  "}, true, "eins zwei"},
      {{"a", "   ", "b"}, true, "a  b"},  // an empty line still adds its blank
      {{"  ", "a"}, true, "a"},           // nothing yet: no blank in front
      {{"\u00A0Ende\u3000", "\u2003neu\u2029"}, true, "Ende neu"},  // Unicode white space
      {{"a -", "- b"}, true, "a - b"},
      {{"Bindestrich-", "", "weiter"}, true, "Bindestrich weiter"},
  };
  for (const JoinCase& c : cases) {
    EXPECT_EQ(join_ocr_lines(c.lines, c.remove_line_breaks), c.joined)
        << ::testing::PrintToString(c.lines) << " remove=" << c.remove_line_breaks;
  }
}

// Counts pieces, not bytes: 121 times "ü" is 242 bytes of UTF-8.
std::string repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The limit applies to the text alone, so a cut preview has 121 code points including the
// ellipsis. Exactly 120 stay uncut; 120 emoji pass although they take 480 bytes, which a limit on
// bytes or UTF-16 units would cut.
TEST(OcrPreview, CutsAfter120CharactersCountingCodePoints) {
  EXPECT_EQ(ocr_preview(repeat("a", 120)), repeat("a", 120));
  EXPECT_EQ(ocr_preview(repeat("a", 121)), repeat("a", 120) + "…");
  EXPECT_EQ(ocr_preview(repeat("ü", 121)), repeat("ü", 120) + "…");
  EXPECT_EQ(ocr_preview(repeat("😀", 120)), repeat("😀", 120));  // outside the BMP: one character each
  EXPECT_EQ(ocr_preview(repeat("😀", 121)), repeat("😀", 120) + "…");
  EXPECT_EQ(ocr_preview(""), "");
}

TEST(Utf8Lossy, ReplacesEachInvalidSequence) {
  EXPECT_EQ(json::utf8_lossy("Grüße 😀"), "Grüße 😀");
  // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
  // one.
  EXPECT_EQ(json::utf8_lossy("a\xFF" "b"), "a\uFFFD" "b");
  // After ED only 80 to 9F may follow in valid UTF-8, so A0 does not continue it and each of the
  // three bytes gets its own replacement.
  EXPECT_EQ(json::utf8_lossy("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_EQ(json::utf8_lossy("ende\xC3"), "ende\uFFFD");                // cut short
}

// An empty copied list means that the copy step must not be called at all; title and body describe
// the one notification expected in either case.
struct CopyCase {
  std::string name;
  Recognition recognition;
  bool remove_line_breaks;
  std::vector<std::string> copied;
  std::string title;
  std::string body;
};

TEST(CopyRecognition, CopiesQrContentsOrTheJoinedLinesAndAnnouncesThem) {
  const std::string nothing_found = "Im gewählten Bereich wurde kein Text gefunden.";
  // Recognition is filled as lines first, then code contents. Whether something is copied depends
  // on the final text being empty: the lines " " and "" give " \n" when breaks are kept, which is
  // copied, but trim down to nothing when breaks are removed.
  const std::vector<CopyCase> cases{
      {"code wins over lines", {{"Hallo Welt"}, {"https://example.org/a"}}, false,
       {"https://example.org/a"}, "QR-Code kopiert", "https://example.org/a"},
      {"two codes, one per line", {{"x"}, {"eins", "zwei"}}, true, {"eins\nzwei"}, "QR-Code kopiert", "eins\nzwei"},
      {"an empty code still wins", {{"Hallo"}, {""}}, false, {}, "Kein Text erkannt", nothing_found},
      {"lines as recognised", {{"Straßen-", "bahn"}, {}}, false, {"Straßen-\nbahn"}, "Text kopiert",
       "Straßen-\nbahn"},
      {"lines run together", {{"Straßen-", "bahn"}, {}}, true, {"Straßenbahn"}, "Text kopiert", "Straßenbahn"},
      {"nothing recognised", {}, true, {}, "Kein Text erkannt", nothing_found},
      {"blank lines as recognised", {{" ", ""}, {}}, false, {" \n"}, "Text kopiert", " \n"},
      {"blank lines trimmed away", {{" ", ""}, {}}, true, {}, "Kein Text erkannt", nothing_found},
      {"long text previewed", {{repeat("ä", 130)}, {}}, false, {repeat("ä", 130)}, "Text kopiert",
       repeat("ä", 120) + "…"},
  };
  for (const CopyCase& c : cases) {
    // A fresh recorder for each case keeps calls from adding up. The steps hold a pointer to it,
    // so it has to outlive the copy_recognition call.
    test::RecordedSteps recorded;
    recorded.remove_line_breaks = c.remove_line_breaks;
    copy_recognition(c.recognition, recorded.steps());
    EXPECT_EQ(recorded.copied, c.copied) << c.name;
    // A single matcher in ElementsAre also demands that exactly one notification was sent.
    EXPECT_THAT(recorded.notified, ElementsAre(Pair(c.title, c.body))) << c.name;
  }
}

// The env initialisers stand in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
struct LanguageCase {
  LocaleEnv env;
  std::vector<std::string> installed;
  std::vector<std::string> chosen;
};

TEST(OcrLanguages, FollowTheLocaleAmongTheInstalledOnesWithEnglishAsFallback) {
  const std::vector<std::string> de_en{"deu", "eng"};
  // For "fr:en_GB:de:en", fr is skipped as not installed, en_GB gives eng, de gives deu, and the
  // second English entry adds no duplicate. The fallback is added only when nothing matched, so
  // plain de_DE gives deu alone. It must be installed too: French with only deu present gives an
  // empty list. Region or modifier picks the script variant for Chinese and Serbian.
  const std::vector<LanguageCase> cases{
      {{"", "", "", "de_DE.UTF-8"}, de_en, {"deu"}},
      {{"", "", "", "en_US.UTF-8"}, de_en, {"eng"}},
      {{"", "", "", "fr_FR.UTF-8"}, de_en, {"eng"}},  // not installed
      {{"", "", "", "tlh_XX"}, de_en, {"eng"}},       // unknown
      {{"", "", "", ""}, de_en, {"eng"}},
      {{"", "", "", "C.UTF-8"}, de_en, {"eng"}},
      {{"", "de_AT@euro", "en_GB.UTF-8", "en_US.UTF-8"}, de_en, {"deu"}},  // LC_ALL first
      {{"", "", "de_CH.UTF-8", "en_US.UTF-8"}, de_en, {"deu"}},            // then LC_MESSAGES
      {{"de:en", "", "", "de_DE.UTF-8"}, de_en, {"deu", "eng"}},
      {{"fr:en_GB:de:en", "", "", "de_DE.UTF-8"}, de_en, {"eng", "deu"}},  // LANGUAGE's order
      {{"de", "", "", "C"}, de_en, {"eng"}},  // LANGUAGE does not count under the C locale
      {{"", "", "", "de_DE.UTF-8"}, {}, {}},
      {{"", "", "", "fr_FR.UTF-8"}, {"deu"}, {}},
      {{"", "", "", "zh_TW.UTF-8"}, {"chi_sim", "chi_tra", "eng"}, {"chi_tra"}},
      {{"", "", "", "zh_CN.UTF-8"}, {"chi_sim", "chi_tra", "eng"}, {"chi_sim"}},
      {{"", "", "", "sr_RS@latin"}, {"srp", "srp_latn"}, {"srp_latn"}},
      {{"", "", "", "nb_NO.UTF-8"}, {"nor"}, {"nor"}},
      {{"", "", "", "fil_PH"}, {"fil", "eng"}, {"fil"}},
  };
  for (const LanguageCase& c : cases) {
    EXPECT_EQ(choose_ocr_languages(c.env, c.installed), c.chosen)
        << "LANGUAGE=" << c.env.language << " LC_ALL=" << c.env.lc_all << " LC_MESSAGES=" << c.env.lc_messages
        << " LANG=" << c.env.lang << " installed " << ::testing::PrintToString(c.installed);
  }
}

// The readable text carries the prefix for the user, while streaming gives the quoted debug form
// without it.
TEST(OcrErrorText, NamesTheFailedStep) {
  const OcrError error{"Keine Sprache für die Texterkennung installiert"};
  EXPECT_EQ(ocr_error_text(error), "Texterkennung fehlgeschlagen: Keine Sprache für die Texterkennung installiert");
  std::ostringstream debug;
  debug << error;
  EXPECT_EQ(debug.str(), "OcrError(\"Keine Sprache für die Texterkennung installiert\")");
}

}  // namespace
}  // namespace plavo_lib::ocr
