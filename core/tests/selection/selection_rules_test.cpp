// The selection's pure steps: pixel rounding, the start mark and the crop of a frozen shot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actions/selection_crop.h"
#include "actions/selection_session.h"
#include "shots/shots.h"

namespace plavo_lib::actions {
namespace {

using settings::Rect;

TEST(PixelRect, RoundsEachValueHalfAwayFromZeroAndSaturates) {
  struct Case {
    Rect rect;
    double scale;
    PixelRect expected;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {{10, 10, 100.3, 50}, 1.5, {15, 15, 150, 75}},  // 150.45 rounds down, on its own
      {{10.5, 0.5, 2.5, 1.49}, 1, {11, 1, 3, 1}},
      {{-3, -0.4, nan, 1e12}, 1, {0, 0, 0, 4294967295u}},
      {{4294967295.4, 4294967295.5, 0, 0}, 1, {4294967295u, 4294967295u, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(pixel_rect(c.rect, c.scale), c.expected) << c.rect.x << " @" << c.scale;
}

TEST(SessionMark, OneStartAndOneOpenSelectionAtATime) {
  Session session;
  ASSERT_TRUE(session.try_mark_start());
  EXPECT_FALSE(session.try_mark_start());  // a start is running
  const auto first = session.record({});
  session.clear_start_mark();
  EXPECT_FALSE(session.try_mark_start());  // a selection is open
  EXPECT_TRUE(session.is_active(first));

  ASSERT_TRUE(session.take());
  EXPECT_FALSE(session.take());
  EXPECT_FALSE(session.is_active(first));
  ASSERT_TRUE(session.try_mark_start());
  const auto second = session.record({});
  EXPECT_FALSE(session.take_if(first));  // a later selection is not taken for an earlier one
  EXPECT_TRUE(session.take_if(second));
}

class FrozenCrop : public ::testing::Test {
 protected:
  // 40 × 30 pixels whose red and green bytes are their x and y.
  static capture::Image numbered() {
    plavo_lib::capture::Pixels px(40 * 30 * 4, 0);
    for (std::uint32_t y = 0; y < 30; ++y)
      for (std::uint32_t x = 0; x < 40; ++x) {
        auto* p = &px[(y * 40 + x) * 4];
        p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 7, p[3] = 255;
      }
    return capture::make_image(40, 30, std::move(px));
  }

  shots::Shots shots;
  settings::Overlay overlay{.display_id = 9, .shot_id = shots.insert_shot(numbered(), 2, {}).id,
                            .frame = {0, 0, 20, 15}, .scale = 2, .label = "overlay-9"};
};

TEST_F(FrozenCrop, TakesTheScaledPixelsOfTheFrozenImage) {
  auto area = crop_frozen_area(shots, overlay, {3.25, 2, 4, 1.5});
  ASSERT_TRUE(area && *area);
  const auto& image = *(*area)->image;
  EXPECT_EQ((*area)->scale, 2);
  ASSERT_EQ(image.width, 8u);
  ASSERT_EQ(image.height, 3u);
  EXPECT_EQ(image.pixels[0], 7);   // x 6.5 rounds to 7
  EXPECT_EQ(image.pixels[1], 4);
  EXPECT_EQ(image.pixels[(2 * 8 + 7) * 4], 14);
  EXPECT_EQ(image.pixels[(2 * 8 + 7) * 4 + 1], 6);
}

TEST_F(FrozenCrop, AnAreaReachingBeyondTheOverlayKeepsOnlyItsOwnPart) {
  struct Case {
    Rect rect;
    std::uint32_t x, y, width, height;  // pixels at scale 2
  };
  const Case cases[] = {
      {{-2.25, 1, 5, 4}, 0, 2, 6, 8},     // the drag ran on to the left display
      {{16, -3, 10, 5}, 32, 0, 8, 4},     // and over the right and top edges
      {{-1, -1, 30, 30}, 0, 0, 40, 30},   // the whole overlay
  };
  for (const auto& c : cases) {
    auto area = crop_frozen_area(shots, overlay, c.rect);
    ASSERT_TRUE(area && *area) << c.rect.x;
    const auto& image = *(*area)->image;
    EXPECT_EQ(image.width, c.width) << c.rect.x;
    EXPECT_EQ(image.height, c.height) << c.rect.x;
    EXPECT_EQ(image.pixels[0], c.x) << c.rect.x;
    EXPECT_EQ(image.pixels[1], c.y) << c.rect.x;
  }
}

TEST_F(FrozenCrop, BelowOneUnitGivesNothingAndAMissingShotItsText) {
  for (Rect small : {Rect{1, 1, 0.9, 50}, Rect{1, 1, 50, 0.99}}) {
    auto area = crop_frozen_area(shots, overlay, small);
    ASSERT_TRUE(area);
    EXPECT_FALSE(*area) << small.width << " x " << small.height;
  }
  auto outside = crop_frozen_area(shots, overlay, {25, 1, 5, 5});
  ASSERT_FALSE(outside);
  EXPECT_EQ(outside.error(), "Bild konnte nicht verarbeitet werden");

  shots.remove_shot(overlay.shot_id);
  auto missing = crop_frozen_area(shots, overlay, {1, 1, 5, 5});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Eingefrorenes Bild fehlt");
}

}  // namespace
}  // namespace plavo_lib::actions
