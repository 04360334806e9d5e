#pragma once
// An environment advanced in fixed steps, with text parameters given at
// initialisation.
#include <map>
#include <string>
#include <vector>

#include "qapf/Environment.h"

namespace qapf {

class GameView;

class Game : public Environment {
  QAPF_TYPE_RECORD(Game, Environment)
 public:
  Game() = default;
  ~Game() override;

  void remove_view(GenericView* view) override;
  void add_view(GenericView* view) override;

  virtual void initialize(const std::map<std::string, std::string>& parameters);
  // One step: every model's update(dt), in the order the models were added.
  virtual void update(float dt);
  // Every view's update(interpolation), in the order the views were added.
  virtual void update_views(float interpolation);

  const std::map<std::string, std::string>& get_parameters() const { return parameters_; }
  // The parameter's text, or `fallback` when it was not given.
  std::string get_parameter(const std::string& name, const std::string& fallback = "") const;

 private:
  std::map<std::string, std::string> parameters_;
  std::vector<SmartPtr<GenericModel>> update_walk_;  // reused by update
  int update_depth_ = 0;
};

}  // namespace qapf
