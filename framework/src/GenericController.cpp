#include "qapf/GenericController.h"

namespace qapf {

void GenericController::set_model(SmartPtr<GenericModel> model, bool quiet) {
  if (model == model_) return;
  // The old model may hold the last reference, so keep one while moving.
  // A controller nobody holds is in no model's list and is not grabbed
  // (releasing that grab would delete it).
  const bool held = get_ref_count() > 1;
  SmartPtr<GenericController> keep(held ? this : nullptr);
  if (model_ && !quiet && held) model_->remove_controller(keep, true);
  model_ = model;
  if (model_ && !quiet) model_->add_controller(SmartPtr<GenericController>(this), true);
}

}  // namespace qapf
