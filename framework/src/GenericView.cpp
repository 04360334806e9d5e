/*
 * Ties a view's registration to its lifetime: construction enters it in the model's list,
 * destruction takes it out.
 */
#include "qapf/GenericView.h"

namespace qapf {

GenericView::GenericView(SmartPtr<GenericModel> model)
    : GenericEnvironmentHolder(model ? model->get_environment() : nullptr), model_(model) {
  if (model_) model_->add_view(this);
}

GenericView::~GenericView() {
  if (model_) {
    model_->remove_view(this);
    model_.reset();
  }
}

}  // namespace qapf
