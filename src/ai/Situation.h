#pragma once
// Situations of the tactical data: meta-roles say which players may fill a
// role at all, a situation's bound roles say where each must stand, and its
// tactical moves what they then do.

#include "bind/Conditions.h"
#include "bind/TacticalParties.h"

#include <OgreVector.h>

#include <memory>
#include <string>
#include <vector>

#include "protofileformats.pb.h"

namespace ov {
namespace ai {

class TacticalMove;
class nSituation;

// A meta-role: conditions on one player (the context's agent).
class nRole : public bind::ConditionHolder {
 public:
  nRole(const proto::nRole& data, const bind::BindingManager& catalogue);
  // The players, in list order, for whom the conditions hold.
  bool update_candidates(const std::vector<bind::ITacticalPlayer*>& players,
                         bind::Context& context);
  const std::string& get_name() const { return name_; }
  const std::vector<bind::ITacticalPlayer*>& get_candidates() const { return candidates_; }

 private:
  std::string name_;
  // Room for a whole team, so that the tick never allocates it.
  static constexpr std::size_t MAX_CANDIDATES = 32;
  std::vector<bind::ITacticalPlayer*> candidates_;
};

// A role of one situation: a meta-role and a place (zones or a circle) in
// the data frame.
class nBoundRole {
 public:
  nBoundRole(const proto::nSituation::nBoundRole& data, const bind::ITacticalMatch& court);
  // Finds the meta-role by name; raises InvalidStateException when none.
  void resolve_references(const std::vector<std::unique_ptr<nRole>>& meta_roles);
  // Squared distance of the player to the target when he stands in the
  // role's place, else -1. The place is in the data frame: the player's
  // position is mirrored through the centre when `mirrored`.
  float distance(const bind::ITacticalPlayer& player, bool mirrored) const;
  // Binds the nearest eligible candidate not already in `taken`.
  bool bind(bool mirrored, const std::vector<bind::ITacticalPlayer*>& taken, bool explain);

  const std::string& get_key() const { return key_; }
  const std::string& get_meta_role_name() const { return meta_role_name_; }
  bind::ITacticalPlayer* get_player() const { return player_; }
  void unbind() { player_ = nullptr; }
  // Snapshots: the player bound when the snapshot was taken.
  void restore(bind::ITacticalPlayer* player) { player_ = player; }
  const Ogre::Vector2& get_target() const { return target_; }

 private:
  std::string key_;
  std::string meta_role_name_;
  int type_;
  std::vector<int> zone_ids_;
  float tolerance_squared_ = 0.0f;
  Ogre::Vector2 target_ = Ogre::Vector2::ZERO;
  const bind::ITacticalMatch& court_;
  const nRole* meta_role_ = nullptr;
  bind::ITacticalPlayer* player_ = nullptr;
};

class nSituation : public bind::ConditionHolder, public bind::IRoleLookup {
 public:
  nSituation(const proto::nSituation& data, const bind::BindingManager& catalogue,
             const bind::ITacticalMatch& court);
  ~nSituation() override;
  void resolve_references(const std::vector<std::unique_ptr<nRole>>& meta_roles,
                          const bind::BindingManager& catalogue);
  // Tests the conditions, then binds the roles in data order, each player
  // to one role at most. The context's team must be set.
  bool evaluate(bind::Context& context);
  void unbind_all();

  nBoundRole* find_bound_role(const std::string& key) const;
  bind::ITacticalPlayer* find_bound_player(const std::string& key) const override;
  float total_chance() const;

  const std::string& get_name() const { return name_; }
  const std::vector<std::unique_ptr<nBoundRole>>& get_roles() const { return roles_; }
  const std::vector<std::unique_ptr<TacticalMove>>& get_moves() const { return moves_; }
  double random_key = 0.0;
  bool explain = false;

 private:
  std::string name_;
  std::vector<std::unique_ptr<nBoundRole>> roles_;
  // The players bound so far while evaluating; keeps its room.
  std::vector<bind::ITacticalPlayer*> taken_;
  std::vector<std::unique_ptr<TacticalMove>> moves_;
};

}  // namespace ai
}  // namespace ov
