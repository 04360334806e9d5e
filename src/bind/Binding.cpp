#include "bind/Binding.h"

#include <utility>

namespace ov {
namespace bind {

Binding::Binding(int id, std::string name, eBindingKind kind, std::string category, int return_type,
                 eBindingContext context, std::string description,
                 std::vector<BindingParameter> parameters)
    : id(id),
      name(std::move(name)),
      kind(kind),
      category(std::move(category)),
      return_type(return_type),
      needed_context(context),
      description(std::move(description)),
      parameters(std::move(parameters)),
      call_fn(find_call(this->name)) {}

tBindingValue Binding::call(Context& context, const tParams& params) const {
  return call_fn ? call_fn(context, params) : tBindingValue(true);
}

std::size_t Binding::min_parameters() const {
  std::size_t n = 0;
  for (std::size_t k = 0; k < parameters.size(); ++k)
    if (parameters[k].required) n = k + 1;
  return n;
}

}  // namespace bind
}  // namespace ov
