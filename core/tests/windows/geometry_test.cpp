/*
 * Table tests for the window arithmetic, run without opening a window: one for where the thumbnail
 * goes on a display, one for turning logical lengths into whole physical pixels. The tables
 * include NaN and out-of-range input, so each function's fallback is pinned down too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "windows/windows.h"

namespace {

using namespace plavo_lib::windows;

TEST(ThumbnailFrame, SizedByAspectAndPlacedInTheCorner) {
  struct Case {
    Rect display;
    double aspect;
    Rect frame;
  };
  // The expected height is 260 / aspect + 40, capped at 360: aspect 10 gives 26 + 40 = 66, while
  // 0.5 would give 560 and is cut. NaN also gets 360.
  const Case cases[] = {
      {{0, 0, 1920, 1080}, 1600.0 / 900.0, {1640, 873.75, 260, 186.25}},
      {{0, 0, 1920, 1080}, 1, {1640, 760, 260, 300}},
      {{0, 0, 1920, 1080}, 0.5, {1640, 700, 260, 360}},
      {{0, 0, 1920, 1080}, 10, {1640, 994, 260, 66}},
      {{0, 0, 1920, 1080}, 0.01, {1640, 700, 260, 360}},
      {{0, 0, 1920, 1080}, std::nan(""), {1640, 700, 260, 360}},
      {{1920, 0, 2560, 1600}, 1, {4200, 1280, 260, 300}},
  };
  for (const auto& c : cases) {
    Rect f = thumbnail_frame(c.display, c.aspect);
    EXPECT_DOUBLE_EQ(f.width, c.frame.width) << c.aspect;
    EXPECT_DOUBLE_EQ(f.height, c.frame.height) << c.aspect;
    EXPECT_DOUBLE_EQ(f.x, c.frame.x) << c.aspect;
    EXPECT_DOUBLE_EQ(f.y, c.frame.y) << c.aspect;
  }
  // The right and bottom gaps are 20: 1920 + 2560 - 20 = 4460.
  Rect second = thumbnail_frame({1920, 0, 2560, 1600}, 1);
  EXPECT_DOUBLE_EQ(second.x + second.width, 4460);
  EXPECT_DOUBLE_EQ(second.y + second.height, 1580);
}

TEST(Physical, RoundsHalvesAwayFromZeroAndHoldsTo32Bits) {
  struct Case {
    double logical, scale;
    std::int32_t physical;
  };
  const Case cases[] = {
      {-1280, 1.5, -1920}, {1024, 1.5, 1536}, {0.5, 1, 1}, {-0.5, 1, -1}, {2.4999, 1, 2},
      {1e12, 1, std::numeric_limits<std::int32_t>::max()}, {-1e12, 1, std::numeric_limits<std::int32_t>::min()},
      {std::nan(""), 1, 0}, {5, std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(to_physical(c.logical, c.scale), c.physical) << c.logical << "x" << c.scale;
}

}  // namespace
