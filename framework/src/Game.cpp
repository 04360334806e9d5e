#include "qapf/Game.h"
#include "qapf/GameView.h"

namespace qapf {

Game::~Game() {
  parameters_.clear();
  release_contents();
}

void Game::add_view(GenericView* view) {
  Environment::add_view(view);
  if (auto* game_view = dynamic_cast<GameView*>(view)) game_view->create_resources();
}

void Game::remove_view(GenericView* view) {
  if (auto* game_view = dynamic_cast<GameView*>(view)) game_view->destroy_resources();
  Environment::remove_view(view);
}

void Game::initialize(const std::map<std::string, std::string>& parameters) { parameters_ = parameters; }

std::string Game::get_parameter(const std::string& name, const std::string& fallback) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? fallback : it->second;
}

void Game::update(float dt) {
  // A copy: models may be added or detached while the step runs; each
  // stays alive until its update returns.
  const std::vector<SmartPtr<GenericModel>> models = get_models();
  for (const SmartPtr<GenericModel>& m : models) {
    if (m->is_detached()) continue;
    if (auto* game_model = dynamic_cast<GameModel*>(m.get())) game_model->update(dt);
  }
}

void Game::update_views(float interpolation) {
  const std::vector<GenericView*>& views = get_views();
  for (std::size_t k = 0; k < views.size(); ++k)
    if (auto* game_view = dynamic_cast<GameView*>(views[k])) game_view->update(interpolation);
}

}  // namespace qapf
