/*
 * Holds the models and controllers of a running world and lists their views, which belong to the
 * view spaces. Each attached view space is asked for a view whenever a model arrives and drops it
 * when the model leaves. Such calls can come back and change the lists, so the code walks copies
 * and searches again after calling out. On destruction the contents are released first, then the
 * holders that still name this environment are told to forget it.
 */
#include "qapf/Environment.h"

#include <algorithm>

#include "qapf/Fault.h"
#include "qapf/ViewFactory.h"

namespace qapf {

SmartPtr<GenericView> Environment::ViewSpace::create_view_for(Environment* environment,
                                                              GenericModel* model) {
  // One view per model: a second would release the first while the
  // environment still lists it.
  auto existing = views_.find(model);
  if (existing != views_.end()) return existing->second;
  SmartPtr<GenericView> view = create_view(SmartPtr<GenericModel>(model));
  // A view space may have no view for a model; nothing is listed then, and a later call tries
  // again.
  if (!view) return view;
  environment->add_view(view.get());
  views_[model] = view;
  return view;
}

GenericView* Environment::ViewSpace::destroy_view_for(Environment* environment,
                                                      GenericModel* model) {
  auto it = views_.find(model);
  if (it == views_.end()) return nullptr;
  GenericView* view = it->second.get();
  // The view leaves the environment while the map still keeps it alive, since remove_view() may
  // work with it. Erasing the entry can release it, so without a reference of their own callers
  // may use the returned pointer only as an identity.
  environment->remove_view(view);
  views_.erase(it);
  return view;
}

GenericView* Environment::ViewSpace::find_view(GenericModel* model) const {
  auto it = views_.find(model);
  return it == views_.end() ? nullptr : it->second.get();
}

Environment::~Environment() {
  release_contents();
}

// A derived class that overrides add_view() or remove_view() has to call this from its own
// destructor, as Game does: by the time ~Environment runs, virtual calls no longer reach the
// override. The second run then finds the lists empty.
void Environment::release_contents() noexcept {
  try {
    use_view_factory(false);
    controllers_.clear();
    if (!view_spaces_.empty()) {
      report_fault(EnvironmentException(
          "Environment got view spaces left over - these should have been detached!"));
      while (!view_spaces_.empty()) detach_view_space(view_spaces_.front());
    }
    while (!models_.empty()) {
      // Keeps the model alive until leave() has returned, even if detach() drops the list's
      // reference.
      SmartPtr<GenericModel> model = models_.front();
      model->detach();
      // detach() may have taken the model off the list already; erasing only if it is still in
      // front keeps the next model from being lost and makes sure the loop ends.
      if (models_.size() && models_.front() == model) models_.erase(models_.begin());
      model->leave();
    }
  } catch (const std::exception& e) {
    report_fault(e);
  }
  // Detached models and views that live on must not name this environment.
  for (GenericEnvironmentHolder* holder : holders_) holder->environment_ = nullptr;
  holders_.clear();
}

// The order of holders does not matter, so the last one fills the gap and nothing has to be
// shifted.
void Environment::forget_holder(GenericEnvironmentHolder* holder) {
  auto it = std::find(holders_.begin(), holders_.end(), holder);
  if (it == holders_.end()) return;
  *it = holders_.back();
  holders_.pop_back();
}

void Environment::add_model(GenericModel* model) {
  if (!model) return;
  // The id is set and the model listed before any view is created, so a view can already find its
  // model by id.
  model->set_instance_id(next_instance_id_++);
  models_.push_back(SmartPtr<GenericModel>(model));
  models_by_id_[model->get_instance_id()] = model;
  const std::vector<ViewSpace*> spaces = view_spaces_;
  for (ViewSpace* space : spaces) space->create_view_for(this, model);
}

void Environment::remove_model(GenericModel* model) {
  auto it = std::find(models_.begin(), models_.end(), model);
  if (it == models_.end()) return;
  auto by_id = models_by_id_.find(model->get_instance_id());
  // Checked before anything changes, so the exception leaves the environment as it was.
  if (by_id == models_by_id_.end() || by_id->second != model)
    throw EnvironmentException(
        "Removing model: Model was not found in by-instance-id map but in flat array!");
  // The list may own the last reference, and the model is still needed below.
  SmartPtr<GenericModel> keep(model);
  const std::vector<ViewSpace*> spaces = view_spaces_;
  for (ViewSpace* space : spaces) space->destroy_view_for(this, model);
  for (const SmartPtr<GenericController>& c : model->get_controllers()) {
    auto ci = std::find(controllers_.begin(), controllers_.end(), c);
    if (ci != controllers_.end()) controllers_.erase(ci);
  }
  models_by_id_.erase(by_id);
  // Destroying views may have changed the list, which would make the first iterator invalid.
  it = std::find(models_.begin(), models_.end(), model);
  if (it != models_.end()) models_.erase(it);
}

void Environment::add_controller(GenericController* controller) {
  if (!controller) return;
  if (std::find(controllers_.begin(), controllers_.end(), controller) != controllers_.end()) return;
  controllers_.push_back(SmartPtr<GenericController>(controller));
}

void Environment::remove_controller(GenericController* controller) {
  auto it = std::find(controllers_.begin(), controllers_.end(), controller);
  if (it == controllers_.end()) return;
  // Holds the controller while set_model() lets go of its model; that call may remove it from the
  // list itself, hence the second search.
  SmartPtr<GenericController> keep = *it;
  controller->set_model(nullptr, false);
  it = std::find(controllers_.begin(), controllers_.end(), controller);
  if (it != controllers_.end()) controllers_.erase(it);
}

void Environment::add_view(GenericView* view) {
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void Environment::remove_view(GenericView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  // The index has to be taken before the erase. A walk about to visit index 3 moves back to 2 when
  // index 1 is erased, and so misses no view.
  const auto index = static_cast<std::size_t>(it - views_.begin());
  views_.erase(it);
  view_walks_.erased(index);
}

bool Environment::attach_view_space(ViewSpace* view_space) {
  if (!view_space ||
      std::find(view_spaces_.begin(), view_spaces_.end(), view_space) != view_spaces_.end())
    return false;
  // Listed before the existing models are served, so a model added meanwhile gets its view through
  // add_model(). The copied list keeps each model alive, and create_view_for() makes no second
  // view for one already served.
  view_spaces_.push_back(view_space);
  const std::vector<SmartPtr<GenericModel>> models = models_;
  for (const SmartPtr<GenericModel>& m : models) view_space->create_view_for(this, m.get());
  return true;
}

bool Environment::detach_view_space(ViewSpace* view_space) {
  auto it = std::find(view_spaces_.begin(), view_spaces_.end(), view_space);
  if (it == view_spaces_.end()) return false;
  // The space stays listed until its views are gone; the position is then looked up anew.
  const std::vector<SmartPtr<GenericModel>> models = models_;
  for (const SmartPtr<GenericModel>& m : models) view_space->destroy_view_for(this, m.get());
  it = std::find(view_spaces_.begin(), view_spaces_.end(), view_space);
  if (it != view_spaces_.end()) view_spaces_.erase(it);
  return true;
}

void Environment::use_view_factory(bool use) {
  // Repeated calls with the same value do nothing, so release_contents() may switch the factory
  // off without knowing whether it was on.
  if (use == view_factory_attached_) return;
  if (use)
    attach_view_space(&ViewFactory::get_instance());
  else
    detach_view_space(&ViewFactory::get_instance());
  view_factory_attached_ = use;
}

GenericModel* Environment::get_model(int instance_id) const {
  auto it = models_by_id_.find(instance_id);
  return it == models_by_id_.end() ? nullptr : it->second;
}

}  // namespace qapf
