#pragma once
// The states that own a match, made for the state table over one play host
// and the GUI host: loading, the match, its pause menu and the controller
// assignment; and the hosts through which the GUI's pause menu and
// controller assignment reach the match set-up.

#include "gui/MatchScreens.h"

#include <qapf/ApplicationState.h>

#include <functional>
#include <memory>
#include <string>

namespace qapf {
class BasicApplication;
}

namespace ov {

class IPlayHost;
class TournamentDay;
namespace gui {
class IGuiHost;
}

// Sounds and music through the play host; a restart builds a match again.
class PlayPauseHost : public gui::IPauseMenuHost {
 public:
  PlayPauseHost(IPlayHost& host, qapf::BasicApplication& application)
      : host_(host), application_(application) {}
  void set_music_mode(int mode) override;
  void pause_sounds(bool paused) override;
  void stop_all_sounds() override;
  void prepare_restart() override;

 private:
  IPlayHost& host_;
  qapf::BasicApplication& application_;
};

// The devices of the input manager and the device maps; the sides of the
// application's match set-up. A side's entry names its device by the
// position of the device's map in the list of maps.
class PlayControllerMappingHost : public gui::IControllerMappingHost {
 public:
  explicit PlayControllerMappingHost(IPlayHost& host) : host_(host) {}
  std::vector<tDevice> list_devices() override;
  void current_sides(std::vector<const void*>& home, std::vector<const void*>& visitor) override;
  void apply_sides(const std::vector<gui::tSideEntry>& home,
                   const std::vector<gui::tSideEntry>& visitor) override;
  std::string team_code(bool home) const override;
  int flag_index(const std::string& code) const override;
  const void* pad_device(const qInput::GamepadProxy& pad) override;

 private:
  IPlayHost& host_;
};

using PlayStateFactory = std::function<std::unique_ptr<qapf::BasicApplicationState>()>;

// Hands the four states to `add` by name ("AppLoading", "AppMatchState",
// "AppMatchPause", "AppControllerMapping"). The hosts must outlive the
// states; the pause and mapping hosts are made here and owned by `keep`.
// The tournament's day (if any) hears the end of each match.
struct tPlayHosts {
  std::unique_ptr<PlayPauseHost> pause;
  std::unique_ptr<PlayControllerMappingHost> mapping;
  TournamentDay* tournament_day = nullptr;
};
void add_play_states(IPlayHost& host, gui::IGuiHost* gui, qapf::BasicApplication& application,
                     tPlayHosts& keep,
                     const std::function<void(const std::string&, PlayStateFactory)>& add);

}  // namespace ov
