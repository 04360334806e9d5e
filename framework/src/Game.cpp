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

void Game::initialize(const std::map<std::string, std::string>& parameters) {
  parameters_ = parameters;
}

std::string Game::get_parameter(const std::string& name, const std::string& fallback) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? fallback : it->second;
}

void Game::update(float dt) {
  // A copy: models may be added or detached while the step runs; each
  // stays alive until its update returns. The copy reuses one buffer, so a
  // step allocates nothing once the buffer has grown; a nested step (a model
  // that steps its own game) takes a buffer of its own.
  std::vector<SmartPtr<GenericModel>> nested;
  std::vector<SmartPtr<GenericModel>>& models = update_depth_ == 0 ? update_walk_ : nested;
  models.assign(get_models().begin(), get_models().end());
  ++update_depth_;
  try {
    for (const SmartPtr<GenericModel>& m : models) {
      if (m->is_detached()) continue;
      if (GameModel* game_model = m->as_game_model()) game_model->update(dt);
    }
  } catch (...) {
    --update_depth_;
    models.clear();
    throw;
  }
  --update_depth_;
  models.clear();
}

void Game::update_views(float interpolation) {
  for_each_view([interpolation](GenericView* view) {
    if (auto* game_view = dynamic_cast<GameView*>(view)) game_view->update(interpolation);
  });
}

}  // namespace qapf
