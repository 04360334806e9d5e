#pragma once
// The replay and statistics screens' hosts over the application's services:
// the 3D view space's recorded timelines, the first pad's stick, and the
// figures of the current match game.

#include "gui/ReviewScreens.h"
#include "match/MatchStatistics.h"
#include "review/ReviewServices.h"

namespace ov {

// The sheet the statistics screen shows of the figures; flag pictures by
// the code's index (-1 without).
gui::tStatisticSheet make_statistic_sheet(const tMatchStatistics& stats,
                                          const std::function<int(const std::string&)>& flags);

class ReplayHost : public gui::IReplayHost {
 public:
  explicit ReplayHost(const tReviewServices& services) : services_(services) {}
  float get_recorded_time() const override;
  void set_replay_mode(bool on) override;
  void set_replay_time(float seconds) override;
  void set_game_running(bool running) override;
  void set_time_scale(float scale) override;
  void follow_replay(float seconds) override;
  void resume_sounds() override;
  float read_stick(bool& play_pause_pressed) override;
  void listen_to_messages(AppMessageListener* listener, bool on) override;

 private:
  const tReviewServices& services_;
};

class StatisticHost : public gui::IStatisticHost {
 public:
  explicit StatisticHost(const tReviewServices& services) : services_(services) {}
  // The figures of the current game when it is a match game; empty else.
  gui::tStatisticSheet get_sheet() override;
  tActionEvent get_actions(const tDeviceEvent& event) const override;

 private:
  const tReviewServices& services_;
};

}  // namespace ov
