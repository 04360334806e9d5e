#pragma once
// Controllers drive one model (held, may be null).
#include "qapf/GenericModel.h"
#include "qapf/RefCounted.h"
#include "qapf/SmartPtr.h"
#include "qapf/TypeRecord.h"

namespace qapf {

class GenericController : public virtual RefCounted {
  QAPF_ROOT_TYPE_RECORD(GenericController)
 public:
  // Holds the model without registering with it.
  explicit GenericController(SmartPtr<GenericModel> model = nullptr) : model_(std::move(model)) {}
  ~GenericController() override = default;

  // Moves the controller to `model`. The side that starts the change passes
  // quiet = false; the side that follows passes true.
  virtual void set_model(SmartPtr<GenericModel> model, bool quiet);
  GenericModel* get_model() const { return model_.get(); }

 private:
  SmartPtr<GenericModel> model_;
};

template <class M, class G>
class SpecializedController : public GenericController {
  QAPF_TYPE_RECORD(SpecializedController, GenericController)
 public:
  explicit SpecializedController(SmartPtr<GenericModel> model = nullptr)
      : GenericController(std::move(model)) {}
  M* get_specialized_model() const { return dynamic_cast<M*>(get_model()); }
};

}  // namespace qapf
