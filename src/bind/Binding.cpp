/*
 * Builds a catalogue entry that finds its function by name once, at construction, and runs it on
 * demand.
 */
#include "bind/Binding.h"

#include <utility>

namespace ov {
namespace bind {

Binding::Binding(int id, std::string name, eBindingKind kind, std::string category, int return_type,
                 eBindingContext context, std::string description,
                 std::vector<BindingParameter> parameters)
    : id_(id),
      name_(std::move(name)),
      kind_(kind),
      category_(std::move(category)),
      return_type_(return_type),
      needed_context_(context),
      description_(std::move(description)),
      parameters_(std::move(parameters)),
      call_fn_(find_call(this->name_)) {}

tBindingValue Binding::call(Context& context, const tParams& params) const {
  // A name without a function answers true.
  return call_fn_ ? call_fn_(context, params) : tBindingValue(true);
}

std::size_t Binding::min_parameters() const {
  std::size_t n = 0;
  // The position of the last required parameter decides, not their number: required, optional,
  // required gives 3.
  for (std::size_t k = 0; k < parameters_.size(); ++k)
    if (parameters_[k].required) n = k + 1;
  return n;
}

}  // namespace bind
}  // namespace ov
