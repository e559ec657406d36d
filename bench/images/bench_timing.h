/*
 * Times repeated calls on a steady clock, loads a whole file as bytes and prints a result in one
 * common line format.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

// Median wall time of `runs` calls, in milliseconds.
template <class F>
double median_ms(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // Needs at least one run. Seven runs give index 3, the true middle; an even count gives the
  // upper of the two middle values.
  return times[times.size() / 2];
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void figure(const char* name, double value, const char* unit, double reference, const char* against) {
  // For times, below 1 is faster than the reference: 50 against 200 prints 0.25.
  std::printf("%s: %.2f %s (ratio %.2f vs %s)\n", name, value, unit, value / reference, against);
}

}  // namespace bench
