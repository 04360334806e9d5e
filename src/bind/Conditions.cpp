/*
 * Turns condition records of the tactical data into objects that can be evaluated and printed.
 * Each record becomes an AtomicCondition, whose constructor picks the kind that evaluate and
 * to_string later switch on. The holder appends them to its AndCollection, and check_conditions
 * runs that conjunction and keeps the outcome. Build before checking: a holder without conditions
 * passes.
 */
#include "bind/Conditions.h"

#include "bind/BindingManager.h"
#include "common/Exceptions.h"

#include <stdexcept>

#include "protofileformats.pb.h"

namespace ov {
namespace bind {

// The ids are those that AtomicCondition::evaluate switches on, so both must change together. An
// unknown id still gives a text here, while evaluate throws for it.
std::string get_operator_name(int op) {
  switch (op) {
    case 1:
      return "<";
    case 2:
      return "<=";
    case 3:
      return ">";
    case 4:
      return ">=";
    case 5:
      return "==";
    case 6:
      return "<>";
    default:
      return "NOT IMPLEMENTED";
  }
}

AtomicCondition::AtomicCondition(const proto::Condition& data, const BindingManager& manager)
    : left_(std::make_unique<ConcreteBinding>(data.first_binding(), manager)) {
  // A constant text wins over a second binding. It is read with the return type of the left query,
  // which is why left_ has to be built first.
  if (!data.value().empty()) {
    kind_ = CK_CONSTANT;
    right_ = std::make_unique<ConstantBinding>(data.value(), left_->get_return_type());
    op_ = data.op();
  } else if (manager.find_binding(data.second_binding().name())) {
    kind_ = CK_BINDINGS;
    right_ = std::make_unique<ConcreteBinding>(data.second_binding(), manager);
    op_ = data.op();
  } else {
    negated_ = data.not_();
  }
}

bool AtomicCondition::evaluate() {
  switch (kind_) {
    case CK_SINGLE: {
      // Negation flips the expected value, not the result: with negated_ set, wanted is false, so
      // a query that returns false makes the condition true.
      const tBindingValue wanted(!negated_);
      return equal(left_->call(), wanted);
    }
    case CK_CONSTANT: {
      const tBindingValue r = right_->call();
      const tBindingValue l = left_->call();
      switch (op_) {
        case 1:
          return less(l, r);
        case 2:
          return less_equal(l, r);
        case 3:
          return greater(l, r);
        case 4:
          return greater_equal(l, r);
        case 5:
          return equal(l, r);
        case 6:
          return not_equal(l, r);
        default:
          throw std::runtime_error("Vergleichsoperator ist nicht definiert");
      }
    }
    case CK_BINDINGS:
      break;
  }
  throw std::runtime_error("Condition typ nicht unterstützt");
}

std::string AtomicCondition::to_string() const {
  if (kind_ == CK_SINGLE) return left_->get_name();
  return left_->get_name() + " " + get_operator_name(op_) + " " + right_->get_name();
}

void AndCollection::add(std::unique_ptr<Condition> condition) {
  // The collection owns its conditions, so none can be added twice.
  conditions_.push_back(std::move(condition));
}

bool AndCollection::evaluate() {
  for (const auto& c : conditions_)
    if (!c->evaluate()) return false;
  last_ = true;
  return true;
}

std::string AndCollection::to_string() const {
  if (conditions_.empty())
    raise_invalid_state(__LINE__, __FILE__, "AndCollection::to_string is unstable", "");
  std::string text;
  for (const auto& c : conditions_) text += c->to_string() + " AND ";
  // Each part was followed by " AND ", so cutting five characters drops the last separator: "a AND
  // b AND " becomes "a AND b".
  return text.substr(0, text.size() - 5);
}

void ConditionHolder::build_conditions(
    const google::protobuf::RepeatedPtrField<proto::Condition>& data,
    const BindingManager& manager) {
  // Conditions are appended, so a second call extends the conjunction instead of replacing it.
  for (const proto::Condition& c : data)
    conditions_.add(std::make_unique<AtomicCondition>(c, manager));
}

bool ConditionHolder::check_conditions() {
  last_ = conditions_.evaluate();
  return last_;
}

}  // namespace bind
}  // namespace ov
