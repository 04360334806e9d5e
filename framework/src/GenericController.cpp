#include "qapf/GenericController.h"

namespace qapf {

void GenericController::set_model(SmartPtr<GenericModel> model, bool quiet) {
  if (model == model_) return;
  SmartPtr<GenericController> keep(this);  // the old model may hold the last reference
  if (model_ && !quiet) model_->remove_controller(keep, true);
  model_ = model;
  if (model_ && !quiet) model_->add_controller(keep, true);
}

}  // namespace qapf
