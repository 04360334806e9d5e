#pragma once
// One player of the team database: his definition from "data/teams.db", the
// rating factor set by the team's strength, his ratings and skill formulas.

#include "protofileformats.pb.h"

#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qapf {
class RandomNumberGenerator;
}

namespace ov {
namespace db {

class PlayerEntry {
 public:
  using Definition = proto::TeamDefinition_PlayerDefinition;
  using StatusValues = proto::TeamDefinition_PlayerDefinition_StatusValues;

  // Binds the entry to a definition that outlives it. A null definition
  // reads as the schema's default player definition.
  explicit PlayerEntry(const Definition* definition);
  virtual ~PlayerEntry() = default;

  PlayerEntry(const PlayerEntry&) = delete;
  PlayerEntry& operator=(const PlayerEntry&) = delete;

  const Definition& get_definition() const;
  const StatusValues& get_status_values() const;
  bool is_keeper() const;

  // "F. Last", or "Last" alone when the first name is empty.
  std::string get_short_name() const;
  // "First Last", always with the blank.
  std::string get_full_name() const;

  // Sums of attributes times the factor, truncated toward zero.
  std::int32_t get_overall_rating() const;
  std::int32_t get_attack_rating() const;
  std::int32_t get_defence_rating() const;
  std::int32_t get_keeper_rating() const;

  // Default positions mapped onto proto::ePosition; none gives TH.
  proto::ePosition get_attack_position() const;
  proto::ePosition get_defence_position() const;

  // Stamina regained in a break (attribute units); the factor does not enter.
  float get_break_recovery() const;
  // Probability that a pass goes without aiming error; attack_pass when
  // the flag is set, else pass.
  float get_pass_quality(bool attack_pass) const;
  // Ball speed in m/s.
  float get_throw_speed(bool jump_throw) const;
  // Probability that a throw from `distance` metres is on target.
  float get_throw_accuracy(float distance) const;

  // The direction of the keeper's save for a ball expected at `target` in
  // the goal's normalised frame (sector centres at x, y in {-1, 0, 1}).
  // Takes one draw in [0, 2147483647] from the generator, two on a miss.
  Ogre::Vector2 get_block_target(const Ogre::Vector2& target,
                                 qapf::RandomNumberGenerator& generator) const;
  // The same with any source of draws in [0, 2147483647].
  Ogre::Vector2 get_block_target(const Ogre::Vector2& target,
                                 const std::function<std::int32_t()>& draw) const;

  // Current stamina divided by this gives the player's fitness. The stamina
  // attribute, at least 1 so that it can always divide.
  std::int32_t get_stamina_capacity() const;

  float get_factor() const { return factor_; }
  void set_factor(float factor) { factor_ = factor; }
  float get_level() const { return level_; }
  void set_level(float level) { level_ = level; }

 private:
  const Definition* definition_;
  float factor_ = 1.0f;  // multiplier of the ratings and skill formulas
  float level_ = 1.2f;   // strength level last set by the team, 0..1
};

}  // namespace db
}  // namespace ov
