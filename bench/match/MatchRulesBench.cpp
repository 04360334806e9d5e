// The match rules' own share of a tick: the match model's update (state
// switch, clock step with time penalties, passive play, possession and the
// crowd watch, the current state's update) in open play, in a set piece and
// during a seven-metre throw, and the match queries the players and their
// agents ask in one tick. The whole tick of the headless match is given for
// comparison.

#include "MatchScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

struct tBenchMatch {
  qapf::SmartPtr<ov::sb::SandboxGame> game;
  std::unique_ptr<scene::MatchDirector> director;
  ov::MatchModel* match = nullptr;
};

bool open_match(benchmark::State& state, tBenchMatch& m) {
  if (chdir(VELMORA_STAGE_DIR) != 0) {
    state.SkipWithError("no staged game folder");
    return false;
  }
  scene::tMatchGameSetup setup;
  setup.half_time_length = 1800;
  m.game = scene::make_match_game(setup);
  m.director = std::make_unique<scene::MatchDirector>(*m.game);
  m.match = &m.director->match();
  m.director->run_until_state(ov::MS_PLAYING, 30 * 30);
  return m.match->get_current_state_id() == ov::MS_PLAYING;
}

// Keeps the period and the attack from running out.
void rewind(ov::MatchModel& match) {
  ov::tMatchStatus status = match.get_status();
  status.period_time_left = 1800.0f;
  status.passive_time_left = 25.0f;
  match.set_status(status);
}

void run_match_updates(benchmark::State& state, ov::MatchModel& match, float dt) {
  int n = 0;
  for (auto _ : state) {
    match.update(dt);
    if (++n % 4096 == 0) {
      state.PauseTiming();
      rewind(match);
      state.ResumeTiming();
    }
  }
}

void BM_MatchRulesOpenPlay(benchmark::State& state) {
  tBenchMatch m;
  if (!open_match(state, m)) return;
  ov::MatchModel& match = *m.match;
  // An attack in the other half, two players serving time penalties.
  m.director->give_ball(*match.get_home_team(), Ogre::Vector2(2.0f, -6.0f));
  match.add_time_penalty(*match.get_home_team()->get_field_players()[3]);
  match.add_time_penalty(*match.get_visitor_team()->get_field_players()[2]);
  rewind(match);
  run_match_updates(state, match, m.game->get_seconds_per_tick());
}

void BM_MatchRulesThrowin(benchmark::State& state) {
  tBenchMatch m;
  if (!open_match(state, m)) return;
  ov::MatchModel& match = *m.match;
  match.set_throwin_spot(Ogre::Vector2(10.0f, 3.0f));
  match.set_standard_situation_team(match.get_visitor_team());
  match.request_state(ov::MS_THROWIN);
  m.game->update(m.game->get_seconds_per_tick());
  m.director->give_ball(*match.get_visitor_team(), Ogre::Vector2(7.0f, 3.0f));
  rewind(match);
  run_match_updates(state, match, m.game->get_seconds_per_tick());
}

void BM_MatchRulesSevenMeterThrow(benchmark::State& state) {
  tBenchMatch m;
  if (!open_match(state, m)) return;
  ov::MatchModel& match = *m.match;
  ov::PlayerModel* fouled = match.get_visitor_team()->get_field_players()[0];
  fouled->set_position(Ogre::Vector3(0.0f, 0.0f, 12.0f));
  m.director->ball().set_ball_holder(fouled);
  const float dt = m.game->get_seconds_per_tick();
  int n = 0;
  for (auto _ : state) {
    if (match.get_current_state_id() != ov::MS_7MTHROW) {
      state.PauseTiming();
      match.on_foul({true, match.get_home_team()->get_field_players()[0], fouled, 0});
      match.update(dt);
      state.ResumeTiming();
    }
    match.update(dt);
    ++n;
  }
  benchmark::DoNotOptimize(n);
}

// What the players, their agents and the actions ask of the match in a tick.
void BM_MatchQueriesOfOneTick(benchmark::State& state) {
  tBenchMatch m;
  if (!open_match(state, m)) return;
  ov::MatchModel& match = *m.match;
  match.add_time_penalty(*match.get_home_team()->get_field_players()[3]);
  std::vector<ov::PlayerModel*> players;
  for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()})
    for (ov::PlayerModel* p : team->get_field_players()) players.push_back(p);
  for (auto _ : state) {
    int answers = 0;
    for (ov::PlayerModel* p : players) {
      answers += match.is_serving_time_penalty(*p);
      answers += match.get_current_state_id();
      answers += match.get_standard_situation_team() == p->get_team();
      answers += match.get_current_state() != nullptr;
    }
    answers += match.count_time_penalties(*match.get_home_team());
    answers += match.count_time_penalties(*match.get_visitor_team());
    ov::tMatchStatus status = match.get_status();
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(answers);
  }
}

// The whole tick of the headless match, for comparison.
void BM_HeadlessMatchTick(benchmark::State& state) {
  tBenchMatch m;
  if (!open_match(state, m)) return;
  for (auto _ : state) m.director->tick();
}

}  // namespace

BENCHMARK(BM_MatchRulesOpenPlay);
BENCHMARK(BM_MatchRulesThrowin);
BENCHMARK(BM_MatchRulesSevenMeterThrow);
BENCHMARK(BM_MatchQueriesOfOneTick);
BENCHMARK(BM_HeadlessMatchTick);
