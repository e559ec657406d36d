/*
 * Stores captured images by id and remembers which one is current. Inserting hands back a record
 * whose id the lookups, the removal and the swap of the current shot take; a new shot becomes
 * current only through a separate make_current call. Results leave by value, so no caller holds a
 * pointer into the map once the lock is released.
 */
#include "shots/shots.h"

#include "capture/image_ops.h"

namespace plavo_lib::shots {

ShotInfo Shots::insert_shot(capture::Image image, double scale, std::vector<std::uint8_t> png, KeepPixels keep) {
  const std::uint64_t width = image ? image->width : 0;
  const std::uint64_t height = image ? image->height : 0;
  // The sizes are read above because the pixels may go here; without a PNG they stay, as nothing
  // could bring them back.
  if (keep == KeepPixels::No && !png.empty()) image.reset();
  std::lock_guard lock(mutex_);
  const ShotInfo info{++next_id_, width, height, scale};
  shots_.insert_or_assign(info.id, Shot{std::move(png), std::move(image), info});
  return info;
}

const Shot* Shots::find(std::uint32_t id) const {
  const auto found = shots_.find(id);
  return found == shots_.end() ? nullptr : &found->second;
}

std::optional<ShotInfo> Shots::shot_info(std::uint32_t id) const {
  std::lock_guard lock(mutex_);
  const Shot* shot = find(id);
  if (!shot) return std::nullopt;
  return shot->info;
}

std::optional<std::pair<capture::Image, double>> Shots::shot_image(std::uint32_t id) const {
  std::vector<std::uint8_t> png;
  double scale = 1;
  {
    std::lock_guard lock(mutex_);
    const Shot* shot = find(id);
    if (!shot) return std::nullopt;
    if (shot->image) return std::pair{shot->image, shot->info.scale};
    // Copied, so that a removal during the decoding cannot take the bytes away.
    png = shot->png;
    scale = shot->info.scale;
  }
  // Decoded outside the lock: other callers need not wait for it.
  auto decoded = capture::decode_image(png);
  if (!decoded) return std::nullopt;
  return std::pair{*decoded, scale};
}

void Shots::remove_shot(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  if (current_ == id) return;
  shots_.erase(id);
}

void Shots::make_current(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  // Making the current shot current again must not erase it.
  if (current_ && *current_ != id) shots_.erase(*current_);
  current_ = id;
}

std::optional<ShotInfo> Shots::current_shot_info() const {
  std::lock_guard lock(mutex_);
  const Shot* shot = current_ ? find(*current_) : nullptr;
  if (!shot) return std::nullopt;
  return shot->info;
}

std::optional<std::vector<std::uint8_t>> Shots::shot_png_bytes(std::uint32_t id) const {
  std::lock_guard lock(mutex_);
  const Shot* shot = find(id);
  if (!shot) return std::nullopt;
  return shot->png;
}

}  // namespace plavo_lib::shots
