// Which display a point or window belongs to, the area a grab may read, and GTK's scale rule.
#include "platform/display_geometry.h"

#include <gtest/gtest.h>

#include "platform/x11_displays.h"
#include "platform/x11_pixels.h"

namespace plavo_lib::platform {
namespace {

using capture::DisplayInfo;

const std::vector<DisplayInfo> kDisplays = {
    {.id = 1, .x = 0, .y = 0, .width = 1920, .height = 1080},
    {.id = 2, .x = 1920, .y = 0, .width = 1280, .height = 1024},
};

TEST(DisplayGeometry, PointsBelongToTheDisplayContainingThem) {
  struct Case {
    capture::PhysicalPoint point;
    std::optional<std::uint32_t> id;
  } cases[] = {{{0, 0}, 1},        {{1919, 1079}, 1}, {{1920, 0}, 2}, {{3199, 1023}, 2},
               {{3199, 1024}, {}}, {{3200, 0}, {}},   {{-1, 5}, {}},  {{2500, 1050}, {}}};
  for (const auto& c : cases) {
    auto found = display_containing(kDisplays, c.point);
    EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id) << c.point.x << "," << c.point.y;
  }
}

TEST(DisplayGeometry, WindowsBelongToTheLargestOverlapElseTheNearest) {
  struct Case {
    capture::PhysicalFrame frame;
    std::uint32_t id;
  } cases[] = {
      {{100, 100, 400, 300}, 1},   {{1800, 100, 400, 300}, 2},   // more of it on the right display
      {{1700, 100, 400, 300}, 1},  {{-5000, 100, 400, 300}, 1},  // far left, off every display
      {{2500, 1030, 100, 40}, 2},                                // in the gap under the right display
      {{4000, -900, 100, 100}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display_for_frame(kDisplays, c.frame)->id, c.id) << c.frame.x << "," << c.frame.y;
  }
  EXPECT_FALSE(display_for_frame({}, {0, 0, 10, 10}));
}

TEST(DisplayGeometry, GrabAreasAreClippedToTheRoot) {
  EXPECT_EQ(clip_to_root({-50, 10, 100, 20}, 3200, 1080)->width, 50u);
  auto clipped = clip_to_root({3100, 1000, 500, 500}, 3200, 1080);
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->x, 3100);
  EXPECT_EQ(clipped->width, 100u);
  EXPECT_EQ(clipped->height, 80u);
  EXPECT_FALSE(clip_to_root({3200, 0, 10, 10}, 3200, 1080));
  EXPECT_FALSE(clip_to_root({-10, 0, 10, 10}, 3200, 1080));
}

}  // namespace
}  // namespace plavo_lib::platform
