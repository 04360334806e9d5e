// Replays of a real match: a match driven only by recorded commands and the
// match's own rules goes through open play, goals and kick-offs, a goal
// throw, a throw-in, fouls with a free throw, a warning, a time penalty and
// a seven-metre throw. Played back from the start and after seeks to any
// tick it repeats the live match exactly, every stored snapshot checks out,
// and the end state is the live one. A damaged match record is refused.

#include "LogCapture.h"
#include "MatchScene.h"

#include "common/Exceptions.h"
#include "engine/GameCommand.h"
#include "engine/Snapshot.h"
#include "engine/StoredReplay.h"
#include "match/ModelClasses.h"
#include "movement/MovementMachine.h"

#include <OgreException.h>
#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>
#include <qapf/LogRecord.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vtest {
namespace {

using ov::PlayerModel;
using ov::TeamModel;

// What the people at the controls do in this match, as commands on a
// player: take the ball at a spot, let it go at a point, step aside, foul
// another player.
class DirectorCommand : public ov::GameCommand {
 public:
  enum eKind : std::int32_t { DC_TAKE = 0, DC_RELEASE = 1, DC_PLACE = 2, DC_FOUL = 3 };

  DirectorCommand() = default;
  DirectorCommand(PlayerModel* player, eKind kind) : GameCommand(player, 0.0f), kind(kind) {}

  void serialize(qapf::tArchive& archive) override {
    GameCommand::serialize(archive);
    archive.write<std::int32_t>(kind);
    for (float f : {point.x, point.y, point.z, speed}) archive.write<float>(f);
    archive.write<std::int32_t>(other);
    archive.write<std::uint8_t>(seven_meter ? 1 : 0);
    archive.write<std::int32_t>(foul_kind);
  }
  bool deserialize(qapf::tArchive& archive) override {
    if (!GameCommand::deserialize(archive)) return false;
    kind = static_cast<eKind>(archive.read<std::int32_t>());
    for (float* f : {&point.x, &point.y, &point.z, &speed}) *f = archive.read<float>();
    other = archive.read<std::int32_t>();
    seven_meter = archive.read<std::uint8_t>() != 0;
    foul_kind = archive.read<std::int32_t>();
    return true;
  }
  void Dispatch(ov::Model* model) override {
    auto* player = dynamic_cast<PlayerModel*>(model);
    ov::BasicGame* game = player ? player->get_game() : nullptr;
    ov::MatchModel* match = game ? game->get_match_model() : nullptr;
    if (!match) return;
    ov::BallModel& ball = *match->get_ball();
    switch (kind) {
      case DC_TAKE:
        player->set_position(Ogre::Vector3(point.x, 0.0f, point.z));
        ball.set_ball_holder(player);
        break;
      case DC_RELEASE:
        if (ball.get_ball_holder() == player) {
          ov::tThrowToParameter p;
          p.target = point;
          p.velocity = speed;
          p.thrower = player;
          ball.throw_to(p, false);
        }
        break;
      case DC_PLACE:
        player->set_position(point);
        break;
      case DC_FOUL:
        if (auto* fouled = dynamic_cast<PlayerModel*>(player->get_environment()->get_model(other)))
          match->on_foul({seven_meter, player, fouled, foul_kind});
        break;
    }
  }

  eKind kind = DC_TAKE;
  Ogre::Vector3 point = Ogre::Vector3::ZERO;
  float speed = 0.0f;
  std::int32_t other = -1;
  bool seven_meter = false;
  std::int32_t foul_kind = 0;
};

void register_director_command() {
  ov::register_model_classes();
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  if (registry.get_command_class_id(typeid(DirectorCommand)) == 0)
    registry.register_command<DirectorCommand>(".?AVDirectorCommand@vtest@@");
}

// The events of open play, in order; the next comes when play is open again.
enum eEvent {
  EV_HOME_SCORES,
  EV_VISITOR_SHOOTS_WIDE,
  EV_HOME_THROWS_OUT,
  EV_FOUL_FREE_THROW,   // the offender is warned
  EV_FOUL_SEVEN_METRE,  // the same offender: a time penalty
  EV_VISITOR_SCORES,
  EV_DONE,
};

// Decides between ticks from what it sees, as a person would, and acts
// only through commands.
class CommandDirector {
 public:
  explicit CommandDirector(ov::sb::SandboxGame& game)
      : game_(game), match_(*game.get_match_model()), ball_(*match_.get_ball()) {}

  void act() {
    switch (match_.get_current_state_id()) {
      case ov::MS_KICKOFF:
        take_kickoff();
        break;
      case ov::MS_THROWIN:
      case ov::MS_FREETHROW:
        take_set_piece();
        break;
      case ov::MS_GOALTHROW:
        take_goal_throw();
        break;
      case ov::MS_PLAYING:
        open_play();
        break;
      default:
        break;
    }
  }

  int event() const { return event_; }

 private:
  using Kind = DirectorCommand::eKind;

  DirectorCommand* raise(PlayerModel* player, Kind kind) {
    auto* command = new DirectorCommand(player, kind);
    qapf::SmartPtr<ov::GameCommand> held(command);
    game_.raise_command(held, false);
    return command;
  }
  void take(PlayerModel* player, const Ogre::Vector2& at) {
    raise(player, DirectorCommand::DC_TAKE)->point = Ogre::Vector3(at.x, 0.0f, at.y);
  }
  void release(PlayerModel* player, const Ogre::Vector3& to, float speed) {
    DirectorCommand* c = raise(player, DirectorCommand::DC_RELEASE);
    c->point = to;
    c->speed = speed;
  }
  PlayerModel* holder() const { return dynamic_cast<PlayerModel*>(ball_.get_ball_holder()); }
  PlayerModel* field_player(TeamModel& team) const {
    for (PlayerModel* p : team.get_field_players())
      if (p->get_presence() == PlayerModel::PRESENCE_ON_COURT &&
          !match_.is_serving_time_penalty(*p))
        return p;
    return nullptr;
  }
  static float sign(const TeamModel& team) { return team.get_side() == ov::FS_LEFT ? 1.0f : -1.0f; }

  void take_kickoff() {
    TeamModel* team = match_.get_standard_team();
    auto* kickoff = static_cast<ov::MatchStateKickoff*>(match_.get_current_state());
    if (!team) return;
    if (!holder()) {
      if (PlayerModel* p = field_player(*team)) take(p, Ogre::Vector2::ZERO);
    } else if (kickoff->get_phase() == 2) {
      release(holder(), Ogre::Vector3(2.0f, 1.0f, 5.0f * sign(*team)), 8.0f);
    }
  }

  // A ball let go during a set piece stays where it is until play is open
  // again: a team-mate inside the court takes it, as if passed to him.
  void take_pass(TeamModel& team, const Ogre::Vector2& at) {
    if (holder()) return;
    if (PlayerModel* p = field_player(team)) take(p, at);
  }

  void take_set_piece() {
    auto* state = static_cast<ov::MatchStateStandard*>(match_.get_current_state());
    TeamModel* team = match_.get_standard_team();
    if (!team) return;
    if (match_.get_current_state_id() == ov::MS_THROWIN &&
        static_cast<ov::MatchStateThrowin*>(state)->get_phase() == 3) {
      take_pass(*team, state->get_spot() * Ogre::Vector2(0.8f, 1.0f));
      return;
    }
    PlayerModel* p = holder();
    if (!p || p->get_team() != team) {
      if (PlayerModel* taker = field_player(*team)) take(taker, state->get_spot());
      waited_ = 0;
    } else if (p->get_position_2d().distance(state->get_spot()) < 0.3f && waited_++ > 3) {
      const Ogre::Vector2 to = state->get_spot() * 0.5f;
      release(p, Ogre::Vector3(to.x, 1.0f, to.y), 8.0f);
    }
  }

  void take_goal_throw() {
    TeamModel* team = match_.get_standard_team();
    PlayerModel* keeper = team ? team->get_keeper() : nullptr;
    if (!keeper) return;
    auto* state = static_cast<ov::MatchStateDropping*>(match_.get_current_state());
    if (state->get_phase() == 2) {
      take_pass(*team, Ogre::Vector2(3.0f, 10.0f * sign(*team)));
    } else if (holder() != keeper) {
      take(keeper, keeper->get_position_2d());
      waited_ = 0;
    } else if (waited_++ > 3) {
      release(keeper, Ogre::Vector3(3.0f, 1.0f, 10.0f * sign(*team)), 12.0f);
    }
  }

  // A shot at the enemy goal: in, or beside the post.
  void shoot(TeamModel& team, bool in) {
    const float z = team.get_enemy_goal()->get_position_2d().y;
    const float s = z > 0.0f ? 1.0f : -1.0f;
    PlayerModel* p = holder();
    if (!p || p->get_team() != &team) {
      if (PlayerModel* shooter = field_player(team))
        take(shooter, Ogre::Vector2(0.0f, z - 10.0f * s));
      return;
    }
    if (PlayerModel* keeper = team.get_enemy_team()->get_keeper())
      raise(keeper, DirectorCommand::DC_PLACE)->point = Ogre::Vector3(6.0f, 0.0f, z - 2.0f * s);
    release(p, Ogre::Vector3(in ? 0.4f : 5.0f, 1.0f, z + 0.6f * s), 16.0f);
    ++event_;
  }

  // The visitor's holder in midfield is fouled by the home team's offender.
  void foul(bool seven_meter) {
    TeamModel& visitor = *match_.get_visitor_team();
    TeamModel& home = *match_.get_home_team();
    PlayerModel* p = holder();
    if (!p || p->get_team() != &visitor) {
      if (PlayerModel* fouled = field_player(visitor)) take(fouled, Ogre::Vector2(1.0f, 0.0f));
      return;
    }
    if (!offender_) offender_ = field_player(home);
    DirectorCommand* c = raise(offender_, DirectorCommand::DC_FOUL);
    c->other = p->get_instance_id();
    c->seven_meter = seven_meter;
    c->foul_kind = 1;
    ++event_;
  }

  void open_play() {
    // A moment of open play between the events.
    if (++open_ticks_ < 45) return;
    if (match_.get_requested_state_id() != ov::MS_PLAYING) return;
    const int before = event_;
    switch (event_) {
      case EV_HOME_SCORES:
        shoot(*match_.get_home_team(), true);
        break;
      case EV_VISITOR_SHOOTS_WIDE:
        shoot(*match_.get_visitor_team(), false);
        break;
      case EV_HOME_THROWS_OUT: {
        TeamModel& home = *match_.get_home_team();
        PlayerModel* p = holder();
        if (!p || p->get_team() != &home) {
          if (PlayerModel* thrower = field_player(home)) take(thrower, Ogre::Vector2(8.0f, 2.0f));
        } else {
          release(p, Ogre::Vector3(14.0f, 1.0f, 4.0f), 10.0f);
          ++event_;
        }
        break;
      }
      case EV_FOUL_FREE_THROW:
        foul(false);
        break;
      case EV_FOUL_SEVEN_METRE:
        foul(true);
        break;
      case EV_VISITOR_SCORES:
        shoot(*match_.get_visitor_team(), true);
        break;
      default:
        break;
    }
    if (event_ != before) open_ticks_ = 0;
  }

  ov::sb::SandboxGame& game_;
  ov::MatchModel& match_;
  ov::BallModel& ball_;
  PlayerModel* offender_ = nullptr;
  int event_ = EV_HOME_SCORES;
  int open_ticks_ = 0;
  int waited_ = 0;
};

constexpr int REPLAY_TICKS = 30 * 110;  // 110 s at 30 ticks a second: into the second half

scene::tMatchGameSetup match_setup() {
  scene::tMatchGameSetup setup;
  setup.half_time_length = 60;
  setup.seed = 4242;
  return setup;
}

qapf::SmartPtr<ov::sb::SandboxGame> new_game() {
  register_director_command();
  return scene::make_match_game(match_setup());
}

void tick(ov::sb::SandboxGame& game) {
  game.update(game.get_seconds_per_tick());
}

std::size_t digest(const std::string& bytes) {
  return std::hash<std::string>()(bytes);
}

struct tRecordedMatch {
  qapf::SmartPtr<ov::StoredReplay> replay;
  std::vector<std::size_t> digests;  // digests[t]: the state at tick t
  std::string end_state;
  std::set<int> states_seen;
  int events = 0;
  int warnings = 0;
  int penalties_seen = 0;
  int home_goals = 0;
  int visitor_goals = 0;
};

const tRecordedMatch& recorded_match() {
  static const tRecordedMatch recorded = [] {
    tRecordedMatch r;
    r.replay = new ov::StoredReplay();
    qapf::SmartPtr<ov::sb::SandboxGame> game = new_game();
    CommandDirector director(*game);
    ov::MatchModel& match = *game->get_match_model();
    game->set_recording(r.replay);
    r.digests.push_back(digest(game->write_state()));
    for (int t = 0; t < REPLAY_TICKS; ++t) {
      director.act();
      tick(*game);
      r.digests.push_back(digest(game->write_state()));
      r.states_seen.insert(match.get_current_state_id());
      r.penalties_seen =
          std::max(r.penalties_seen, static_cast<int>(match.get_time_penalties().entries().size()));
    }
    r.end_state = game->write_state();
    r.events = director.event();
    for (TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
      for (PlayerModel* p : team->get_players()) r.warnings += p->get_statistics().warning ? 1 : 0;
    r.home_goals = match.get_status().home.goals;
    r.visitor_goals = match.get_status().visitor.goals;
    return r;
  }();
  return recorded;
}

bool logged_an_error(const LogCapture& log) {
  for (const qapf::logging::tLogRecord& record : log.records)
    if (record.type == qapf::logging::LT_ERROR) return true;
  return false;
}

// Plays from `from` to `to`; the first tick whose state differs from the
// live one, or -1.
int first_divergence(ov::sb::SandboxGame& game, const tRecordedMatch& live, int from, int to) {
  for (int t = from;; ++t) {
    if (digest(game.write_state()) != live.digests[static_cast<std::size_t>(t)]) return t;
    if (t == to) return -1;
    tick(game);
  }
}

TEST(MatchReplay, TheRecordedMatchGoesThroughTheStatesOfAMatch) {
  const tRecordedMatch& live = recorded_match();
  EXPECT_EQ(live.events, EV_DONE);
  for (int state : {ov::MS_GOTOFIELD, ov::MS_KICKOFF, ov::MS_PLAYING, ov::MS_GOALTHROW,
                    ov::MS_THROWIN, ov::MS_FREETHROW, ov::MS_7MTHROW, ov::MS_LEAVEFIELD})
    EXPECT_EQ(live.states_seen.count(state), 1u) << ov::MatchModel::get_state_name(state);
  EXPECT_GE(live.home_goals, 1);
  EXPECT_GE(live.visitor_goals, 1);
  EXPECT_GE(live.warnings, 1);
  EXPECT_GE(live.penalties_seen, 1);
  EXPECT_GT(live.replay->get_command_count(), 10u);
  EXPECT_GE(live.replay->get_snapshot_count(), static_cast<std::uint32_t>(REPLAY_TICKS / 30));
}

TEST(MatchReplay, PlayedFromTheStartEveryTickAndTheEndEqualTheLiveMatch) {
  const tRecordedMatch& live = recorded_match();
  LogCapture log;
  qapf::SmartPtr<ov::sb::SandboxGame> game = new_game();
  game->start_playback(live.replay, 0, REPLAY_TICKS);
  EXPECT_EQ(first_divergence(*game, live, 0, REPLAY_TICKS), -1);
  EXPECT_EQ(game->write_state(), live.end_state);
  EXPECT_FALSE(logged_an_error(log));
}

TEST(MatchReplay, AfterASeekToAnySnapshotOrTickBetweenThePlayRepeatsTheLiveMatch) {
  const tRecordedMatch& live = recorded_match();
  LogCapture log;
  qapf::SmartPtr<ov::sb::SandboxGame> game = new_game();
  // Every snapshot, a tick after it and one before the next, then some
  // backwards; each seek within the running playback, playing a second on.
  std::vector<int> targets;
  for (int t = 0; t < REPLAY_TICKS; t += 30) targets.insert(targets.end(), {t, t + 1, t + 29});
  targets.insert(targets.end(), {REPLAY_TICKS - 1, 1234, 47, 900, 5});
  for (int target : targets) {
    if (target > REPLAY_TICKS) continue;
    game->start_playback(live.replay, static_cast<std::uint32_t>(target), REPLAY_TICKS);
    ASSERT_EQ(game->get_tick(), static_cast<std::uint32_t>(target));
    const int until = std::min(REPLAY_TICKS, target + 30);
    ASSERT_EQ(first_divergence(*game, live, target, until), -1) << "seek to tick " << target;
  }
  // To the end: the live end state.
  game->start_playback(live.replay, REPLAY_TICKS - 40, REPLAY_TICKS);
  EXPECT_EQ(first_divergence(*game, live, REPLAY_TICKS - 40, REPLAY_TICKS), -1);
  EXPECT_EQ(game->write_state(), live.end_state);
  EXPECT_FALSE(logged_an_error(log));
}

// A snapshot with a time penalty running, and where the replay states of
// its match, first team and first player begin and end in its bytes.
struct tDamageFixture {
  tDamageFixture() : game(new_game()), match(*game->get_match_model()) {
    for (int i = 0; i < 400 && match.get_current_state_id() != ov::MS_KICKOFF; ++i) tick(*game);
    match.add_time_penalty(*match.get_home_team()->get_field_players().front());
    tick(*game);
    bytes = game->write_state();
    const ov::snapshot::tSnapshotView view = ov::snapshot::parse_snapshot(bytes);
    for (const ov::snapshot::tModelRecord& record : view.models) {
      const std::string name(record.class_name);
      const std::size_t start = static_cast<std::size_t>(record.data.data() - bytes.data());
      if (name.find("MatchModel") != std::string::npos && !match_state) {
        // Nothing of the match's collides: its replay state follows the end marker.
        match_state = start + record.data.find(ov::snapshot::DATA_END) + 4;
      }
      if (name.find("TeamModel") != std::string::npos && !team_end)
        team_end = start + record.data.size();
      if (name.find("PlayerModel") != std::string::npos && !player_end)
        player_end = start + record.data.size();
    }
  }

  qapf::SmartPtr<ov::sb::SandboxGame> game;
  ov::MatchModel& match;
  std::string bytes;
  std::size_t match_state = 0;  // offset of the match's replay state
  std::size_t team_end = 0;     // offset after the first team's record
  std::size_t player_end = 0;   // offset after the first player's record
};

template <class T>
void put(std::string& bytes, std::size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof(value));
}

TEST(MatchReplay, ADamagedValueInTheMatchTeamOrPlayerRecordIsRefusedAndChangesNothing) {
  tDamageFixture f;
  ASSERT_NE(f.match_state, 0u);
  ASSERT_NE(f.team_end, 0u);
  ASSERT_NE(f.player_end, 0u);
  ASSERT_EQ(f.match.get_time_penalties().entries().size(), 1u);
  const std::int32_t ball_id = f.match.get_ball()->get_instance_id();
  const std::size_t r = f.match_state;
  const std::size_t field_players = f.match.get_home_team()->get_field_players().size();
  // The team's replay state ends with its field players (count, ids), a
  // formation flag, thirteen positions of 16 bytes and the five-one flag.
  const std::size_t formation = f.team_end - 13 * 16 - 1;
  const std::size_t team_count = formation - 1 - 4 * field_players - 4;
  const std::int32_t visitor_player =
      f.match.get_visitor_team()->get_field_players().front()->get_instance_id();
  struct tRow {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // The player's replay state ends with his look-at state (25 bytes), the
  // glide of his body without clips (35 bytes) and the tactical run state;
  // his null agent writes nothing.
  const std::size_t player_part = f.player_end - 25 - 35 - 1;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const tRow rows[] = {
      {"a flag of 2", [&](std::string& b) { put<std::uint8_t>(b, r, 2); }},
      {"a last scorer who is no player",
       [&](std::string& b) { put<std::int32_t>(b, r + 13, ball_id); }},
      {"a last scorer who does not exist",
       [&](std::string& b) { put<std::int32_t>(b, r + 13, 99999); }},
      {"a goal cooldown of no number", [&](std::string& b) { put<float>(b, r + 17, nan); }},
      {"a fade mode out of range", [&](std::string& b) { put<std::int32_t>(b, r + 21, 7); }},
      {"a huge time-penalty count",
       [&](std::string& b) { put<std::uint32_t>(b, r + 41, 0xFFFFFFFFu); }},
      {"a suspended ball", [&](std::string& b) { put<std::int32_t>(b, r + 45, ball_id); }},
      {"a suspended nobody", [&](std::string& b) { put<std::int32_t>(b, r + 45, -1); }},
      {"a time penalty of no number", [&](std::string& b) { put<float>(b, r + 49, nan); }},
      {"a states flag of 9", [&](std::string& b) { put<std::uint8_t>(b, r + 54, 9); }},
      {"a kick-off phase of 9", [&](std::string& b) { put<std::int32_t>(b, r + 67, 9); }},
      {"a team state of 5", [&](std::string& b) { put<std::int32_t>(b, team_count - 8, 5); }},
      {"a team tactic of -1", [&](std::string& b) { put<std::int32_t>(b, team_count - 4, -1); }},
      {"one field player more",
       [&](std::string& b) {
         put<std::uint32_t>(b, team_count, static_cast<std::uint32_t>(field_players + 1));
       }},
      {"an opponent among the field players",
       [&](std::string& b) { put<std::int32_t>(b, team_count + 4, visitor_player); }},
      {"a formation identifier that names no position",
       [&](std::string& b) { put<std::int32_t>(b, formation + 8, 999); }},
      {"an opponent on a formation position",
       [&](std::string& b) { put<std::int32_t>(b, formation + 12, visitor_player); }},
      {"a formation point of no number", [&](std::string& b) { put<float>(b, formation, nan); }},
      {"a player's presence of 3",
       [&](std::string& b) { put<std::int32_t>(b, player_part - 21, 3); }},
      {"a player's stamina of no number",
       [&](std::string& b) { put<float>(b, player_part - 17, nan); }},
      // Before them the executor's run state (an empty hold name): 27 bytes.
      {"a running action of 11",
       [&](std::string& b) { put<std::int32_t>(b, player_part - 48, 11); }},
      {"a look kind of 9", [&](std::string& b) { put<std::uint8_t>(b, player_part, 9); }},
      {"a glide heading of no number",
       [&](std::string& b) { put<float>(b, player_part + 25 + 21, nan); }},
      {"a tactical run state of 9",
       [&](std::string& b) { put<std::uint8_t>(b, f.player_end - 1, 9); }},
      {"a held opponent who is the ball",
       [&](std::string& b) { put<std::int32_t>(b, player_part - 28, ball_id); }},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.what);
    std::string damaged = f.bytes;
    row.damage(damaged);
    ASSERT_NE(damaged, f.bytes);
    tick(*f.game);
    const std::string before = f.game->write_state();
    EXPECT_THROW(f.game->read_state(damaged), Ogre::Exception);
    EXPECT_EQ(f.game->write_state(), before);
  }
  // The undamaged snapshot reads back to the same bytes.
  f.game->read_state(f.bytes);
  EXPECT_EQ(f.game->write_state().substr(20), f.bytes.substr(20));
}

// A match nobody plays runs out its clock through both halves to its end,
// where its states go. A snapshot is still written then, and a seek back
// from there brings the states back: the match continues as it did.
TEST(MatchReplay, AfterTheEndASnapshotIsWrittenAndASeekBackContinuesAsLive) {
  scene::tMatchGameSetup setup = match_setup();
  setup.half_time_length = 20;
  setup.overtime_mode = ov::OM_NONE;
  register_director_command();
  qapf::SmartPtr<ov::sb::SandboxGame> game = scene::make_match_game(setup);
  ov::MatchModel& match = *game->get_match_model();
  for (int i = 0; i < 400; ++i) tick(*game);
  ASSERT_EQ(match.get_current_state_id(), ov::MS_KICKOFF);
  const std::string kickoff = game->write_state();
  for (int i = 0; i < 60; ++i) tick(*game);
  const std::string later = game->write_state();
  int ticks = 0;
  while (match.get_status().phase != ov::MP_OVER && ticks++ < 30 * 200) tick(*game);
  ASSERT_EQ(match.get_status().phase, ov::MP_OVER);
  tick(*game);
  ASSERT_EQ(match.get_current_state(), nullptr);
  const std::string over = game->write_state();

  game->read_state(kickoff);
  ASSERT_NE(match.get_current_state(), nullptr);
  for (int i = 0; i < 60; ++i) tick(*game);
  // The tick counter (bytes 16 to 19) is the game's own.
  EXPECT_EQ(game->write_state().substr(20), later.substr(20));
  game->read_state(over);
  EXPECT_EQ(match.get_current_state(), nullptr);
  EXPECT_EQ(game->write_state().substr(20), over.substr(20));
}

}  // namespace
}  // namespace vtest

TEST(MatchReplay, ASnapshotWithFewerPlayersOnCourtReadsIntoAFullTeam) {
  // A seek from a full team back to a tick of a time penalty, and on.
  ov::register_model_classes();  // also when this test runs alone
  scene::tMatchGameSetup setup;
  auto game = scene::make_match_game(setup);
  game->update(game->get_seconds_per_tick());
  ov::TeamModel& home = *game->get_match_model()->get_home_team();
  const ov::TeamModel::PlayerList full = home.get_field_players();
  ASSERT_GE(full.size(), 2u);
  home.remove_field_player(full.back());
  const std::string short_handed = game->write_state();
  home.add_field_player(full.back());
  ASSERT_EQ(home.get_field_players().size(), full.size());
  ASSERT_NO_THROW(game->read_state(short_handed));
  EXPECT_EQ(home.get_field_players().size(), full.size() - 1);
  EXPECT_EQ(game->write_state(), short_handed);
}

TEST(MatchReplay, APlayerRecordHoldsTwoEqualBodyRecordsWrittenOrStreamed) {
  // The snapshot writer copies the body record for its second place; the
  // per-value stream of the snapshot comparison writes it twice. The body's
  // record holds only its fixed parts (below), so the copy costs little.
  ov::register_model_classes();
  scene::tMatchGameSetup setup;
  setup.animated = true;  // bodies with a movement machine and a motion
  setup.bodies = true;
  auto game = scene::make_match_game(setup);
  for (int t = 0; t < 90; ++t) game->update(game->get_seconds_per_tick());
  const std::string state = game->write_state();
  const ov::snapshot::tSnapshotView view = ov::snapshot::parse_snapshot(state);
  int players = 0;
  for (ov::TeamModel* team :
       {game->get_match_model()->get_home_team(), game->get_match_model()->get_visitor_team()})
    for (ov::PlayerModel* player : team->get_field_players()) {
      ++players;
      std::string written;
      ov::snapshot::write_model_data(*player, written);
      std::string streamed;
      std::vector<std::size_t> starts;
      ov::snapshot::write_model_data(*player, streamed, &starts);
      EXPECT_EQ(written, streamed) << player->get_instance_id();
      EXPECT_GT(starts.size(), 100u);

      std::ostringstream body_stream;
      qapf::tArchive body_archive(body_stream);
      player->ov::BallCollector::serialize(body_archive);
      const std::string body = body_stream.str();
      // The body's record (BallCollector::serialize) is the physical part,
      // the movement machine's 54 bytes and the time without the ball; what
      // the body adds to go on exactly is in the replay state, written once.
      std::ostringstream physical_stream;
      qapf::tArchive physical_archive(physical_stream);
      player->ov::PhysicalModel::serialize(physical_archive);
      ASSERT_EQ(body.size(),
                physical_stream.str().size() + ov::MovementMachine::STREAM_HEAD_BYTES + 4);
      const std::size_t first = ov::snapshot::DATA_BEGIN.size();
      ASSERT_GT(written.size(), first + 2 * body.size() + 1);
      EXPECT_EQ(written.substr(first, body.size()), body);
      EXPECT_EQ(written.substr(first + body.size() + 1, body.size()), body);

      bool in_snapshot = false;
      for (const ov::snapshot::tModelRecord& record : view.models)
        if (record.instance_id == static_cast<std::uint32_t>(player->get_instance_id()))
          in_snapshot = record.data == written;
      EXPECT_TRUE(in_snapshot) << player->get_instance_id();
    }
  EXPECT_GE(players, 2);
}
