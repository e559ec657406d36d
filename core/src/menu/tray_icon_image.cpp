#include "menu/tray_icon_image.h"

namespace plavo_lib::menu {
namespace {

constexpr int kN = kTrayIconSize;
constexpr int kRadius = 7;  // of the rounded corners

constexpr bool inside_rounded_square(int x, int y) {
  const int cx = x < kRadius ? kRadius : (x > kN - 1 - kRadius ? kN - 1 - kRadius : x);
  const int cy = y < kRadius ? kRadius : (y > kN - 1 - kRadius ? kN - 1 - kRadius : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= kRadius * kRadius;
}

// Four L-shaped corner brackets of a viewfinder, 2 px thick and 7 px long, 6 px in from the edge.
constexpr bool on_bracket(int x, int y) {
  constexpr int kIn = 6, kLen = 7, kThick = 2;
  const int fx = x < kN / 2 ? x : kN - 1 - x;  // folded into the top left quarter
  const int fy = y < kN / 2 ? y : kN - 1 - y;
  const bool horizontal = fy >= kIn && fy < kIn + kThick && fx >= kIn && fx < kIn + kLen;
  const bool vertical = fx >= kIn && fx < kIn + kThick && fy >= kIn && fy < kIn + kLen;
  return horizontal || vertical;
}

constexpr bool on_dot(int x, int y) {
  // Centre at (15.5, 15.5), radius 2.5, in doubled coordinates to stay in integers.
  const int dx = 2 * x + 1 - kN, dy = 2 * y + 1 - kN;
  return dx * dx + dy * dy <= 25;
}

constexpr TrayIconPixels make_pixels() {
  TrayIconPixels px{};
  constexpr int kTeal[3] = {0, 168, 150};
  constexpr int kBlueViolet[3] = {138, 43, 226};
  for (int y = 0; y < kN; ++y) {
    for (int x = 0; x < kN; ++x) {
      const std::size_t at = (std::size_t(y) * kN + x) * 4;
      if (!inside_rounded_square(x, y)) continue;  // stays transparent
      if (on_bracket(x, y) || on_dot(x, y)) {
        px[at] = px[at + 1] = px[at + 2] = 255;
      } else {
        const int t = x + y, span = 2 * (kN - 1);  // diagonal position, 0 .. span
        for (int c = 0; c < 3; ++c) px[at + c] = static_cast<std::uint8_t>((kTeal[c] * (span - t) + kBlueViolet[c] * t) / span);
      }
      px[at + 3] = 255;
    }
  }
  return px;
}

constexpr TrayIconPixels kPixels = make_pixels();

}  // namespace

const TrayIconPixels& tray_icon_pixels() { return kPixels; }

}  // namespace plavo_lib::menu
