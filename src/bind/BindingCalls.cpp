/*
 * Turns a binding's parameter texts into typed values and supplies the function that runs behind
 * its name. read_params fills a tParams according to the declared kind of each parameter;
 * find_call picks the function from a table, and that function works on the tParams together with
 * the Context. Queries answer from the match, team and agent, while MoveTo, PassBall and ThrowBall
 * act on the agent and return true even when nothing was done. The match, team and agent of a
 * Context may each be null, so they are tested before use.
 */
#include "bind/BindingCalls.h"

#include "bind/Binding.h"
#include "bind/ParamText.h"
#include "common/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ov {
namespace bind {

tParams read_params(const Binding& binding, const std::vector<std::string>& texts) {
  tParams params;
  params.texts = texts;
  // Switches and numbers are counted separately, so a parameter's slot depends only on those of
  // its own kind declared before it.
  std::size_t flag = 0, number = 0;
  // Defaults of the switches: IAmNextToBall counts only its own team and
  // only computer players unless told otherwise.
  if (binding.get_name() == "IAmNextToBall") params.flags[0] = params.flags[2] = true;
  const auto& declared = binding.get_parameters();
  for (std::size_t k = 0; k < declared.size(); ++k) {
    // A missing text is treated as empty. Surplus texts stay in params.texts but are not parsed.
    const std::string text = k < texts.size() ? texts[k] : std::string();
    switch (declared[k].text) {
      case PT_BOOL_WORD:
        // Any other word keeps the default yet still uses up the slot, so later switches keep
        // their index. A fifth switch is ignored.
        if (flag < 4) {
          if (text == "WAHR") params.flags[flag] = true;
          if (text == "FALSCH") params.flags[flag] = false;
          ++flag;
        }
        break;
      case PT_NUMBER:
      case PT_NUMBER_OPT:
        // The index advances even if the text does not parse: with an empty first number, the
        // second still lands in numbers[1].
        if (number < 2) parse_number(text, params.numbers[number++]);
        break;
      case PT_POINT: {
        float x = 0.0f, y = 0.0f;
        if (parse_point(text, x, y)) params.point = Ogre::Vector2(x, y);
        break;
      }
      case PT_MOVEKIND:
        // Subtracting '0' turns the digit into its value, so "4" gives 4. Any other text, "3"
        // included, leaves the default kind.
        if (text == "1" || text == "2" || text == "4") params.movement_kind = text[0] - '0';
        break;
      case PT_INT:
      case PT_THROWKIND: {
        long whole = 0;
        // There is one slot for whole numbers, so the last text that parses wins.
        if (parse_whole(text, whole)) params.whole = static_cast<int>(whole);
        break;
      }
      case PT_ROLE_KEY:
      case PT_ANY:
        // There is one slot here too: the last such parameter sets key, even with an empty text.
        params.key = text;
        break;
    }
  }
  return params;
}

namespace {

tBindingValue yes(bool b) {
  return tBindingValue(b);
}

bool state_is(const Context& c, int id) {
  return c.match && c.match->get_state_id() == id;
}

bool set_piece_state(const Context& c) {
  // Without a match the state reads as 0, which is none of the three. A true result therefore
  // proves that c.match is set, and callers dereference it on that ground.
  const int s = c.match ? c.match->get_state_id() : 0;
  return s == 2 || s == 3 || s == 4;
}

tBindingValue i_am_next_to_ball(Context& c, const tParams& p) {
  if (!c.team || !c.match || !c.agent) return yes(false);
  const bool only_own = p.flags[0], keeper = p.flags[1], only_ai = p.flags[2];
  std::vector<ITacticalPlayer*> list = c.team->get_field_players();
  if (keeper && c.team->get_keeper()) list.push_back(c.team->get_keeper());
  if (!only_own && c.team->get_enemy()) {
    const auto enemies = c.team->get_enemy()->get_field_players();
    list.insert(list.end(), enemies.begin(), enemies.end());
    if (keeper && c.team->get_enemy()->get_keeper())
      list.push_back(c.team->get_enemy()->get_keeper());
  }
  // This also drops the agent himself if a human controls him, and the answer is then false.
  if (only_ai)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const ITacticalPlayer* q) { return q->is_human_controlled(); }),
               list.end());
  const Ogre::Vector3 ball = c.match->get_ball_position();
  const ITacticalPlayer* nearest = nullptr;
  float best = 0.0f;
  for (const ITacticalPlayer* q : list) {
    // Squared distances rank players as true distances do. The strict comparison keeps the earlier
    // entry on a tie, so a team-mate wins over an equally near opponent.
    const float d = q->get_position().squaredDistance(ball);
    if (!nearest || d < best) {
      nearest = q;
      best = d;
    }
  }
  // An empty list leaves nearest null, which cannot equal the agent checked above.
  return yes(nearest == c.agent);
}

tBindingValue ball_in_goal_area(Context& c, const tParams& p) {
  if (!c.match) return yes(false);
  const Ogre::Vector3 ball = c.match->get_ball_position();
  const bool mirrored = c.team && c.team->get_play_direction();
  // The court plane is x and z; the ball's height is dropped.
  const Ogre::Vector2 point = to_court(Ogre::Vector2(ball.x, ball.z), mirrored);
  // A ball in the area still gives false while a team owns it.
  return yes(c.match->is_in_goal_area(p.flags[0] ? 2 : 0, point) && !c.match->get_ball_owner());
}

tBindingValue enemy_get_ball(Context& c, const tParams&) {
  // Outside a set piece this raises, whereas WeGetBall answers false. The test also guards c.match
  // below.
  if (!set_piece_state(c))
    raise_invalid_state(__LINE__, __FILE__, "EnemyGetBall::call is unstable", "");
  return yes(c.team && c.match->get_standard_situation_team() == c.team->get_enemy());
}

tBindingValue move_to(Context& c, const tParams& p) {
  if (c.agent) {
    // The direction comes from the agent's own team, not from c.team as in ball_in_goal_area.
    const bool mirrored = c.agent->get_team() && c.agent->get_team()->get_play_direction();
    c.agent->move_to(to_court(p.point, mirrored), p.movement_kind);
  }
  return yes(true);
}

tBindingValue pass_ball(Context& c, const tParams& p) {
  // Only the player holding the ball can pass; for anyone else the order does nothing.
  if (!c.agent || !c.match || c.match->get_ball_holder() != c.agent) return yes(true);
  ITacticalPlayer* receiver = c.situation ? c.situation->find_bound_player(p.key) : nullptr;
  ITacticalTeam* team = c.agent->get_team();
  // With no bound receiver, or the agent himself bound, the team chooses the partner, and his lane
  // is not tested here.
  if (!receiver || receiver == c.agent) {
    receiver = team ? team->get_best_pass_partner(true) : nullptr;
  } else if (team && !team->is_pass_lane_open(*c.agent, *receiver)) {
    // An opponent stands in the way: a team-mate with a free way gets it
    // (the move, without orders for him, then ends); with nobody free the
    // pass is not played, its order fails and the move ends with the ball
    // in the hand.
    ITacticalPlayer* free = team->get_best_pass_partner(false);
    if (!free || free == c.agent || !team->is_pass_lane_open(*c.agent, *free)) return yes(true);
    receiver = free;
  }
  // The team's choice above may be null or the agent, so it is checked before the pass starts.
  if (receiver && receiver != c.agent) c.agent->start_pass(receiver);
  return yes(true);
}

tBindingValue throw_ball(Context& c, const tParams& p) {
  if (c.agent) c.agent->start_throw(p.whole);
  return yes(true);
}

const std::map<std::string, tCall>& calls() {
  // Built on the first lookup, so it is ready even for a Binding constructed during static
  // initialisation.
  static const std::map<std::string, tCall> table = {
      {"IsInPlayingState", [](Context& c, const tParams&) { return yes(state_is(c, 1)); }},
      {"IsInThrowinState", [](Context& c, const tParams&) { return yes(state_is(c, 3)); }},
      {"IsInDroppingState", [](Context& c, const tParams&) { return yes(state_is(c, 4)); }},
      {"IsInKickoffState", [](Context& c, const tParams&) { return yes(state_is(c, 2)); }},
      {"IsInGotoFieldState", [](Context& c, const tParams&) { return yes(state_is(c, 6)); }},
      {"IsInLeaveFieldState", [](Context& c, const tParams&) { return yes(state_is(c, 5)); }},
      {"MyTeamHasBall",
       [](Context& c, const tParams&) {
         return yes(c.match && c.team && c.match->get_ball_owner() == c.team);
       }},
      {"EnemyTeamHasBall",
       [](Context& c, const tParams&) {
         // The owner is tested first so that a ball without an owner does not match a missing
         // enemy team.
         return yes(c.match && c.team && c.match->get_ball_owner() &&
                    c.match->get_ball_owner() == c.team->get_enemy());
       }},
      {"TeamIsAttacking",
       [](Context& c, const tParams&) { return yes(c.team && c.team->is_attacking()); }},
      {"TeamIsDefending",
       [](Context& c, const tParams&) { return yes(c.team && c.team->is_defending()); }},
      {"WeGetBall",
       [](Context& c, const tParams&) {
         // set_piece_state must come first, because it ensures that c.match is set for the call
         // after it.
         return yes(set_piece_state(c) && c.team &&
                    c.match->get_standard_situation_team() == c.team);
       }},
      {"EnemyGetBall", enemy_get_ball},
      {"TeamWithHumanPlayers",
       [](Context& c, const tParams&) { return yes(c.team && c.team->has_human_players()); }},
      {"TimeToPlay",
       [](Context& c, const tParams&) {
         const float t = c.match ? c.match->get_remaining_time() : 0.0f;
         // Fractions are cut towards zero, so 59.9 gives 59, and the cast makes the answer an int
         // rather than a float.
         return tBindingValue(static_cast<int>(std::trunc(t)));
       }},
      {"GetPassivePlayTimer",
       [](Context& c, const tParams&) {
         return tBindingValue(c.match ? c.match->get_passive_time() : 0.0f);
       }},
      {"IHaveTheBall",
       [](Context& c, const tParams&) {
         return yes(c.match && c.agent && c.match->get_ball_holder() == c.agent);
       }},
      {"IAmNextToBall", i_am_next_to_ball},
      {"IAmOnMyPosition",
       [](Context& c, const tParams&) { return yes(c.agent && c.agent->is_on_position()); }},
      {"IAmFieldPlayer",
       [](Context& c, const tParams&) { return yes(c.agent && c.agent->is_field_player()); }},
      {"IAmKeeper",
       [](Context& c, const tParams&) { return yes(c.agent && c.agent->is_keeper()); }},
      {"IAmOnSubBench",
       [](Context& c, const tParams&) { return yes(c.agent && c.agent->is_substitute()); }},
      {"IAmControlledByHuman",
       [](Context& c, const tParams&) { return yes(c.agent && c.agent->is_human_controlled()); }},
      {"IAmNearestToEnemyGoal",
       [](Context& c, const tParams&) {
         return yes(c.agent && c.team && c.team->nearest_to_enemy_goal(*c.agent));
       }},
      {"IAmPivot", [](Context& c, const tParams&) { return yes(c.agent && c.agent->is_pivot()); }},
      {"IsGoodPassPartnerAviable",
       [](Context& c, const tParams&) {
         const ITacticalPlayer* partner = c.team ? c.team->get_best_pass_partner(false) : nullptr;
         // The agent himself does not count as a partner.
         return yes(partner && partner != c.agent);
       }},
      {"IsInMyTeam",
       [](Context& c, const tParams&) {
         return yes(c.agent && c.team && c.agent->get_team() == c.team);
       }},
      {"BallInGoalArea", ball_in_goal_area},
      {"MoveTo", move_to},
      {"PassBall", pass_ball},
      {"ThrowBall", throw_ball},
      {"Wait", [](Context&, const tParams&) { return yes(true); }},
  };
  return table;
}

}  // namespace

tCall find_call(const std::string& name) {
  const auto found = calls().find(name);
  // An unknown name gives null, which Binding::call checks before calling.
  return found == calls().end() ? nullptr : found->second;
}

}  // namespace bind
}  // namespace ov
