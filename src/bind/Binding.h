#pragma once
// An engine binding the AI data may name: a query, which answers with a
// typed value, or an order, which makes one player act. This is its
// catalogue entry: name, kind, category, description, the context it reads,
// its return type and its declared parameters.

#include "bind/BindingCalls.h"

#include <string>
#include <vector>

namespace ov {
namespace bind {

enum eBindingKind : int { BK_QUERY = 1, BK_ORDER = 2 };
// What a call reads from the evaluation context.
enum eBindingContext : int { BC_NO = 1, BC_TEAM = 2, BC_AGENT = 3 };

// How a parameter's text must read for the call to use it safely.
enum eParamText : int {
  PT_ANY = 0,         // any text (a receiver key is checked by the situation)
  PT_BOOL_WORD = 1,   // "WAHR" or "FALSCH"
  PT_NUMBER = 2,      // a number, nothing else
  PT_NUMBER_OPT = 3,  // a number, or empty
  PT_POINT = 4,       // two numbers separated by blanks
  PT_MOVEKIND = 5,    // 1 walk, 2 run, 4 sprint, or empty
  PT_INT = 6,         // a whole number
  PT_ROLE_KEY = 7,    // a bound role's key, "<meta-role> : <role>"
  PT_THROWKIND = 8,   // 0 none, 1 underarm, 2 jump
};

class BindingParameter {
 public:
  BindingParameter(std::string name, int type, std::string description, eParamText text,
                   bool required)
      : name(std::move(name)),
        description(std::move(description)),
        type(type),
        text(text),
        required(required) {}
  virtual ~BindingParameter() = default;

  std::string name;
  std::string description;
  int type;         // proto::eReturnType code
  eParamText text;  // what its text must be
  bool required;    // whether the data must give it
};

class Binding {
 public:
  Binding(int id, std::string name, eBindingKind kind, std::string category, int return_type,
          eBindingContext context, std::string description,
          std::vector<BindingParameter> parameters);
  virtual ~Binding() = default;
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  int get_id() const { return id_; }
  const std::string& get_name() const { return name_; }
  eBindingKind get_kind() const { return kind_; }
  const std::string& get_category() const { return category_; }
  int get_return_type() const { return return_type_; }
  eBindingContext get_needed_context() const { return needed_context_; }
  const std::string& get_description() const { return description_; }
  const std::vector<BindingParameter>& get_parameters() const { return parameters_; }
  bool is_order() const { return kind_ == BK_ORDER; }

  // Evaluates (query) or issues (order) the binding for the context.
  tBindingValue call(Context& context, const tParams& params) const;

  // Parameter texts the data must give at least / may give at most.
  std::size_t min_parameters() const;
  std::size_t max_parameters() const { return parameters_.size(); }

 private:
  int id_;
  std::string name_;
  eBindingKind kind_;
  std::string category_;
  int return_type_;
  eBindingContext needed_context_;
  std::string description_;
  std::vector<BindingParameter> parameters_;
  tCall call_fn_;
};

}  // namespace bind
}  // namespace ov
