// The physical mover's state in a match's snapshot: speed factor, the
// blend's slots, the body's place and motion, the locomotion set and the
// idle variation, read back whole or not at all.

#include "movement/PhysicalMover.h"

#include "movement/StreamFields.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ov {
namespace movement {

void PhysicalMover::write_state(qapf::tArchive& a) const {
  a.write<float>(speed_factor_);
  a.write<std::uint32_t>(static_cast<std::uint32_t>(slots_.size()));
  // The slots (a flag and two floats each, little-endian) go through a
  // buffer of their own, a piece at a time: a snapshot writes some hundred
  // of them per player.
  constexpr std::size_t SLOT_BYTES = 9;
  char piece[SLOT_BYTES * 64];
  char* at = piece;
  const auto put_float = [](char* to, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i) to[i] = static_cast<char>(bits >> (8 * i));
  };
  for (const tBlendSlot& slot : slots_) {
    at[0] = slot.active ? 1 : 0;
    put_float(at + 1, slot.raw_weight);
    put_float(at + 5, slot.weight);
    at += SLOT_BYTES;
    if (at == piece + sizeof(piece)) {
      a.put(piece, sizeof(piece));
      at = piece;
    }
  }
  if (at != piece) a.put(piece, static_cast<std::size_t>(at - piece));
  write_vector2(a, position_);
  write_vector2(a, move_vector_);
  a.write<float>(heading_);
  a.write<float>(look_angle_);
  write_vector2(a, local_velocity_);
  write_vector2(a, velocity_);
  a.write<float>(phase_);
  a.write<std::int32_t>(locomotion_set_);
  a.write<std::int32_t>(requested_set_);
  a.write<std::int32_t>(nearest_);
  a.write<bool>(left_foot_down_);
  a.write<bool>(right_foot_down_);
  a.write<std::int32_t>(idle_index_);
  a.write<float>(idle_remaining_);
  a.write<float>(idle_countdown_);
}

void PhysicalMover::read_state(qapf::tArchive& a) {
  const float factor = a.read<float>();
  const std::uint32_t count = a.read<std::uint32_t>();
  if (count != slots_.size())
    throw qapf::ArchiveException("physical mover: the stream has " + std::to_string(count) +
                                 " locomotion clips, the body " + std::to_string(slots_.size()));
  // Read everything first, so a short stream leaves the mover as it was.
  std::vector<tBlendSlot> slots = slots_;
  for (tBlendSlot& slot : slots) {
    slot.active = a.read<bool>();
    slot.raw_weight = a.read<float>();
    slot.weight = a.read<float>();
  }
  const Ogre::Vector2 position = read_vector2(a);
  const Ogre::Vector2 move = read_vector2(a);
  const float heading = a.read<float>();
  const float look = a.read<float>();
  const Ogre::Vector2 local = read_vector2(a);
  const Ogre::Vector2 velocity = read_vector2(a);
  const float phase = a.read<float>();
  const std::int32_t set = a.read<std::int32_t>();
  const std::int32_t requested = a.read<std::int32_t>();
  const std::int32_t nearest = a.read<std::int32_t>();
  const bool left = a.read<bool>();
  const bool right = a.read<bool>();
  const std::int32_t idle = a.read<std::int32_t>();
  const float remaining = a.read<float>();
  const float countdown = a.read<float>();
  const bool finite = std::isfinite(factor) && is_finite(position) && is_finite(move) &&
                      std::isfinite(heading) && std::isfinite(look) && is_finite(local) &&
                      is_finite(velocity) && std::isfinite(phase) && std::isfinite(remaining) &&
                      std::isfinite(countdown);
  if (!finite || !valid_set(set) || !valid_set(requested) || nearest < -1 ||
      nearest >= static_cast<std::int32_t>(slots_.size()) || idle < -1 ||
      idle >= static_cast<std::int32_t>(configuration_.idle_variations.size()) ||
      (idle >= 0 && !configuration_.idle_variations[static_cast<std::size_t>(idle)].resource))
    throw qapf::ArchiveException("physical mover: the stream's locomotion state is damaged");
  speed_factor_ = factor;
  slots_ = std::move(slots);
  position_ = position;
  move_vector_ = move;
  heading_ = heading;
  look_angle_ = look;
  local_velocity_ = local;
  velocity_ = velocity;
  phase_ = phase;
  locomotion_set_ = set;
  requested_set_ = requested;
  nearest_ = nearest;
  left_foot_down_ = left;
  right_foot_down_ = right;
  idle_index_ = idle;
  idle_remaining_ = remaining;
  idle_countdown_ = countdown;
  find_live();
  aim_shares();
}

}  // namespace movement
}  // namespace ov
