#pragma once
// One model/view/controller world: models (held, in the order added), the
// controllers that drive them, the views that show them and the view spaces
// that create those views. Every walk runs in insertion order.
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "qapf/GenericController.h"
#include "qapf/GenericModel.h"
#include "qapf/GenericView.h"
#include "qapf/RefCounted.h"
#include "qapf/SmartPtr.h"
#include "qapf/TypeRecord.h"
#include "qapf/WalkCursors.h"

namespace qapf {

class EnvironmentException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Environment : public virtual RefCounted {
  QAPF_ROOT_TYPE_RECORD(Environment)
 public:
  // A source of views: at most one view per model, kept in `views`.
  class ViewSpace : public virtual RefCounted {
    QAPF_ROOT_TYPE_RECORD(ViewSpace)
   public:
    ~ViewSpace() override = default;
    // The view for that model, or null when this space has none.
    virtual SmartPtr<GenericView> create_view(SmartPtr<GenericModel> model) = 0;

    SmartPtr<GenericView> create_view_for(Environment* environment, GenericModel* model);
    GenericView* destroy_view_for(Environment* environment, GenericModel* model);
    // The view this space made for the model, or null.
    GenericView* find_view(GenericModel* model) const;

   private:
    std::map<GenericModel*, SmartPtr<GenericView>> views_;  // looked up, never walked
  };

  Environment() = default;
  ~Environment() override;
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  virtual void remove_model(GenericModel* model);
  virtual void add_controller(GenericController* controller);
  virtual void remove_controller(GenericController* controller);
  virtual void add_model(GenericModel* model);
  virtual void remove_view(GenericView* view);
  virtual void add_view(GenericView* view);

  // Constructs T for this environment (T's constructor takes the environment
  // first: Environment* or T::environment_type*), adds it and returns a
  // holder. The model stays in the environment when the holder is dropped.
  template <class T, class... Args>
  SmartPtr<T> create_model(Args&&... args);

  // False (and nothing changes) for null or a space attached already.
  bool attach_view_space(ViewSpace* view_space);
  bool detach_view_space(ViewSpace* view_space);
  void use_view_factory(bool use);

  GenericModel* get_model(int instance_id) const;
  const std::vector<SmartPtr<GenericModel>>& get_models() const { return models_; }
  const std::vector<SmartPtr<GenericController>>& get_controllers() const { return controllers_; }
  const std::vector<GenericView*>& get_views() const { return views_; }
  const std::vector<ViewSpace*>& get_view_spaces() const { return view_spaces_; }

 protected:
  // Takes everything down (view factory, controllers, left-over view spaces
  // reported as a fault, then every model); every model or view of this
  // environment still alive afterwards, detached ones included, has no
  // environment any more. Derived games call it from their destructor so
  // their own add/remove overrides still run; idempotent.
  void release_contents() noexcept;

  // Calls f(view) for every view in `views`, in order. A view removed during
  // the walk is not called after its removal and skips no other; views
  // added during the walk are called too.
  template <class F>
  void for_each_view(F&& f) {
    WalkCursors::Walk walk(view_walks_);
    while (walk.goes_on(views_.size())) f(views_[walk.next++]);
  }

 private:
  friend class GenericEnvironmentHolder;
  void forget_holder(GenericEnvironmentHolder* holder);

  std::vector<GenericView*> views_;
  WalkCursors view_walks_;  // walks of views_ under way
  // Every model and view naming this environment (not held, unordered).
  std::vector<GenericEnvironmentHolder*> holders_;
  std::vector<ViewSpace*> view_spaces_;
  std::vector<SmartPtr<GenericModel>> models_;
  std::map<int, GenericModel*> models_by_id_;
  std::vector<SmartPtr<GenericController>> controllers_;
  bool view_factory_attached_ = false;
  int next_instance_id_ = 0;
};

namespace details {
template <class T, class = void>
struct EnvironmentOf {
  using type = Environment;
};
template <class T>
struct EnvironmentOf<T, std::void_t<typename T::environment_type>> {
  using type = typename T::environment_type;
};
}  // namespace details

template <class T, class... Args>
SmartPtr<T> Environment::create_model(Args&&... args) {
  T* raw;
  if constexpr (std::is_constructible<T, Environment*, Args&&...>::value) {
    raw = new T(this, std::forward<Args>(args)...);
  } else {
    using E = typename details::EnvironmentOf<T>::type;
    E* environment = dynamic_cast<E*>(this);
    if (!environment)
      throw EnvironmentException(
          "create_model: the environment is not of the model's environment class");
    raw = new T(environment, std::forward<Args>(args)...);
  }
  SmartPtr<T> model(raw);
  add_model(model.get());
  return model;
}

}  // namespace qapf
