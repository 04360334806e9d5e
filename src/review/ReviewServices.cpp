/*
 * Pairs three state names with factories that build the matching state on demand. The factories
 * capture the shared services pointer by value, so the services live at least as long as a factory
 * or a state made by it. The two screens get their host bundled in by Hosted, while the final
 * scene takes the services directly.
 */
#include "review/ReviewServices.h"

#include "gui/ReviewScreens.h"
#include "review/ReviewHosts.h"
#include "review/TournamentFinalSceneState.h"

namespace ov {

namespace {

// The screen with its host, which lives as long as the screen.
template <class Screen, class Host>
class Hosted : public Screen {
 public:
  explicit Hosted(const std::shared_ptr<tReviewServices>& services)
      : services_(services), host_(*services) {
    // The Screen base is constructed before host_, so the host can only be handed over here, once
    // it exists.
    this->set_gui_host(services->gui);
    this->set_host(&host_);
  }

 private:
  // Declared before host_, so the services are still held while the host built from them is
  // destroyed.
  std::shared_ptr<tReviewServices> services_;
  Host host_;
};

}  // namespace

std::vector<std::pair<std::string, ReviewStateFactory>> make_review_states(
    const std::shared_ptr<tReviewServices>& services) {
  std::vector<std::pair<std::string, ReviewStateFactory>> states;
  states.emplace_back("AppMatchReplay", [services] {
    return std::unique_ptr<qapf::BasicApplicationState>(
        std::make_unique<Hosted<AppMatchReplay, ReplayHost>>(services));
  });
  states.emplace_back("AppStatistic", [services] {
    return std::unique_ptr<qapf::BasicApplicationState>(
        std::make_unique<Hosted<AppStatistic, StatisticHost>>(services));
  });
  states.emplace_back("TournamentFinalSceneState", [services] {
    auto state = std::make_unique<TournamentFinalSceneState>(services);
    state->set_gui_host(services->gui);
    return std::unique_ptr<qapf::BasicApplicationState>(std::move(state));
  });
  return states;
}

}  // namespace ov
