// Recognising a selected paragraph (language choice, text engine, grey image, QR search)
// against the text engine alone on the same image, which is the floor the whole road cannot
// go below; and the QR search over a full screen against its grey conversion alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ocr/languages.h"
#include "ocr/qr.h"
#include "ocr/qr_detector.h"
#include "ocr/recognize.h"
#include "ocr/text_engine.h"

namespace {

using plavo_lib::capture::RgbaImage;

RgbaImage paragraph(std::uint32_t width, std::uint32_t height) {
  const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                              " xc:white -font DejaVu-Sans -pointsize 18 -fill black -annotate +12+30 "
                              "'Die Texterkennung liest diesen Absatz aus einem Bildschirmfoto.\n"
                              "Sie gibt jede Zeile einzeln zurück, in der Reihenfolge der Seite.\n"
                              "Umlaute wie ä, ö, ü und ß gehören ebenso dazu wie Ziffern 0123456789.\n"
                              "Am Ende steht der Text in der Zwischenablage.' -depth 8 rgba:-";
  RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  FILE* pipe = popen(command.c_str(), "r");
  const std::size_t read = pipe ? std::fread(image.pixels.data(), 1, image.pixels.size(), pipe) : 0;
  if (!pipe || pclose(pipe) != 0 || read != image.pixels.size()) {
    std::fprintf(stderr, "convert failed\n");
    std::exit(1);
  }
  return image;
}

// Medians of two pieces of work run in turns, so that a change in the machine's load falls on both.
std::pair<double, double> median_ms(int runs, const std::function<void()>& first, const std::function<void()>& second) {
  std::vector<double> a, b;
  auto time = [](const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < runs; ++i) {
    a.push_back(time(first));
    b.push_back(time(second));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

}  // namespace

int main() {
  using namespace plavo_lib::ocr;
  setenv("LANG", "de_DE.UTF-8", 1);
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");

  const auto image = std::make_shared<const RgbaImage>(paragraph(900, 140));
  const std::vector<std::string> languages = choose_ocr_languages(locale_env_from_process(), installed_ocr_languages());
  const auto [whole, engine] = median_ms(
      7, [&] { (void)recognize_image(image); }, [&] { (void)recognize_text_lines(*image, languages); });
  std::printf("ocr_recognize_image_900x140: %.1f ms (ratio %.2f vs tesseract_lines_alone)\n", whole, whole / engine);

  const RgbaImage screen{1920, 1080, std::vector<std::uint8_t>(std::size_t{1920} * 1080 * 4, 255)};
  const auto [search, grey] = median_ms(
      9, [&] { (void)find_qr_grids(prepare_qr_image(1920, 1080, screen.pixels)); },
      [&] { (void)prepare_qr_image(1920, 1080, screen.pixels); });
  std::printf("ocr_qr_search_1920x1080: %.1f ms (ratio %.2f vs grey_conversion_alone)\n", search, search / grey);
  return 0;
}
