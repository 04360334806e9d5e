/*
 * Picks the players who fill the roles of a tactical situation. A meta-role filters the team's
 * list by its conditions, a bound role then takes the nearest of those candidates standing in its
 * place, and a situation joins both with conditions of its own. References have to be resolved
 * once after loading, and the candidates refreshed, before a situation is evaluated, because
 * binding reads the candidate list through a plain pointer to the meta-role.
 */
#include "ai/Situation.h"

#include "ai/TacticalMove.h"
#include "bind/ParamText.h"
#include "common/Exceptions.h"

#include <qapf/LogStream.h>

#include <OgreStringConverter.h>

#include <algorithm>
#include <cmath>

namespace ov {
namespace ai {

using bind::ITacticalPlayer;

nRole::nRole(const proto::nRole& data, const bind::BindingManager& catalogue) : name_(data.name()) {
  build_conditions(data.conditions(), catalogue);
  candidates_.reserve(MAX_CANDIDATES);
}

// Leaves context.agent at the last player tested, so whoever uses the context next sets it anew,
// as evaluate() does. An empty player list gives false.
bool nRole::update_candidates(const std::vector<ITacticalPlayer*>& players,
                              bind::Context& context) {
  candidates_.clear();
  for (ITacticalPlayer* p : players) {
    context.agent = p;
    if (check_conditions()) candidates_.push_back(p);
  }
  return !candidates_.empty();
}

nBoundRole::nBoundRole(const proto::nSituation::nBoundRole& data, const bind::ITacticalMatch& court)
    : key_(data.meta_role_name() + " : " + data.name()),
      meta_role_name_(data.meta_role_name()),
      type_(data.position().type()),
      court_(court) {
  using tPosition = proto::nSituation::nBoundRole::Position;
  // The target is the mean of the zone centres: centres (2, 10) and (4, 12) give (3, 11). A text
  // that is no whole number is left out of both the sum and the divisor. With no id left the
  // target stays at zero and distance() answers -1 for everybody.
  if (type_ == tPosition::T_ZONE) {
    Ogre::Vector2 sum = Ogre::Vector2::ZERO;
    for (const std::string& text : data.position().zone_ids()) {
      long id = 0;
      if (!bind::parse_whole(text, id)) continue;
      zone_ids_.push_back(static_cast<int>(id));
      sum += court.get_zone_centre(static_cast<int>(id));
    }
    if (!zone_ids_.empty()) target_ = sum / static_cast<float>(zone_ids_.size());
  } else if (type_ == tPosition::T_CIRCLE) {
    target_ = Ogre::Vector2(data.position().playfield_position().x(),
                            data.position().playfield_position().y());
    // Kept squared so that distance() compares without a root: a tolerance of 1.5 is stored as
    // 2.25.
    tolerance_squared_ = data.position().tolerance() * data.position().tolerance();
  }
}

// The first meta-role of that name wins. The pointer kept is not owning, so the list has to
// outlive this role.
void nBoundRole::resolve_references(const std::vector<std::unique_ptr<nRole>>& meta_roles) {
  for (const auto& role : meta_roles)
    if (role->get_name() == meta_role_name_) {
      meta_role_ = role.get();
      return;
    }
  raise_invalid_state(__LINE__, __FILE__,
                      "Wasnt able to resolve the reference from " + key_ + " to its meta-role",
                      "nBoundRole::resolve_references()");
}

float nBoundRole::distance(const ITacticalPlayer& p, bool mirrored) const {
  using tPosition = proto::nSituation::nBoundRole::Position;
  const Ogre::Vector2 at = bind::to_court(p.get_position_2d(), mirrored);
  const float d = at.squaredDistance(target_);
  if (type_ == tPosition::T_ZONE) {
    const int id = court_.find_zone_id(at);
    // Id 0 counts as standing in no zone, so it fails even if the data lists a 0.
    if (id != 0 && std::find(zone_ids_.begin(), zone_ids_.end(), id) != zone_ids_.end()) return d;
    return -1.0f;
  }
  // The edge itself is outside: with a tolerance of 1.5, a player 1.4 away gives 1.96 < 2.25 and
  // fits, one at exactly 1.5 does not.
  if (type_ == tPosition::T_CIRCLE) return d < tolerance_squared_ ? d : -1.0f;
  return -1.0f;
}

// On failure player_ keeps what it held before, so the result has to be checked before
// get_player() is used.
bool nBoundRole::bind(bool mirrored, const std::vector<ITacticalPlayer*>& taken, bool explain) {
  if (!meta_role_ || meta_role_->get_candidates().empty()) {
    if (explain)
      g_log << "cant bind " << key_ << " cause no meta roles are bindable" << qapf::logging::warn;
    return false;
  }
  float best = 1000000.0f;
  ITacticalPlayer* chosen = nullptr;
  for (ITacticalPlayer* c : meta_role_->get_candidates()) {
    if (c->is_human_controlled() || !c->accepts_goals()) continue;
    const int next = c->get_next_goal_id();
    if (next == bind::GOAL_TIME_PENALTY || next == bind::GOAL_INTERCHANGE) continue;
    if (std::find(taken.begin(), taken.end(), c) != taken.end()) continue;
    const float d = distance(*c, mirrored);
    // The strict comparison gives a tie to the earlier candidate: distances 4, -1, 1, 1 choose the
    // third.
    if (d >= 0.0f && d < best) {  // a player right on the target is the best placed
      best = d;
      chosen = c;
    }
  }
  if (chosen) {
    player_ = chosen;
    return true;
  }
  if (explain) {
    g_log << " cant find a role ";
    if (!zone_ids_.empty()) {
      g_log << "in the zones [";
      for (int id : zone_ids_) g_log << id << ", ";
      g_log << "]";
    } else {
      g_log << "at " << Ogre::StringConverter::toString(target_)
            << " with tolerance-radius: " << std::sqrt(tolerance_squared_);
    }
    g_log << qapf::logging::warn;
  }
  return false;
}

nSituation::nSituation(const proto::nSituation& data, const bind::BindingManager& catalogue,
                       const bind::ITacticalMatch& court)
    : name_(data.name()) {
  build_conditions(data.conditions(), catalogue);
  for (const auto& role : data.roles()) roles_.push_back(std::make_unique<nBoundRole>(role, court));
  // A situation binds at most one player per role, so this room suffices and evaluate() does not
  // allocate.
  taken_.reserve(roles_.size());
  for (const auto& move : data.moves())
    moves_.push_back(std::make_unique<TacticalMove>(move, *this));
}

// Defined here, where TacticalMove is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the moves.
nSituation::~nSituation() = default;

void nSituation::resolve_references(const std::vector<std::unique_ptr<nRole>>& meta_roles,
                                    const bind::BindingManager& catalogue) {
  for (const auto& role : roles_) role->resolve_references(meta_roles);
  for (const auto& move : moves_) move->build_chains(catalogue);
}

bool nSituation::evaluate(bind::Context& context) {
  context.situation = this;
  context.agent = nullptr;  // situation conditions ask about no player
  const bool holds = check_conditions();
  if (!holds) {
    if (explain)
      g_log << name_
            << " condition: " << (conditions_.size() ? conditions_.to_string() : std::string())
            << " not valid" << qapf::logging::warn;
    return false;
  }
  const bool mirrored = context.team && context.team->get_play_direction();
  taken_.clear();
  // Roles bind greedily, with no second try: if the first role takes the only player the second
  // could use, the situation fails. Data order is therefore priority order. After a failure the
  // roles before the failing one stay bound until unbind_all() or the next binding.
  for (const auto& role : roles_) {
    if (!role->bind(mirrored, taken_, explain)) return false;
    taken_.push_back(role->get_player());
  }
  return true;
}

void nSituation::unbind_all() {
  for (const auto& role : roles_) role->unbind();
}

nBoundRole* nSituation::find_bound_role(const std::string& key) const {
  for (const auto& role : roles_)
    if (role->get_key() == key) return role.get();
  return nullptr;
}

// Null means either that no role has this key or that the role has no player bound.
ITacticalPlayer* nSituation::find_bound_player(const std::string& key) const {
  const nBoundRole* role = find_bound_role(key);
  return role ? role->get_player() : nullptr;
}

float nSituation::total_chance() const {
  float total = 0.0f;
  for (const auto& move : moves_) total += move->get_chance();
  return total;
}

}  // namespace ai
}  // namespace ov
