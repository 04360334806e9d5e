#pragma once
// The seven-metre states of a match: a seven-metre throw after a foul, and
// the seven-metre decision (the shoot-out) that ends a drawn match.

#include "match/MatchPresentation.h"
#include "match/MatchState.h"
#include "match/SevenMeter.h"
#include "match/SevenMeterGame.h"

#include <qapf/SmartPtr.h>

#include <memory>

namespace ov {

class MatchState7M : public MatchStateStandard {
  QAPF_TYPE_RECORD(MatchState7M, MatchStateStandard)
 public:
  explicit MatchState7M(MatchModel* match);
  ~MatchState7M() override;
  // Chooses thrower and keeper, hands human players to the throw and starts
  // it; the clock stops. Without a thrower or a keeper on court no throw is
  // taken and open play follows.
  void enter() override;
  void exit() override;
  void update(float dt) override;
  // + the set piece's part, whether the throw runs, the throw's run state.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "ms_7mthrow"; }

  SevenMeter& get_seven_meter() { return *seven_meter_; }
  // Whether this seven-metre throw was taken.
  bool is_running() const { return running_; }

  // A thrown ball that goes in off the keeper or the posts, touched by
  // nobody else and held by nobody since, is the thrower's seven-metre
  // goal even when it goes in after the throw is over. Every tick (also
  // while another state runs) drops a thrown ball that was held, thrown
  // again or touched by another player since, or that left open play.
  void watch_thrown_ball(const BallModel& ball);
  // The match counts a goal of the ball: a seven-metre goal when the
  // thrown ball is still watched (the keeper's hold counted when the
  // throw ended is taken back).
  void on_goal_counted(const BallModel& ball);
  // Someone took the ball: no goal of it is the throw's any more.
  void on_ball_held() { open_thrower_ = nullptr; }
  // Whether a goal of the ball would still be the throw's.
  bool is_watching_thrown_ball() const { return open_thrower_ != nullptr; }

  // The thrower: the executing team's first field player on court, not
  // serving a time penalty and not going off; else any such player on
  // court; else its keeper on court; else none.
  static PlayerModel* choose_thrower(MatchModel& match, TeamModel& team);
  // The keeper: the team's keeper on court; else its first field player on
  // court who is not serving a time penalty; else none.
  static PlayerModel* choose_keeper(MatchModel& match, TeamModel& team);

 private:
  // Whether the thrown ball may still go in as the throw's goal.
  bool is_thrown_ball_open(const BallModel& ball) const;

  std::unique_ptr<SevenMeter> seven_meter_;
  bool running_ = false;
  // The throw's ball, watched from the throw until it is held, thrown
  // again, touched by another player or out of open play.
  PlayerModel* open_thrower_ = nullptr;
  PlayerModel* open_keeper_ = nullptr;
  // The keeper touched it (a later touch of the thrower ends the watch).
  bool open_keeper_touched_ = false;
  // The throw's end counted it as no goal (the keeper's hold).
  bool open_counted_ = false;
  // It went in after the throw was over, before the state's end.
  bool late_goal_ = false;
};

class MatchState7MDecision : public MatchState {
  QAPF_TYPE_RECORD(MatchState7MDecision, MatchState)
 public:
  using MatchState::MatchState;
  ~MatchState7MDecision() override;
  // Builds the shoot-out game on the match's teams and ball, and its display.
  void enter() override;
  // The match is over: the shoot-out's goals count for the teams.
  void exit() override;
  void update(float dt) override;
  // Whether a shoot-out runs, and its run state.
  void serialize_replay_state(qapf::tArchive& archive) override;
  void deserialize_replay_state(qapf::tArchive& archive) override;
  const char* get_log_name() const override { return "NOT-IMPLEMENTED-State"; }

  SevenMeterGame* get_shootout() const { return shootout_.get(); }
  ISevenMeterHud* get_hud() const { return hud_.get(); }

 private:
  // The shoot-out game on the match's teams and ball, and its display.
  void build();
  // Every player's seven-metre goals take the throw (after a restore).
  void follow(SevenMeter& throw_sequence);
  void release();

  qapf::SmartPtr<SevenMeterGame> shootout_;
  std::unique_ptr<ISevenMeterHud> hud_;
};

}  // namespace ov
