/*
 * Derives a player's names, ratings and skill values from his definition, with nearly all the
 * numbers multiplied by the entry's factor. Ratings add up a fixed set of attributes and pass
 * through scaled, which truncates and saturates; the skill formulas work in floating point and are
 * not clamped. The entry keeps a pointer to the definition and computes on each call, so a changed
 * factor takes effect at once. The save direction also depends on random draws supplied by the
 * caller.
 */
#include "data/PlayerEntry.h"

#include "data/PositionMapping.h"

#include <qapf/RandomNumberGenerator.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {
namespace db {

namespace {

// Largest value of one draw of the game's generator.
constexpr double DRAW_MAX = 2147483647.0;

// Attribute sums are taken in 64 bits: the file's values are not bounded,
// and a 32-bit sum of them could overflow.
using Sum = std::int64_t;

std::int32_t scaled(float factor, Sum sum) {
  // trunc(factor * sum), in 32-bit float arithmetic; results beyond the
  // 32-bit range (possible only with attributes far above 100) saturate.
  const float product = factor * static_cast<float>(sum);
  // The comparison is negated so that NaN enters this branch too. Converting a float outside the
  // integer range is undefined, hence both limits are tested before the cast.
  if (!(product > -2147483648.0f)) {
    return product < 0.0f ? std::numeric_limits<std::int32_t>::min() : 0;  // NaN gives 0
  }
  // The bound is 2^31 because a float cannot hold 2147483647 exactly.
  if (!(product < 2147483648.0f)) {
    return std::numeric_limits<std::int32_t>::max();
  }
  // The cast drops the fraction: a factor of 0.9 and a sum of 705 give 634.
  return static_cast<std::int32_t>(product);
}

Sum keeper_sum(const PlayerEntry::StatusValues& s) {
  // The first operand makes the whole chain 64-bit, as additions run from left to right; the other
  // sums do the same.
  return Sum{s.velocity()} + s.acceleration() + s.left_hand() + s.left_leg() + s.right_hand() +
         s.right_leg() + s.reaction() + s.stamina() + s.regeneration();
}

Sum attack_sum(const PlayerEntry::StatusValues& s) {
  return Sum{s.velocity()} + s.acceleration() + s.mobility() + s.stamina() + s.regeneration() +
         s.pass() + s.attack_pass() + s.throw_strength() + s.throw_accuracy() + s.jump_strength();
}

Sum defence_sum(const PlayerEntry::StatusValues& s) {
  return Sum{s.velocity()} + s.acceleration() + s.mobility() + s.stamina() + s.regeneration() +
         s.block() + s.hold() + s.pass_interception() + s.interrupt();
}

Sum field_overall_sum(const PlayerEntry::StatusValues& s) {
  return Sum{s.velocity()} + s.acceleration() + s.mobility() + s.stamina() + s.regeneration() +
         s.pass() + s.attack_pass() + s.throw_strength() + s.throw_accuracy() + s.block() +
         s.hold() + s.pass_interception() + s.interrupt() + s.jump_strength();
}

float unit(std::int32_t attribute) {
  return static_cast<float>(attribute) / 100.0f;
}

float mean_unit(std::int32_t a, std::int32_t b) {
  return unit(a) * 0.5f + unit(b) * 0.5f;
}

}  // namespace

PlayerEntry::PlayerEntry(const Definition* definition) : definition_(definition) {}

const PlayerEntry::Definition& PlayerEntry::get_definition() const {
  // Every read of the definition goes through this fallback, so the methods below need no null
  // check of their own.
  return definition_ ? *definition_ : Definition::default_instance();
}

const PlayerEntry::StatusValues& PlayerEntry::get_status_values() const {
  return get_definition().status_values();
}

bool PlayerEntry::is_keeper() const {
  // This goes by the standard task, while the line-up's validate goes by the default defence
  // position; the two fields are independent in the definition.
  return get_definition().standard_task() == Definition::PT_KEEPER;
}

std::string PlayerEntry::get_short_name() const {
  const Definition& d = get_definition();
  if (d.first_name().empty()) {
    return d.last_name();
  }
  // The first character, with its UTF-8 continuation bytes.
  const std::string& first = d.first_name();
  size_t length = 1;
  while (length < first.size() && (static_cast<unsigned char>(first[length]) & 0xC0) == 0x80)
    ++length;
  return first.substr(0, length) + ". " + d.last_name();
}

std::string PlayerEntry::get_full_name() const {
  const Definition& d = get_definition();
  return d.first_name() + " " + d.last_name();
}

std::int32_t PlayerEntry::get_overall_rating() const {
  const StatusValues& s = get_status_values();
  return scaled(factor_, is_keeper() ? keeper_sum(s) : field_overall_sum(s));
}

std::int32_t PlayerEntry::get_attack_rating() const {
  return scaled(factor_, attack_sum(get_status_values()));
}

std::int32_t PlayerEntry::get_defence_rating() const {
  return scaled(factor_, defence_sum(get_status_values()));
}

std::int32_t PlayerEntry::get_keeper_rating() const {
  return scaled(factor_, keeper_sum(get_status_values()));
}

proto::ePosition PlayerEntry::get_attack_position() const {
  return to_position(get_definition().default_attack_pos());
}

proto::ePosition PlayerEntry::get_defence_position() const {
  return to_position(get_definition().default_defend_pos());
}

float PlayerEntry::get_break_recovery() const {
  const StatusValues& s = get_status_values();
  const float a = static_cast<float>(0.35 * s.stamina());
  const float b = static_cast<float>(0.7 * s.stamina());
  // Regeneration moves the result between 35 and 70 percent of stamina: stamina 80 and
  // regeneration 50 give 28 + 0.5 * 28 = 42.
  return a + (static_cast<float>(s.regeneration()) / 100.0f) * (b - a);
}

float PlayerEntry::get_pass_quality(bool attack_pass) const {
  const StatusValues& s = get_status_values();
  const std::int32_t p = attack_pass ? s.attack_pass() : s.pass();
  // The curve peaks at 148.34, so within 0 to 100 a higher attribute gives a better pass. At
  // factor 1, an attribute of 50 yields about 0.68 and 100 about 1.006.
  const float c = static_cast<float>((p - 148.34) / 150.0);
  const float q = c * c;
  return (1.11f - q) * factor_;
}

float PlayerEntry::get_throw_speed(bool jump_throw) const {
  const float lo = jump_throw ? 8.0f : 7.0f;
  const float hi = jump_throw ? 27.0f : 23.0f;
  // Strength interpolates between the two limits: at 50 and factor 1 a standing throw reaches 15
  // and a jump throw 17.5.
  return (lo + unit(get_status_values().throw_strength()) * (hi - lo)) * factor_;
}

float PlayerEntry::get_throw_accuracy(float distance) const {
  // x is zero at 11.4 metres, where the result is 0.59 at factor 1; at 6 metres it is about 0.92.
  // The arctangent flattens out, keeping the value between about 0.20 and 0.98 before the factor.
  // The player's own throw_accuracy attribute does not enter.
  const float x = static_cast<float>((distance + 1.5) * 0.7 - 9.03);
  return (0.59f - 0.25f * std::atan(x)) * factor_;
}

Ogre::Vector2 PlayerEntry::get_block_target(const Ogre::Vector2& target,
                                            qapf::RandomNumberGenerator& generator) const {
  return get_block_target(target, [&generator]() { return generator.draw(); });
}

Ogre::Vector2 PlayerEntry::get_block_target(const Ogre::Vector2& target,
                                            const std::function<std::int32_t()>& draw) const {
  const StatusValues& s = get_status_values();
  // Sector centres in index order, with the keeper's reach into each.
  struct Sector {
    float x, y, weight;
  };
  const Sector sectors[9] = {
      {-1.0f, -1.0f, unit(s.left_leg())},
      {0.0f, -1.0f, mean_unit(s.left_leg(), s.right_leg())},
      {1.0f, -1.0f, unit(s.left_hand())},
      {-1.0f, 0.0f, unit(s.left_leg())},
      {0.0f, 0.0f, mean_unit(s.left_hand(), s.right_hand())},
      {1.0f, 0.0f, unit(s.right_leg())},
      {-1.0f, 1.0f, unit(s.right_hand())},
      {0.0f, 1.0f, mean_unit(s.left_hand(), s.right_hand())},
      {1.0f, 1.0f, unit(s.right_hand())},
  };

  // Nearest centre; on equal distances the lower index wins.
  int chosen = 0;
  float best = 0.0f;
  for (int i = 0; i < 9; ++i) {
    const float dx = target.x - sectors[i].x;
    const float dy = target.y - sectors[i].y;
    const float d = dx * dx + dy * dy;
    // Squared distances suffice for finding the nearest centre. The strict comparison settles
    // ties: a target at (0.5, 0) is equally far from sectors 4 and 5 and takes 4.
    if (i == 0 || d < best) {
      best = d;
      chosen = i;
    }
  }

  // An attribute of 80 and a factor of 1.1 give a chance of 0.88; from 1 upwards the save follows
  // the target whatever is drawn.
  const float chance = sectors[chosen].weight * factor_;
  const float u = static_cast<float>(draw() / DRAW_MAX);
  if (u <= chance) {
    return target;
  }
  // A miss: a second draw picks one of the nine sectors evenly.
  const double miss = draw() / DRAW_MAX;
  // The largest draw gives exactly 9, which the clamp brings back to the last index; a draw at the
  // middle gives 4, the centre. The sector picked may be the one nearest the target, but its
  // centre is returned, not the target itself.
  const int index = std::min(8, std::max(0, static_cast<int>(miss * 9.0)));
  return Ogre::Vector2(sectors[index].x, sectors[index].y);
}

std::int32_t PlayerEntry::get_stamina_capacity() const {
  return std::max<std::int32_t>(1, get_status_values().stamina());
}

}  // namespace db
}  // namespace ov
