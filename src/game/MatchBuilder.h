#pragma once
// Builds a complete match game from one plan: both nations from the staged
// team database with their default line-ups, the computer's players, the
// animated bodies, the scripts, the seed and the rules' options. The
// headless match program, the tests, the benchmarks and the game's loading
// screen build their matches here. Runs from the staged game folder, with
// OgreMain started and the model classes registered.

#include "engine/ScriptHost.h"
#include "game/SandboxGame.h"
#include "match/MatchSetup.h"

#include <qapf/SmartPtr.h>

#include <memory>
#include <string>
#include <vector>

namespace proto {
class Formation;
}

namespace ov {

namespace db {
class TeamDatabase;
}

namespace sb {

struct tMatchPlan {
  // Country codes of the team database.
  std::string home = "GER";
  std::string visitor = "FRA";
  // Both teams' defence formation preset.
  std::string defence = "6:0";
  unsigned seed = 5489;
  std::int32_t half_time_length = DEFAULT_HALF_TIME_LENGTH;  // real seconds
  std::int32_t difficulty = DEFAULT_DIFFICULTY;              // 0 to 4
  std::int32_t overtime_mode = OM_7M;
  float passive_play_time = DEFAULT_PASSIVE_PLAY_TIME;
  bool passive_play = true;
  bool violations = false;
  std::int32_t playfield_colour = 0;
  // How fast the players tire, and forced goal failures.
  tMatchTunables tunables;
  // Which shirts the sides wear and who plays them (empty: the computer).
  bool home_first_shirt = true;
  bool visitor_first_shirt = true;
  std::vector<tControllerEntry> home_controllers;
  std::vector<tControllerEntry> visitor_controllers;
  // The computer plays both teams: the AI's agents, team AI and match goals
  // (unless the services bring their own). Without: agents that never act.
  bool ai = true;
  // The staged motion data drives the players' bodies (unless the services
  // bring other data). Without: the players glide.
  bool animated = true;
  // The players' bodies deflect the free ball.
  bool bodies = true;
  // The game's interpreter; empty: no scripts. With one the game runs the
  // staged scripts of "media/scripts/".
  ScriptHostFactory scripts;
  // What the application adds (view space, human controls, controllers,
  // the seven-metre clips); agents given here replace the computer's.
  tMatchServices services;
};

// The staged motion data, read on first use and kept for the process: it
// never changes while a game runs.
const movement::tMovementParametrics& staged_motion_data();

// The last preset of the list by that name, or for `attack` the last attack
// preset; null when there is none.
const proto::Formation* find_formation(const proto::FormationList& list, const std::string& name,
                                       bool attack);

class MatchBuilder {
 public:
  // Reads "data/teams.db" and "data/formations.for".
  MatchBuilder();
  ~MatchBuilder();
  MatchBuilder(const MatchBuilder&) = delete;
  MatchBuilder& operator=(const MatchBuilder&) = delete;

  // The match set-up of the plan, without the services the builder adds. A
  // country code the database lacks raises std::runtime_error.
  tMatchSetup make_setup(const tMatchPlan& plan) const;
  // The initialised match game of the plan at 30 ticks per second. The
  // game owns the computer's players it was given; the builder must
  // outlive it (the teams' entries are the builder's).
  qapf::SmartPtr<SandboxGame> build(const tMatchPlan& plan) const;
  // The same from a set-up made elsewhere (the application's, services
  // included); of the plan only the seed, the computer players, the bodies,
  // the motion data and the scripts count.
  qapf::SmartPtr<SandboxGame> build(const tMatchSetup& setup, const tMatchPlan& plan) const;

  // The default line-up of the team with both formation presets; an unknown
  // preset raises std::runtime_error, which names "data/formations.for" when
  // that file is missing or damaged.
  MetaTeamFormation make_line_up(const db::TeamEntry& team, const std::string& defence) const;
  const db::TeamDatabase& get_database() const { return *database_; }
  const proto::FormationList& get_formations() const { return *formations_; }

 private:
  std::unique_ptr<db::TeamDatabase> database_;
  std::unique_ptr<proto::FormationList> formations_;
  int formations_read_ = 0;  // the eDataFileResult of reading the presets
};

}  // namespace sb
}  // namespace ov
