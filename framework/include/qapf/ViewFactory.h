#pragma once
// The process-wide view space that creates views by the model's run-time type.
#include "qapf/Environment.h"
#include "qapf/TypeAssociatedFactory.h"

namespace qapf {

class ViewFactory : public Environment::ViewSpace {
  QAPF_TYPE_RECORD(ViewFactory, Environment::ViewSpace)
 public:
  using Creator = SmartPtr<GenericView>(SmartPtr<GenericModel>);

  static ViewFactory& get_instance();

  // Creator for models whose dynamic type is exactly T.
  template <class T>
  void register_view(std::function<Creator> creator) {
    factory_.set<T>(std::move(creator));
  }
  void unregister_view(const std::type_info& model_type) { factory_.remove(model_type); }

  SmartPtr<GenericView> create_view(SmartPtr<GenericModel> model) override;

 private:
  ViewFactory() = default;
  TypeAssociatedFactory<Creator> factory_;
};

}  // namespace qapf
