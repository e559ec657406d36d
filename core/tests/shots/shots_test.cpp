/*
 * Pins down how the Shots store numbers, answers and drops captured images, one rule per test.
 * Each test starts with a store of its own, so ids count from 1 again. Inserting gives an entry
 * its id and make_current then marks one as current; the lookups are checked after each change.
 * Most tests pass PNG bytes that would not decode, which works because entries keep their pixels
 * unless told otherwise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "capture/image_ops.h"
#include "shots/shots.h"

namespace plavo_lib::shots {
namespace {

// Four bytes per pixel, each of value 7: a 4 by 4 image holds 64 bytes. Widening width first keeps
// the product from being computed in 32 bits.
capture::Image image(std::uint32_t width, std::uint32_t height) {
  return capture::make_image(width, height, plavo_lib::capture::Pixels(std::size_t{width} * height * 4, 7));
}

// Only the start of a PNG signature and a tag that tells entries apart, so nothing can decode it.
std::vector<std::uint8_t> png(std::uint8_t tag) { return {0x89, 'P', 'N', 'G', tag}; }

TEST(Shots, IdsStartAtOneAndKeepRisingAfterRemovals) {
  Shots shots;
  EXPECT_EQ(shots.insert_shot(image(4, 3), 1, png(1)).id, 1u);
  EXPECT_EQ(shots.insert_shot(image(4, 3), 1, png(2)).id, 2u);
  shots.remove_shot(1);
  shots.remove_shot(2);
  // The store is empty again here, so an id taken from the number of entries would come out as 1.
  EXPECT_EQ(shots.insert_shot(image(4, 3), 1, png(3)).id, 3u);
  EXPECT_FALSE(shots.shot_info(1).has_value());
  EXPECT_FALSE(shots.shot_png_bytes(2).has_value());
}

TEST(Shots, AShotWithoutItsPixelsDecodesThemFromItsPng) {
  Shots shots;
  const capture::Image original = image(6, 5);
  auto encoded = capture::encode_image(original, false);
  ASSERT_TRUE(encoded.has_value());
  const ShotInfo info = shots.insert_shot(original, 2.0, *encoded, KeepPixels::No);
  EXPECT_EQ(info, (ShotInfo{1, 6, 5, 2.0}));
  const auto stored = shots.shot_image(info.id);
  ASSERT_TRUE(stored.has_value());
  // A different address shows that the image was decoded afresh; the equal pixels below show that
  // nothing was lost on the way.
  EXPECT_NE(stored->first.get(), original.get());
  EXPECT_TRUE(stored->first->pixels == original->pixels);
  EXPECT_EQ(stored->second, 2.0);
  // Bytes that no longer decode give no image, as an unknown id does.
  const ShotInfo broken = shots.insert_shot(original, 1, png(3), KeepPixels::No);
  EXPECT_FALSE(shots.shot_image(broken.id).has_value());
}

TEST(Shots, EntryAnswersItsInfoImageAndBytes) {
  Shots shots;
  const capture::Image frozen = image(6, 5);
  const ShotInfo info = shots.insert_shot(frozen, 2.0, png(9));
  EXPECT_EQ(info, (ShotInfo{1, 6, 5, 2.0}));
  EXPECT_EQ(shots.shot_info(1), info);
  EXPECT_EQ(shots.shot_png_bytes(1), png(9));
  const auto stored = shots.shot_image(1);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->first.get(), frozen.get()) << "handed out by reference, not copied";
  EXPECT_EQ(stored->second, 2.0);
  EXPECT_EQ(shots.insert_shot(image(2, 2), 1, png(0)).scale, 1.0);
  // Ids 1 and 2 are taken by now, so these are the value below the first id, the next one to be
  // given and the largest 32-bit number.
  for (std::uint32_t unknown : {0u, 3u, 4294967295u}) {
    EXPECT_FALSE(shots.shot_info(unknown).has_value());
    EXPECT_FALSE(shots.shot_image(unknown).has_value());
    EXPECT_FALSE(shots.shot_png_bytes(unknown).has_value());
  }
}

TEST(Shots, NoCurrentShotBeforeTheFirstDelivery) {
  Shots shots;
  EXPECT_FALSE(shots.current_shot_info().has_value());
  shots.insert_shot(image(4, 4), 1.5, png(1));  // a frozen display image
  shots.insert_shot(image(4, 4), 1, png(2));    // a pinned image
  // Inserting alone makes nothing current; that takes a call of make_current.
  EXPECT_FALSE(shots.current_shot_info().has_value());
}

TEST(Shots, NextDeliveryReplacesTheCurrentShot) {
  Shots shots;
  const ShotInfo pinned = shots.insert_shot(image(3, 3), 1, png(1));
  const ShotInfo first = shots.insert_shot(image(8, 6), 1, png(2));
  shots.make_current(first.id);
  EXPECT_EQ(shots.current_shot_info(), first);

  const ShotInfo second = shots.insert_shot(image(9, 7), 2, png(3));
  shots.make_current(second.id);
  EXPECT_EQ(shots.current_shot_info(), second);
  // The replaced shot leaves the store with its bytes, while the pinned one, which was never
  // current, stays.
  EXPECT_FALSE(shots.shot_info(first.id).has_value());
  EXPECT_FALSE(shots.shot_png_bytes(first.id).has_value());
  EXPECT_EQ(shots.shot_info(pinned.id), pinned);

  // Replacing drops the previous current shot, so a repeated id must not be taken for a
  // replacement, or the shot would drop itself.
  shots.make_current(second.id);  // again: stays
  EXPECT_EQ(shots.current_shot_info(), second);
}

TEST(Shots, RemovingTheCurrentShotOrAnUnknownIdChangesNothing) {
  Shots shots;
  const ShotInfo current = shots.insert_shot(image(5, 5), 1, png(1));
  shots.make_current(current.id);
  const ShotInfo other = shots.insert_shot(image(2, 2), 1, png(2));
  // The current shot goes only when another takes its place, so this call must leave it alone.
  shots.remove_shot(current.id);
  shots.remove_shot(99);
  EXPECT_EQ(shots.current_shot_info(), current);
  EXPECT_EQ(shots.shot_png_bytes(current.id), png(1));
  EXPECT_EQ(shots.shot_info(other.id), other);
}

TEST(Shots, HandedOutImageOutlivesItsEntry) {
  Shots shots;
  const std::uint32_t id = shots.insert_shot(image(4, 4), 1, png(1)).id;
  // The result shares ownership of the pixels, so they remain readable after the entry is gone.
  auto held = shots.shot_image(id);
  ASSERT_TRUE(held.has_value());
  shots.remove_shot(id);
  EXPECT_FALSE(shots.shot_image(id).has_value());
  EXPECT_EQ(held->first->pixels.size(), 64u);
  EXPECT_EQ(held->first->pixels[63], 7);
}

TEST(Shots, ThreadsInsertingAtOnceGetDistinctIds) {
  Shots shots;
  constexpr int kThreads = 8, kEach = 200;
  // Sized before the threads start: each thread appends to its own inner vector, and the outer one
  // never reallocates.
  std::vector<std::vector<std::uint32_t>> ids(kThreads);
  {
    // The jthreads join at the end of this block, so the ids are complete when they are read
    // below.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          const std::uint32_t id = shots.insert_shot(image(1, 1), 1, png(0)).id;
          ids[t].push_back(id);
          // Every second shot becomes current, so the removal after it spares that shot unless
          // another thread has replaced it meanwhile.
          if (i % 2) shots.make_current(id);
          shots.remove_shot(id);
        }
      });
  }
  std::vector<std::uint32_t> all;
  for (const auto& v : ids) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), std::size_t{kThreads * kEach});
  // The 1600 sorted ids must be exactly 1 to 1600, which rules out gaps as well as duplicates.
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], i + 1);
  const auto current = shots.current_shot_info();
  ASSERT_TRUE(current.has_value());
  EXPECT_TRUE(shots.shot_info(current->id).has_value());
}

}  // namespace
}  // namespace plavo_lib::shots
