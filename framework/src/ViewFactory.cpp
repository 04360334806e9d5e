/*
 * Creates a model's view through the creator registered for its typeid; a null model or
 * unregistered type yields null.
 */
#include "qapf/ViewFactory.h"

namespace qapf {

ViewFactory& ViewFactory::get_instance() {
  static ViewFactory instance;
  return instance;
}

SmartPtr<GenericView> ViewFactory::create_view(SmartPtr<GenericModel> model) {
  if (!model) return nullptr;
  const GenericModel& m = *model;
  auto creator = factory_.get(typeid(m));
  if (!creator) return nullptr;
  return creator(model);
}

}  // namespace qapf
