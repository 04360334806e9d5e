#include "qapf/GenericModel.h"

#include <algorithm>

#include "qapf/ClassRegistry.h"
#include "qapf/Environment.h"

namespace qapf {

GenericModel::GenericModel(Environment* environment) : GenericEnvironmentHolder(environment) {}

GenericModel::~GenericModel() = default;

void GenericModel::add_view(GenericView* view) {
  if (view) views_.push_back(view);
}

void GenericModel::remove_view(GenericView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  const auto index = static_cast<std::size_t>(it - views_.begin());
  views_.erase(it);
  view_walks_.erased(index);
}

void GenericModel::notify_views(tNotifyViewParameter* parameter) {
  // Alive until the walk ends, should a view let go of the last hold; a
  // model nobody holds is not grabbed (its release would delete it).
  SmartPtr<GenericModel> keep(get_ref_count() > 1 ? this : nullptr);
  WalkCursors::Walk walk(view_walks_);
  while (walk.goes_on(views_.size())) views_[walk.next++]->notify(parameter);
}

void GenericModel::add_controller(SmartPtr<GenericController> controller, bool quiet) {
  if (!controller) return;
  if (std::find(controllers_.begin(), controllers_.end(), controller) != controllers_.end()) return;
  controllers_.push_back(controller);
  if (Environment* env = get_environment()) env->add_controller(controller.get());
  if (!quiet) controller->set_model(SmartPtr<GenericModel>(this), true);
}

void GenericModel::reserve_controllers(std::size_t count) {
  controllers_.reserve(count);
}

void GenericModel::remove_controller(SmartPtr<GenericController> controller, bool quiet) {
  auto it = std::find(controllers_.begin(), controllers_.end(), controller);
  if (it == controllers_.end()) return;
  controllers_.erase(it);
  if (!quiet) controller->set_model(nullptr, true);
}

void GenericModel::detach() {
  // Alive until the end of this call; a model nobody holds is not grabbed
  // (its release would delete it under the caller).
  SmartPtr<GenericModel> keep(get_ref_count() > 1 ? this : nullptr);
  if (Environment* env = get_environment()) env->remove_model(this);
  controllers_.clear();
  views_.clear();
  detached_ = true;
}

int GenericModel::get_class_id() const {
  return ClassRegistry::get_instance().get_model_class_id(typeid(*this));
}

}  // namespace qapf
