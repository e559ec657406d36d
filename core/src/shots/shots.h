#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "capture/image.h"
#include "settings/wire_records.h"

namespace plavo_lib::shots {

using settings::ShotInfo;

struct Shot {
  std::vector<std::uint8_t> png;
  capture::Image image;  // empty where the PNG is decoded when the pixels are asked for
  ShotInfo info;
};

// Whether a shot keeps its pixels beside its PNG: a frozen frame is cropped at once, while a
// delivered shot is mostly copied or saved as its PNG, so its pixels need not stay in memory.
enum class KeepPixels : bool { No, Yes };

// Every image the core holds in memory, under ids handed out from 1 upwards. Each operation takes
// the one lock for a single lookup, insertion, swap or removal; callers encode before inserting.
class Shots {
 public:
  ShotInfo insert_shot(capture::Image image, double scale, std::vector<std::uint8_t> png,
                       KeepPixels keep = KeepPixels::Yes);
  std::optional<ShotInfo> shot_info(std::uint32_t id) const;
  // Empty for an unknown id, and for a shot whose PNG no longer decodes.
  std::optional<std::pair<capture::Image, double>> shot_image(std::uint32_t id) const;
  // Leaves the current shot in place; an unknown id is ignored.
  void remove_shot(std::uint32_t id);
  // Makes `id` current and drops the shot that was current before.
  void make_current(std::uint32_t id);
  std::optional<ShotInfo> current_shot_info() const;
  std::optional<std::vector<std::uint8_t>> shot_png_bytes(std::uint32_t id) const;

 private:
  const Shot* find(std::uint32_t id) const;  // with the lock held

  mutable std::mutex mutex_;
  std::optional<std::uint32_t> current_;
  std::unordered_map<std::uint32_t, Shot> shots_;
  std::uint32_t next_id_ = 0;
};

}  // namespace plavo_lib::shots
