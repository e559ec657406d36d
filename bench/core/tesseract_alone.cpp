// Tesseract's own recognition on an engine initialised beforehand, as the reference of the text
// recognition figure. Reads the RGBA image (width, height, file) from its arguments, initialises
// once, then answers every line on standard input with the milliseconds of one recognition.
#include <tesseract/baseapi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT RGBA-FILE LANGUAGES\n", argv[0]);
    return 2;
  }
  const int width = std::stoi(argv[1]), height = std::stoi(argv[2]);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  std::ifstream(argv[3], std::ios::binary).read(reinterpret_cast<char*>(pixels.data()), pixels.size());
  tesseract::TessBaseAPI api;
  api.SetVariable("debug_file", "/dev/null");
  if (api.Init(nullptr, argv[4], tesseract::OEM_DEFAULT) != 0) {
    std::fprintf(stderr, "tesseract_alone: languages %s not loaded\n", argv[4]);
    return 1;
  }
  for (std::string line; std::getline(std::cin, line);) {
    const auto start = std::chrono::steady_clock::now();
    api.SetImage(pixels.data(), width, height, 4, width * 4);
    if (api.Recognize(nullptr) != 0) return 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
  }
  return 0;
}
