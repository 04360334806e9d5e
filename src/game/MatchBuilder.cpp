/*
 * Turns a match plan into an initialised SandboxGame in two stages. make_setup resolves the team
 * codes and formation presets into a tMatchSetup, and build copies that into a new game, adds
 * motion data, agents and scripts, and then initialises it. The database and the presets are read
 * once in the constructor and shared by the matches built, whose set-ups point into them.
 */
#include "game/MatchBuilder.h"

#include "ai/AgentFactory.h"
#include "ai/MatchAgentsAI.h"
#include "ai/SituationData.h"
#include "data/DataFile.h"
#include "data/FormationGenerator.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "movement/MovementParametrics.h"
#include "player/PlayerBallCollisionModel.h"

#include "protofileformats.pb.h"

#include <filesystem>
#include <map>
#include <stdexcept>

namespace ov {
namespace sb {

namespace {

constexpr float TICKS_PER_SECOND = 30.0f;

}  // namespace

// It holds OGRE's skeleton, so it is never destroyed: at exit OgreMain may
// already be gone.
const movement::tMovementParametrics& staged_motion_data() {
  // release() gives up ownership on purpose, so no destructor runs at exit. The static is filled
  // on the first call only.
  static const movement::tMovementParametrics* const data =
      movement::load_movement_parametrics().release();
  return *data;
}

const proto::Formation* find_formation(const proto::FormationList& list, const std::string& name,
                                       bool attack) {
  // The loop has no early exit, so a later match replaces an earlier one. With `attack` set the
  // name is ignored. The result points into `list` and is valid only as long as that list is
  // unchanged.
  const proto::Formation* found = nullptr;
  for (const proto::Formation& f : list.formations())
    if (attack ? f.typ() == proto::Formation::FT_ATTACK : f.name() == name) found = &f;
  return found;
}

MatchBuilder::MatchBuilder()
    : database_(std::make_unique<db::TeamDatabase>("data/teams.db")),
      formations_(std::make_unique<proto::FormationList>()) {
  // A failed read does not raise here; the result is kept so that make_line_up can name the cause.
  formations_read_ = read_data_file("data/formations.for", *formations_);
}

// Defined here because the header only declares the database type that a unique_ptr deletes.
MatchBuilder::~MatchBuilder() = default;

MetaTeamFormation MatchBuilder::make_line_up(const db::TeamEntry& team,
                                             const std::string& defence) const {
  const proto::Formation* attack = find_formation(*formations_, "", true);
  const proto::Formation* guard = find_formation(*formations_, defence, false);
  if (!attack || !guard) {
    // Without the presets no match can be set up: say which file failed.
    std::string reason = "no formation preset " + defence;
    if (formations_read_ == DFR_MISSING)
      reason = "data/formations.for is missing (" + reason + ")";
    else if (formations_read_ != DFR_OK)
      reason = "data/formations.for is damaged (" + reason + ")";
    throw std::runtime_error(reason);
  }
  MetaTeamFormation line_up;
  MetaTeamFormation::apply_formation(line_up.attack_slots, *attack);
  MetaTeamFormation::apply_formation(line_up.defence_slots, *guard);
  line_up.attack_formation_name = attack->name();
  line_up.defence_formation_name = defence;
  // Runs after both slot sets are filled from the presets. The callback returns 0 at each call, so
  // it brings no variation between builds.
  FormationGenerator(team, 1, [] { return 0; }).generate_default_formation(line_up);
  return line_up;
}

tMatchSetup MatchBuilder::make_setup(const tMatchPlan& plan) const {
  const auto side = [&](const std::string& code) {
    db::TeamEntry* entry = database_->get_team(code);
    if (!entry) throw std::runtime_error("no team " + code + " in data/teams.db");
    tTeamSetup team;
    team.team_entry = entry;
    team.line_up = make_line_up(*entry, plan.defence);
    return team;
  };
  tMatchSetup setup;
  setup.half_time_length = plan.half_time_length;
  setup.home = side(plan.home);
  setup.visitor = side(plan.visitor);
  // The shirts and controllers are set after side() has returned, because its result replaces the
  // whole team set-up.
  setup.home.kit_flag = plan.home_first_shirt;
  setup.visitor.kit_flag = plan.visitor_first_shirt;
  setup.home.controllers = plan.home_controllers;
  setup.visitor.controllers = plan.visitor_controllers;
  setup.violations = plan.violations;
  setup.stadium_parameter = plan.playfield_colour;
  setup.services = plan.services;
  setup.passive_play_time = plan.passive_play_time;
  setup.passive_play = plan.passive_play;
  setup.overtime_mode = plan.overtime_mode;
  setup.difficulty = plan.difficulty;
  setup.tunables = plan.tunables;
  // A raw pointer to the builder's own list, one more reason the builder must outlive the game.
  setup.formation_list = formations_.get();
  if (!setup.situation_file.empty())
    setup.situations = std::make_shared<const proto::nDataModel>(ai::load_match_situations(
        setup.situation_file, setup.layout_file, setup.binding_catalogue));
  return setup;
}

qapf::SmartPtr<SandboxGame> MatchBuilder::build(const tMatchPlan& plan) const {
  return build(make_setup(plan), plan);
}

qapf::SmartPtr<SandboxGame> MatchBuilder::build(const tMatchSetup& setup,
                                                const tMatchPlan& plan) const {
  qapf::SmartPtr<SandboxGame> game(new SandboxGame());
  game->set_seconds_per_tick(1.0f / TICKS_PER_SECOND);
  game->match_setup = setup;
  // Only the game's copy of the set-up is changed, not the caller's, and motion data already
  // supplied by the services is kept.
  if (plan.animated && !game->match_setup.services.motion_parameters)
    game->match_setup.services.motion_parameters = &staged_motion_data();
  if (plan.ai)
    game->own_agents(std::make_unique<ai::AgentFactory>(), std::make_unique<ai::MatchAgentsAI>());
  // Parameters travel as text, so the default seed arrives as "5489".
  std::map<std::string, std::string> parameters = {{"seed", std::to_string(plan.seed)}};
  if (plan.scripts) {
    game->set_script_host_factory(plan.scripts);
    parameters["working_dir"] = std::filesystem::current_path().string() + "/";
    parameters["scripts_folder"] = "media/scripts/";
  }
  // The tick length, set-up, agents and script factory are all handed over before this call, so
  // that initialisation can use them.
  game->initialize(parameters);
  // Follows initialize, since the contact model is fetched from the initialised game. Detaching it
  // is how a plan without bodies is carried out.
  if (!plan.bodies) game->get_player_ball_collision_model()->detach();
  return game;
}

}  // namespace sb
}  // namespace ov
