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
  bool last_result() const { return last_; }

 protected:
  bool last_ = false;
};

class AtomicCondition : public Condition {
 public:
  enum eKind : int { CK_SINGLE = 0, CK_CONSTANT = 1, CK_BINDINGS = 2 };

  class ConstantBinding : public ConcreteBindingBase {
   public:
    ConstantBinding(const std::string& text, int type)
        : value_(text, type), type_(type), text_(text) {}
    int get_return_type() const override { return type_; }
    std::string get_name() const override { return text_; }
    tBindingValue call() override { return value_; }

   private:
    tBindingValue value_;
    int type_;
    std::string text_;
  };

  AtomicCondition(const proto::Condition& data, const BindingManager& manager);
  // Raises BindingCompareException on a type mismatch or an operator the
  // type lacks, std::runtime_error "Vergleichsoperator ist nicht definiert"
  // for an undefined operator and "Condition typ nicht unterstützt" for a
  // comparison of two bindings.
  bool evaluate() override;
  std::string to_string() const override;
  eKind get_kind() const { return kind_; }

 private:
  std::unique_ptr<ConcreteBinding> left_;
  std::unique_ptr<ConcreteBindingBase> right_;
  int op_ = 0;
  eKind kind_ = CK_SINGLE;
  bool negated_ = false;
};

class AndCollection : public Condition {
 public:
  void add(std::unique_ptr<Condition> condition);
  // False at the first false condition (the rest are not evaluated).
  bool evaluate() override;
  // Raises InvalidStateException "AndCollection::to_string is unstable" when empty.
  std::string to_string() const override;
  std::size_t size() const { return conditions_.size(); }

 private:
  std::vector<std::unique_ptr<Condition>> conditions_;
};

std::string get_operator_name(int op);

class ConditionHolder {
 public:
  virtual ~ConditionHolder() = default;
  void build_conditions(const google::protobuf::RepeatedPtrField<proto::Condition>& data,
                        const BindingManager& manager);
  virtual bool check_conditions();
  bool last_result() const { return last_; }
  const AndCollection& get_conditions() const { return conditions_; }

 protected:
  bool last_ = false;
  AndCollection conditions_;
};

}  // namespace bind
}  // namespace ov
