#pragma once
// Conditions of situations and meta-roles: a bool query on its own
// (possibly negated), or a query compared with a constant; a holder keeps
// them as one conjunction.

#include "bind/ConcreteBinding.h"

#include <memory>
#include <string>
#include <vector>

namespace google {
namespace protobuf {
template <typename T>
class RepeatedPtrField;
}
}  // namespace google

namespace proto {
class Condition;
}

namespace ov {
namespace bind {

class BindingManager;

class Condition {
 public:
  virtual ~Condition() = default;
  virtual bool evaluate() = 0;
  virtual std::string to_string() const = 0;
  bool last_result() const { return last; }

 protected:
  bool last = false;
};

class AtomicCondition : public Condition {
 public:
  enum eKind : int { CK_SINGLE = 0, CK_CONSTANT = 1, CK_BINDINGS = 2 };

  class ConstantBinding : public ConcreteBindingBase {
   public:
    ConstantBinding(const std::string& text, int type)
        : value(text, type), type(type), text(text) {}
    int get_return_type() const override { return type; }
    std::string get_name() const override { return text; }
    tBindingValue call() override { return value; }

   private:
    tBindingValue value;
    int type;
    std::string text;
  };

  AtomicCondition(const proto::Condition& data, const BindingManager& manager);
  // Raises BindingCompareException on a type mismatch or an operator the
  // type lacks, std::runtime_error "Vergleichsoperator ist nicht definiert"
  // for an undefined operator and "Condition typ nicht unterstützt" for a
  // comparison of two bindings.
  bool evaluate() override;
  std::string to_string() const override;
  eKind get_kind() const { return kind; }

 private:
  std::unique_ptr<ConcreteBinding> left;
  std::unique_ptr<ConcreteBindingBase> right;
  int op = 0;
  eKind kind = CK_SINGLE;
  bool negated = false;
};

class AndCollection : public Condition {
 public:
  void add(std::unique_ptr<Condition> condition);
  // False at the first false condition (the rest are not evaluated).
  bool evaluate() override;
  // Raises InvalidStateException "AndCollection::to_string is unstable" when empty.
  std::string to_string() const override;
  std::size_t size() const { return conditions.size(); }

 private:
  std::vector<std::unique_ptr<Condition>> conditions;
};

std::string get_operator_name(int op);

class ConditionHolder {
 public:
  virtual ~ConditionHolder() = default;
  void build_conditions(const google::protobuf::RepeatedPtrField<proto::Condition>& data,
                        const BindingManager& manager);
  virtual bool check_conditions();
  bool last_result() const { return last; }
  const AndCollection& get_conditions() const { return conditions; }

 protected:
  bool last = false;
  AndCollection conditions;
};

}  // namespace bind
}  // namespace ov
