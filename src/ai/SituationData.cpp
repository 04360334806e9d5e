/*
 * Loads the tactical data and drops the entries that could not work in play. The bytes are parsed,
 * a checker walks the meta-roles and then the situations, and each message carries the index of
 * the entry it concerns; the loader copies over just the entries without messages. Faults are
 * logged and reported through the result rather than thrown here, so a damaged or missing file
 * yields an empty model. A separate check looks for throws ordered from too far out and is not
 * part of loading.
 */
#include "ai/SituationData.h"

#include "action/Throw.h"
#include "bind/BindingManager.h"
#include "bind/BindingValue.h"
#include "bind/ParamText.h"
#include "engine/CourtZones.h"
#include "engine/Field.h"
#include "player/ActionParameters.h"

#include <qapf/LogStream.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace ov {
namespace ai {

namespace {

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Has to build the same text as the key in nBoundRole's constructor, since chains and passes name
// roles by it: meta-role "Pivot" with name "left" gives "Pivot : left".
std::string role_key(const proto::nSituation::nBoundRole& role) {
  return role.meta_role_name() + " : " + role.name();
}

// The goal the data frame attacks.
const Ogre::Vector2 ATTACKED_GOAL(0.0f, 20.0f);
// Throws from the long-throw limit of the top level or farther always fail.
const float LONG_THROW_LIMIT = action::Throw::long_throw_limit(4);
// A run ends near its target: a shooter's last run must end this much
// nearer to the goal than the limit. A jump throw carries him towards the
// goal before the release, so a back-court jump shot may start from the
// run's end just inside the limit (a shot over the block from 9-11 m).
constexpr float RUN_MARGIN = 1.5f;
constexpr float JUMP_RUN_MARGIN = 0.5f;

// Collects messages instead of stopping at the first fault, so one run shows a data author
// everything found. first_role_ and faulty_roles_ fill up during the check and are not cleared, so
// one Checker serves one data model. It keeps references to the catalogue and the court, which
// have to outlive it.
class Checker {
 public:
  Checker(const bind::BindingManager& catalogue, const CourtZones& court)
      : catalogue_(catalogue), court_(court) {}

  // Meta-roles go first because check_situation() looks up their names and faults in the two maps
  // filled here.
  void check(const proto::nDataModel& data, std::vector<tDataProblem>& problems) {
    std::set<std::string> names;
    for (int k = 0; k < data.roles_size(); ++k) {
      const proto::nRole& role = data.roles(k);
      const std::string where = "meta-role " + quoted(role.name());
      std::vector<std::string> found;
      if (!names.insert(role.name()).second)
        found.push_back(where + ": the name is used by an earlier meta-role");
      for (int c = 0; c < role.conditions_size(); ++c)
        check_condition(role.conditions(c), where + ", condition " + std::to_string(c + 1), false,
                        found);
      // Judges a name by its first holder, the one a situation would resolve to. If "Wing" appears
      // twice and only the second is at fault, that second entry is reported, but situations using
      // "Wing" stay valid. The test has to come before the emplace below, which would make every
      // name look known.
      if (!found.empty() && first_role_.count(role.name()) == 0) faulty_roles_.insert(role.name());
      first_role_.emplace(role.name(), k);
      // The index that does not apply is -1, which is how load_situations() tells a meta-role's
      // problem from a situation's.
      for (std::string& message : found) problems.push_back({k, -1, std::move(message)});
    }
    for (int k = 0; k < data.situations_size(); ++k) {
      std::vector<std::string> found;
      check_situation(data.situations(k), found);
      for (std::string& message : found) problems.push_back({-1, k, std::move(message)});
    }
  }

 private:
  // One use of a binding: known, not the query that fails in play, with
  // parameter texts that its call can read.
  const bind::Binding* check_use(const proto::ConcreteEngineBinding& use, const std::string& where,
                                 std::vector<std::string>& out) {
    // Null is returned for an unknown name alone. A known binding comes back even when its
    // parameters are at fault, so that the caller can go on to check its kind and return type.
    const bind::Binding* binding = catalogue_.find_binding(use.name());
    if (!binding) {
      out.push_back(where + ": unknown binding " + quoted(use.name()));
      return nullptr;
    }
    const std::string at = where + " (" + use.name() + ")";
    if (use.name() == "EnemyGetBall")
      out.push_back(at + ": EnemyGetBall fails while the match is playing");
    const std::size_t given = static_cast<std::size_t>(use.parameters_size());
    if (given < binding->min_parameters() || given > binding->max_parameters()) {
      out.push_back(at + ": takes " + std::to_string(binding->min_parameters()) + " to " +
                    std::to_string(binding->max_parameters()) + " parameters, " +
                    std::to_string(given) + " given");
      // Leaves before the loop below, which pairs each text with the parameter of the same index
      // and would run past the list if too many were given.
      return binding;
    }
    for (std::size_t p = 0; p < given; ++p) {
      const bind::BindingParameter& parameter = binding->get_parameters()[p];
      const std::string error = bind::check_param_text(parameter.text, use.parameters(p));
      if (!error.empty()) out.push_back(at + ": parameter " + parameter.name + " " + error);
    }
    return binding;
  }

  void check_condition(const proto::Condition& condition, const std::string& where,
                       bool of_situation, std::vector<std::string>& out) {
    if (!condition.has_first_binding()) {
      out.push_back(where + ": no binding");
      return;
    }
    const bind::Binding* binding = check_use(condition.first_binding(), where, out);
    // Without a binding there is no return type to check the value against.
    if (!binding) return;
    const std::string at = where + " (" + binding->get_name() + ")";
    if (binding->is_order()) {
      out.push_back(at + ": an order cannot be a condition");
      return;
    }
    // nSituation::evaluate() sets the agent to null before testing its conditions, so a query
    // about a player would have nobody to ask about. A meta-role's conditions are tested with an
    // agent set and may use such queries.
    if (of_situation && binding->get_needed_context() == bind::BC_AGENT)
      out.push_back(at + ": asks about a player, which a situation condition has not got");
    if (condition.has_second_binding())
      out.push_back(at + ": compares with a second binding (" + condition.second_binding().name() +
                    "), which cannot be evaluated");
    const int type = binding->get_return_type();
    // With no value to compare, a bool query can stand alone as the condition; an int or real one
    // cannot. The operator is not looked at in this case.
    if (condition.value().empty()) {
      if (type != bind::VT_BOOL)
        out.push_back(at + ": returns " + return_type_to_string(type) +
                      " and needs a value to compare with");
      return;
    }
    const int op = condition.op();
    // The range test relies on LESSER and NOTEQUAL being the lowest and highest operators in the
    // proto enum; a new operator outside them would be reported here.
    if (op < proto::Condition::LESSER || op > proto::Condition::NOTEQUAL) {
      out.push_back(at + ": compares with " + quoted(condition.value()) + " without an operator");
      return;
    }
    float number = 0.0f;
    long whole = 0;
    switch (type) {
      case bind::VT_BOOL:
        if (op != proto::Condition::EQUAL && op != proto::Condition::NOTEQUAL)
          out.push_back(at + ": bool values compare only by == and <>");
        // The text has to match exactly: "True" or "1" is reported.
        if (condition.value() != "true" && condition.value() != "false")
          out.push_back(at + ": the value " + quoted(condition.value()) +
                        " is neither true nor false");
        break;
      case bind::VT_INT:
        if (!bind::parse_whole(condition.value(), whole))
          out.push_back(at + ": the value " + quoted(condition.value()) + " is no whole number");
        break;
      case bind::VT_REAL:
        if (!bind::parse_number(condition.value(), number))
          out.push_back(at + ": the value " + quoted(condition.value()) + " is no number");
        break;
      default:
        out.push_back(at + ": returns nothing to compare");
    }
  }

  void check_situation(const proto::nSituation& situation, std::vector<std::string>& out) {
    const std::string where = "situation " + quoted(situation.name());
    for (int c = 0; c < situation.conditions_size(); ++c)
      check_condition(situation.conditions(c), where + ", condition " + std::to_string(c + 1), true,
                      out);

    // All keys are gathered before the moves are checked, so a chain or a pass may name any role
    // of the situation, whatever its position in the list.
    std::set<std::string> keys;
    for (const auto& role : situation.roles()) {
      const std::string key = role_key(role);
      const std::string at = where + ", role " + quoted(key);
      if (!keys.insert(key).second) out.push_back(at + ": the key is used by an earlier role");
      // A kept situation must not point to a dropped meta-role: nBoundRole::resolve_references()
      // raises when it finds no meta-role of the name. So a fault in a meta-role takes down the
      // situations that use it as well.
      if (first_role_.count(role.meta_role_name()) == 0)
        out.push_back(at + ": names no meta-role " + quoted(role.meta_role_name()));
      else if (faulty_roles_.count(role.meta_role_name()) != 0)
        out.push_back(at + ": its meta-role " + quoted(role.meta_role_name()) + " is at fault");
      check_place(role, at, out);
    }

    for (const auto& move : situation.moves()) {
      const std::string at_move = where + ", move " + quoted(move.name());
      // The isfinite test is needed beside the comparison because NaN < 0 is false and would pass.
      // A chance of 0 is allowed.
      if (!std::isfinite(move.chance()) || move.chance() < 0.0f)
        out.push_back(at_move + ": the chance is negative or no number");
      // Starts empty for each move: a role may have a chain in several moves, but only one within
      // a move.
      std::set<std::string> driven;
      for (const auto& chain : move.agent_orders()) {
        const std::string at = at_move + ", chain " + quoted(chain.bound_role_name());
        if (keys.count(chain.bound_role_name()) == 0)
          out.push_back(at + ": names no role of the situation");
        else if (!driven.insert(chain.bound_role_name()).second)
          out.push_back(at + ": the role already has a chain in this move");
        for (int o = 0; o < chain.orders_size(); ++o)
          check_order(chain.orders(o), chain.bound_role_name(), keys,
                      at + ", order " + std::to_string(o + 1), out);
      }
    }
  }

  void check_place(const proto::nSituation::nBoundRole& role, const std::string& at,
                   std::vector<std::string>& out) {
    const auto& position = role.position();
    switch (position.type()) {
      case proto::nSituation::nBoundRole::Position::T_ZONE:
        if (position.zone_ids_size() == 0) out.push_back(at + ": a zone role without zones");
        for (const std::string& text : position.zone_ids()) {
          long id = 0;
          // The text is parsed first, so has_zone() is asked only about an id that was really
          // read. One bad id among good ones is enough for a message, although nBoundRole itself
          // would skip a text that is no number.
          if (!bind::parse_whole(text, id) || !court_.has_zone(id))
            out.push_back(at + ": zone id " + quoted(text) + " names no zone of the court");
        }
        break;
      case proto::nSituation::nBoundRole::Position::T_CIRCLE: {
        const Ogre::Vector2 centre(position.playfield_position().x(),
                                   position.playfield_position().y());
        // nBoundRole::distance() wants the squared distance strictly below the squared tolerance,
        // so a radius of 0 would match nobody, not even a player on the centre.
        if (!std::isfinite(position.tolerance()) || position.tolerance() <= 0.0f)
          out.push_back(at + ": a circle role needs a radius above 0");
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !CourtZones::on_court(centre))
          out.push_back(at + ": the circle's centre is off the court");
        break;
      }
      // Matches the last line of nBoundRole::distance(), which answers -1 for a type that is
      // neither zones nor a circle.
      default:
        out.push_back(at + ": no place (neither zones nor a circle), it never binds");
    }
  }

  void check_order(const proto::ConcreteEngineBinding& order, const std::string& own_key,
                   const std::set<std::string>& keys, const std::string& where,
                   std::vector<std::string>& out) {
    // The list may already hold messages from earlier orders, so a new fault shows in its growth,
    // not in its being non-empty.
    const std::size_t before = out.size();
    const bind::Binding* binding = check_use(order, where, out);
    if (!binding) return;
    const std::string at = where + " (" + binding->get_name() + ")";
    if (!binding->is_order()) {
      out.push_back(at + ": a query cannot be an order");
      return;
    }
    if (out.size() != before) return;  // the parameters do not read
    if (binding->get_name() == "MoveTo") {
      float x = 0.0f, z = 0.0f;
      // The result needs no test here: the early return above has already turned away texts that
      // check_use() could not accept.
      bind::parse_point(order.parameters(0), x, z);
      const Ogre::Vector2 target(x, z);
      // One message per target: the goal area is tested only for a point on the court.
      if (!CourtZones::on_court(target))
        out.push_back(at + ": the target " + order.parameters(0) + " is off the court");
      else if (court_.in_goal_area(target))
        out.push_back(at + ": the target " + order.parameters(0) + " lies in a goal area");
    } else if (binding->get_name() == "PassBall") {
      const std::string& receiver = order.parameters(0);
      // Tested before the lookup because the role's own key is normally among the keys and would
      // pass as a valid receiver.
      if (receiver == own_key)
        out.push_back(at + ": passes to its own role " + quoted(receiver));
      else if (keys.count(receiver) == 0)
        out.push_back(at + ": the receiver " + quoted(receiver) +
                      " names no role of the situation");
    }
  }

  const bind::BindingManager& catalogue_;
  const CourtZones& court_;
  std::map<std::string, int> first_role_;  // meta-role name -> first index
  std::set<std::string> faulty_roles_;     // names whose first meta-role is at fault
};

// The distance from the attacked goal to the farthest point of the role's
// place (0 for a place the other checks reject).
float farthest_place_point(const proto::nSituation::nBoundRole& role, const CourtZones& court) {
  const auto& position = role.position();
  float farthest = 0.0f;
  if (position.type() == proto::nSituation::nBoundRole::Position::T_ZONE) {
    for (const std::string& text : position.zone_ids()) {
      long id = 0;
      // A role with several zones counts by its worst one, as the player may be bound in any of
      // them. Ids that do not read or name no zone are passed over, since check_place() reports
      // them.
      if (bind::parse_whole(text, id) && court.has_zone(id))
        farthest = std::max(farthest, court.farthest_from(static_cast<int>(id), ATTACKED_GOAL));
    }
  } else if (position.type() == proto::nSituation::nBoundRole::Position::T_CIRCLE) {
    const Ogre::Vector2 centre(position.playfield_position().x(),
                               position.playfield_position().y());
    // The farthest point of a circle lies on the line from the goal through the centre, one radius
    // beyond it: centre (0, 8) with tolerance 2 is 12 + 2 = 14 from the goal at (0, 20). A
    // negative tolerance counts as 0.
    farthest = centre.distance(ATTACKED_GOAL) + std::max(0.0f, position.tolerance());
  }
  return farthest;
}

// Every throw is taken inside the long-throw limit: after a run to a point
// well inside it (a jump throw: just inside it), or, without a run before
// it, from a place whose every point lies inside it.
void check_shooting_range(const proto::nSituation::nTacticalMove::OrderChain& chain,
                          const proto::nSituation::nBoundRole& role, const CourtZones& court,
                          const std::string& at, std::vector<std::string>& out) {
  // The latest MoveTo seen so far in the chain. Each throw is judged by the run before it, so a
  // MoveTo placed after a throw does not help that throw, and a run still counts when other orders
  // stand between it and the throw.
  const proto::ConcreteEngineBinding* run = nullptr;
  for (int o = 0; o < chain.orders_size(); ++o) {
    const proto::ConcreteEngineBinding& order = chain.orders(o);
    if (order.name() == "MoveTo" && order.parameters_size() > 0) run = &order;
    if (order.name() != "ThrowBall") continue;
    const std::string where = at + ", order " + std::to_string(o + 1) + " (ThrowBall)";
    if (run) {
      float x = 0.0f, z = 0.0f;
      bind::parse_point(run->parameters(0), x, z);
      long kind = 0;
      // A throw with no parameter, or one that does not read as a whole number, is no jump throw
      // here and gets the wider margin.
      const bool jump = order.parameters_size() > 0 &&
                        bind::parse_whole(order.parameters(0), kind) &&
                        kind == tThrowParameter::KIND_JUMP;
      const float margin = jump ? JUMP_RUN_MARGIN : RUN_MARGIN;
      // With a limit of 12 m, say, a jump throw's run has to end less than 11.5 m from the goal
      // and another throw's less than 10.5 m; ending exactly at that distance is already too far.
      if (Ogre::Vector2(x, z).distance(ATTACKED_GOAL) >= LONG_THROW_LIMIT - margin)
        out.push_back(where + ": the run before it ends at " + run->parameters(0) +
                      ", too far from the goal for a throw");
    } else if (farthest_place_point(role, court) >= LONG_THROW_LIMIT) {
      out.push_back(where +
                    ": without a run first, the shooter may stand beyond the long-throw limit");
    }
  }
}

}  // namespace

// Uses a fresh Checker for each call, so no names carry over from other data. Problems of
// meta-roles come before those of situations, each group in data order.
std::vector<tDataProblem> validate_situations(const proto::nDataModel& data,
                                              const bind::BindingManager& catalogue,
                                              const CourtZones& court) {
  std::vector<tDataProblem> problems;
  Checker(catalogue, court).check(data, problems);
  return problems;
}

// Reports on situations only, so meta_role is -1 in each problem. load_situations() does not call
// this, so a far shot does not drop a situation there.
std::vector<tDataProblem> find_far_shots(const proto::nDataModel& data, const CourtZones& court) {
  std::vector<tDataProblem> problems;
  for (int k = 0; k < data.situations_size(); ++k) {
    const proto::nSituation& situation = data.situations(k);
    std::map<std::string, const proto::nSituation::nBoundRole*> roles;
    // The pointers refer into `data`, which stays unchanged during the call. For a repeated key
    // emplace keeps the first role.
    for (const auto& role : situation.roles()) roles.emplace(role_key(role), &role);
    for (const auto& move : situation.moves()) {
      for (const auto& chain : move.agent_orders()) {
        auto role = roles.find(chain.bound_role_name());
        // validate_situations() reports a chain whose role is unknown; without the role there is
        // no place to measure from.
        if (role == roles.end()) continue;
        std::vector<std::string> found;
        check_shooting_range(chain, *role->second, court,
                             "situation " + quoted(situation.name()) + ", move " +
                                 quoted(move.name()) + ", chain " + quoted(chain.bound_role_name()),
                             found);
        for (std::string& message : found) problems.push_back({-1, k, std::move(message)});
      }
    }
  }
  return problems;
}

// The result is set here only for damaged or partly dropped data; otherwise it keeps the default
// of tSituationLoad. On the damaged paths load.data stays empty, so callers can use it without
// asking for the result first.
tSituationLoad load_situations(const std::string& bytes, const bind::BindingManager& catalogue,
                               const CourtZones& court, const std::string& source_name) {
  tSituationLoad load;
  proto::nDataModel parsed;
  // The partial parse accepts a message whose required fields are missing, where the plain one
  // would reject the whole file for it. False therefore means that the bytes themselves do not
  // decode.
  if (!parsed.ParsePartialFromString(bytes)) {
    load.result = SDL_DAMAGED;
    g_log << "Tactical data " << source_name << " is damaged; the teams play without tactical moves"
          << qapf::logging::error;
    return load;
  }
  if (parsed.situations_size() == 0) {
    // An empty file parses: with no tactical moves nobody would shoot.
    load.result = SDL_DAMAGED;
    g_log << "Tactical data " << source_name
          << " has no situations; the teams play without tactical moves" << qapf::logging::error;
    return load;
  }
  load.problems = validate_situations(parsed, catalogue, court);
  // Sets, because one entry can have several problems: a situation with four messages is dropped
  // once and counted once in the log below.
  std::set<int> bad_roles, bad_situations;
  for (const tDataProblem& problem : load.problems) {
    g_log << "Tactical data " << source_name << ": " << problem.message << qapf::logging::error;
    if (problem.meta_role >= 0) bad_roles.insert(problem.meta_role);
    if (problem.situation >= 0) bad_situations.insert(problem.situation);
  }
  // Kept entries move up: if meta-role 1 of 0, 1, 2 is bad, the old 2 becomes 1 in load.data. The
  // indices in load.problems go on referring to the file as parsed, not to load.data.
  for (int k = 0; k < parsed.roles_size(); ++k)
    if (bad_roles.count(k) == 0) *load.data.add_roles() = parsed.roles(k);
  for (int k = 0; k < parsed.situations_size(); ++k)
    if (bad_situations.count(k) == 0) *load.data.add_situations() = parsed.situations(k);
  // Partial also covers the case where every situation was dropped, so this result does not
  // promise that load.data has any left.
  if (!load.problems.empty()) {
    load.result = SDL_PARTIAL;
    g_log << "Tactical data " << source_name << ": dropped " << bad_roles.size()
          << " meta-roles and " << bad_situations.size() << " situations" << qapf::logging::error;
  }
  return load;
}

tSituationLoad load_situation_file(const std::string& path, const bind::BindingManager& catalogue,
                                   const CourtZones& court) {
  // Binary mode keeps the serialized bytes as they are; text mode may translate line ends on some
  // platforms and spoil them.
  std::ifstream in(path, std::ios::binary);
  // A file that exists but cannot be opened counts as missing too.
  if (!in) {
    tSituationLoad load;
    load.result = SDL_MISSING;
    g_log << "Tactical data " << path << " is missing; the teams play without tactical moves"
          << qapf::logging::error;
    return load;
  }
  // The extra parentheses round the first argument keep this from being read as the declaration of
  // a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return load_situations(bytes, catalogue, court, path);
}

// Passes on the data alone: a missing or damaged file shows to the caller as an empty model, with
// the reason in the log. A null catalogue means that one is built for this call.
proto::nDataModel load_match_situations(const std::string& situation_file,
                                        const std::string& layout_file,
                                        const bind::BindingManager* catalogue) {
  // Declared outside the branch so that a catalogue built here lives until the load below has
  // finished with it.
  std::unique_ptr<bind::BindingManager> own;
  if (!catalogue) {
    own = std::make_unique<bind::BindingManager>();
    catalogue = own.get();
  }
  const CourtZones court(Field::read_layout(layout_file));
  return load_situation_file(situation_file, *catalogue, court).data;
}

}  // namespace ai
}  // namespace ov
