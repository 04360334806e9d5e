#include "qapf/ViewFactory.h"

namespace qapf {

ViewFactory& ViewFactory::get_instance() {
  static ViewFactory instance;
  return instance;
}

SmartPtr<GenericView> ViewFactory::create_view(SmartPtr<GenericModel> model) {
  if (!model) return nullptr;
  auto creator = factory_.get(typeid(*model));
  if (!creator) return nullptr;
  return creator(model);
}

}  // namespace qapf
