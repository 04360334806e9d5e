#pragma once
// Numbers the game's model and command classes (two ranges, both from 888)
// in the order of one explicit registration table, keeps a creator per class
// and translates between ids and the fixed class-name texts.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>

#include "qapf/Environment.h"
#include "qapf/ModelCommand.h"
#include "qapf/SmartPtr.h"

namespace qapf {

class ClassRegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ClassRegistry;

namespace details {
// A model class may declare `static void register_commands(ClassRegistry&)`.
template <class T, class = void>
struct HasCommands : std::false_type {};
template <class T>
struct HasCommands<T, std::void_t<decltype(T::register_commands(std::declval<ClassRegistry&>()))>>
    : std::true_type {};
}  // namespace details

class ClassRegistry {
 public:
  using ModelCreator = std::function<SmartPtr<GenericModel>(Environment*)>;
  using CommandCreator = std::function<SmartPtr<GenericModelCommand>()>;

  static constexpr int first_id = 888;

  static ClassRegistry& get_instance();

  // Gives T the next model id under `class_name`, stores its creator, then
  // registers T's commands (T::register_commands, when declared). Returns the id.
  template <class T>
  int register_model(const std::string& class_name);
  // Gives C the next command id under `class_name`. Returns the id.
  template <class C>
  int register_command(const std::string& class_name);

  // Lookups: 0 or "" when the key is not registered.
  int get_model_class_id(const std::string& name) const;
  std::string get_model_class_name(int id) const;
  int get_command_class_id(const std::string& name) const;
  std::string get_command_class_name(int id) const;
  int get_model_class_id(const std::type_info& type) const;
  int get_command_class_id(const std::type_info& type) const;

  // A new command of that class. An id without a class raises
  // ClassRegistryException; never null.
  SmartPtr<GenericModelCommand> create_command(int id) const;
  // A new model of that class, already added to the environment. An id
  // without a class raises ClassRegistryException.
  SmartPtr<GenericModel> create_model(int id, Environment* environment) const;

  // Forgets every class and restarts both ranges at 888 (tests, restart).
  void clear();

 private:
  ClassRegistry() = default;
  int add_model(const std::type_info& type, const std::string& name, ModelCreator creator);
  int add_command(const std::type_info& type, const std::string& name, CommandCreator creator);

  std::map<int, ModelCreator> model_factories_;
  std::map<int, CommandCreator> command_factories_;
  std::map<int, std::string> model_names_;
  std::map<std::string, int> model_ids_;
  int next_model_id_ = first_id;
  int next_command_id_ = first_id;
  std::map<std::string, int> command_ids_;
  std::map<int, std::string> command_names_;
  std::map<std::type_index, int> model_type_ids_;
  std::map<std::type_index, int> command_type_ids_;
};

template <class T>
int ClassRegistry::register_model(const std::string& class_name) {
  ModelCreator creator;
  if constexpr (!std::is_abstract<T>::value &&
                (std::is_constructible<T, Environment*>::value ||
                 std::is_constructible<T, typename details::EnvironmentOf<T>::type*>::value)) {
    creator = [](Environment* environment) {
      return SmartPtr<GenericModel>(environment->create_model<T>());
    };
  } else {
    // Abstract, or needs more than the environment: numbered and named, but
    // not creatable by id.
    creator = [class_name](Environment*) -> SmartPtr<GenericModel> {
      throw ClassRegistryException("ClassRegistry: model class " + class_name +
                                   " cannot be created from an environment alone");
    };
  }
  const int id = add_model(typeid(T), class_name, std::move(creator));
  if constexpr (details::HasCommands<T>::value) T::register_commands(*this);
  return id;
}

template <class C>
int ClassRegistry::register_command(const std::string& class_name) {
  return add_command(typeid(C), class_name, [] { return SmartPtr<GenericModelCommand>(new C()); });
}

}  // namespace qapf
