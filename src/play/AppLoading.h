#pragma once
// The loading screen between the set-up screens and play: it shows the
// controls picture of the coming mode, lets one frame be drawn, then builds
// the match game from the application's match set-up and hands it to the
// in-match state (or goes on to the seven-metre mode, which builds its own).
// With the option "replay=FILE" the match plays a stored replay instead
// ("replay-begin" and "replay-end" in seconds).
//
// Test options: "match-half-seconds=N" (a half's real seconds),
// "match-overtime=0|1|2" (seven metres, extra time, none) and
// "match-time-scale=F" (the loop runs F times as fast while the match runs),
// "match-home-devices=I[,J...]" (the home side is played by the devices of
// those key-map positions, 0 being the keyboard; the set-up keeps them).

#include "gui/AppGuiBaseState.h"

#include <qapf/SmartPtr.h>

#include <string>
#include <vector>

namespace ov {

class AppMatchState;
class IPlayHost;
class MVCRendererOgre3D;
class StoredReplay;
namespace sb {
class SandboxGame;
}

class AppLoading : public AppGuiBaseState {
  QAPF_TYPE_RECORD(AppLoading, AppGuiBaseState)
 public:
  enum eMode { LM_MATCH = 0, LM_SEVEN_METER = 1 };

  AppLoading();
  void set_play_host(IPlayHost* host) { play_host_ = host; }

  // What follows; whoever changes to this state sets it first. Any other
  // value waits without end.
  int mode = LM_MATCH;

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void update(float dt) override;
  void render(float interpolation) override;

  // Builds the match of the application's set-up, stores it in the
  // in-match state and changes to it. False (logged) when there is no
  // in-match state or no match data.
  bool build_match_game();
  bool was_drawn() const { return drawn_; }
  int get_builds() const { return builds_; }

 private:
  // The replay of the option "replay", read before the match is built:
  // null when there is none or its file is missing (the match is played
  // live), false when the file cannot be played (the host was told).
  bool read_replay(qapf::SmartPtr<StoredReplay>& replay);
  // Starts its playback on the new game; false (the host told) when the
  // replay does not fit the game. A failed check of its snapshots during
  // the playback tells the host too.
  bool start_replay(sb::SandboxGame& game, qapf::SmartPtr<StoredReplay> replay);
  // The key-map positions of the option "match-home-devices".
  std::vector<int> home_devices() const;
  // Every one of them has a key map.
  bool devices_ready() const;

  IPlayHost* play_host_ = nullptr;
  bool drawn_ = false;
  bool done_ = false;
  int builds_ = 0;
  float waited_ = 0.0f;
};

}  // namespace ov
