/*
 * Fills the application with its states by walking one fixed list of names. For each name the
 * caller's map is searched for a factory, and a placeholder stands in where the map offers none.
 * Each state is then moved into the application, whose answer decides whether it counts as kept. A
 * factory filed under a name outside the list is not called, because the list and not the map
 * drives the loop.
 */
#include "shell/StateTable.h"

#include <qapf/LogStream.h>

namespace ov {

const std::vector<std::string>& state_names() {
  // Built on the first call and shared by reference afterwards, so code that runs during static
  // initialisation can call this too. The strings are also the keys looked up in the factory map:
  // a spelling changed only here turns a real state into a placeholder.
  static const std::vector<std::string> names = {"SplashScreens",
                                                 "AppMatchState",
                                                 "spsandbox",
                                                 "AppControllerMapping",
                                                 "PlayerFieldSandbox",
                                                 "physicalmoversb",
                                                 "motioncontrollersb",
                                                 "catchingsb",
                                                 "TournamentFinalSceneState",
                                                 "AppLoading",
                                                 "AppMatchPause",
                                                 "AppOptions",
                                                 "AppMatchReplay",
                                                 "AppStatistic",
                                                 "SoundTestState",
                                                 "Marlex",
                                                 "SevenMeterState",
                                                 "anisandbox",
                                                 "CollisionTest",
                                                 "MainMenu",
                                                 "FastGameOptions",
                                                 "aitest",
                                                 "SevenmeterMenu",
                                                 "AppTournamentLoad",
                                                 "AppTournamentSave",
                                                 "tacticalmovesb",
                                                 "TournamentHQ",
                                                 "AppControllerScreen",
                                                 "AppCredits",
                                                 "7mPauseMenu"};
  return names;
}

std::string PlaceholderState::describe() const {
  return get_name() + " is a placeholder: its screen is not built yet.";
}

void PlaceholderState::on_activate() {
  ++activations_;
  ov::g_log << describe() << qapf::logging::info;
}

int register_states(qapf::BasicApplication& application,
                    const std::map<std::string, StateFactory>& factories) {
  int kept = 0;
  for (const std::string& name : state_names()) {
    const auto it = factories.find(name);
    // The second test catches a map entry that holds an empty std::function; calling that would
    // throw std::bad_function_call.
    std::unique_ptr<qapf::BasicApplicationState> state =
        it != factories.end() && it->second ? it->second()
                                            : std::make_unique<PlaceholderState>(name);
    // Copied before the move, since `state` is null afterwards and the log line still needs the
    // name. It is the state's own name, which a factory may have set differently from `name`. The
    // factory has to return a non-null state, as this line dereferences it.
    const std::string registered = state->get_name();
    if (application.add_state(std::move(state)))
      ++kept;
    else
      ov::g_log << "State \"" << registered << "\" is registered already; the second one is dropped"
                << qapf::logging::warn;
  }
  return kept;
}

}  // namespace ov
