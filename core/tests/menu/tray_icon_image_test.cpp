#include <gtest/gtest.h>

#include "menu/tray_icon_image.h"

namespace plavo_lib::menu {
namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel at(int x, int y) {
  const auto& px = tray_icon_pixels();
  const std::size_t i = (std::size_t(y) * kTrayIconSize + x) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

TEST(TrayIconImage, RoundedGradientSquareWithWhiteViewfinderOnTransparency) {
  EXPECT_EQ(tray_icon_pixels().size(), 4096u);
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 1}}) EXPECT_EQ(at(x, y).a, 0) << x << "," << y;
  // Edges between the corners are filled.
  for (auto [x, y] : {std::pair{15, 0}, {0, 15}, {31, 16}, {16, 31}}) EXPECT_EQ(at(x, y).a, 255) << x << "," << y;
  // Teal at the top left, blue-violet at the bottom right.
  const Pixel tl = at(3, 3), br = at(28, 28);
  EXPECT_GT(tl.g, tl.r);
  EXPECT_GT(br.b, br.g);
  EXPECT_GT(br.r, tl.r);
  // White dot in the middle, white brackets in the corners, colour in between.
  for (auto [x, y] : {std::pair{15, 15}, {16, 16}, {6, 6}, {12, 6}, {6, 12}, {25, 25}, {19, 25}, {25, 6}}) {
    const Pixel p = at(x, y);
    EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{10, 10}, {15, 6}, {21, 21}}) EXPECT_NE(at(x, y).g, 255) << x << "," << y;
}

}  // namespace
}  // namespace plavo_lib::menu
