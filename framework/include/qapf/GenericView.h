#pragma once
// Views: watch one model (held) and hear its notification records.
#include "qapf/EnvironmentHolder.h"
#include "qapf/GenericModel.h"
#include "qapf/Notification.h"
#include "qapf/RefCounted.h"
#include "qapf/SmartPtr.h"

namespace qapf {

class GenericView : public GenericEnvironmentHolder, public virtual RefCounted {
  QAPF_TYPE_RECORD(GenericView, GenericEnvironmentHolder)
 public:
  // Takes the environment from the model and registers with it; a null
  // model gives a view with no environment that registers nowhere.
  explicit GenericView(SmartPtr<GenericModel> model);
  ~GenericView() override;

  virtual void notify(tNotifyViewParameter* /*parameter*/) {}
  virtual GenericModel* get_model() const { return model_.get(); }

 private:
  SmartPtr<GenericModel> model_;
};

template <class M, class G>
class SpecializedView : public GenericView {
  QAPF_TYPE_RECORD(SpecializedView, GenericView)
 public:
  explicit SpecializedView(SmartPtr<GenericModel> model) : GenericView(model) {}
  virtual M* get_specialized_model() const { return dynamic_cast<M*>(get_model()); }
  virtual G* get_specialized_environment() const { return dynamic_cast<G*>(get_environment()); }
};

}  // namespace qapf
