/*
 * Keeps the model and command classes known to the program, each under an integer id, and creates
 * objects from the creators registered with them. Models and commands have separate counters and
 * maps, so the same number may stand for one of each. Lookups answer an unknown class with 0 or an
 * empty name, whereas creating from an unknown id throws.
 */
#include "qapf/ClassRegistry.h"

namespace qapf {

ClassRegistry& ClassRegistry::get_instance() {
  // Built on the first call, so code that registers classes during static initialisation finds it
  // ready whatever the order of the source files.
  static ClassRegistry instance;
  return instance;
}

int ClassRegistry::add_model(const std::type_info& type, const std::string& name,
                             ModelCreator creator) {
  // Registering a name or type again does not replace the old entry: if it had id 5 and now gets
  // 8, name and type lead to 8, while 5 still creates through its old creator.
  const int id = next_model_id_++;
  model_factories_[id] = std::move(creator);
  model_names_[id] = name;
  model_ids_[name] = id;
  model_type_ids_[std::type_index(type)] = id;
  return id;
}

int ClassRegistry::add_command(const std::type_info& type, const std::string& name,
                               CommandCreator creator) {
  const int id = next_command_id_++;
  command_factories_[id] = std::move(creator);
  command_ids_[name] = id;
  command_names_[id] = name;
  command_type_ids_[std::type_index(type)] = id;
  return id;
}

namespace {
template <class K, class V>
V lookup(const std::map<K, V>& map, const K& key, V fallback) {
  // Uses find() because operator[] would add an entry for each unknown key and cannot be used on a
  // const map.
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

int ClassRegistry::get_model_class_id(const std::string& name) const {
  return lookup(model_ids_, name, 0);
}
std::string ClassRegistry::get_model_class_name(int id) const {
  return lookup(model_names_, id, std::string());
}
int ClassRegistry::get_command_class_id(const std::string& name) const {
  return lookup(command_ids_, name, 0);
}
std::string ClassRegistry::get_command_class_name(int id) const {
  return lookup(command_names_, id, std::string());
}
int ClassRegistry::get_model_class_id(const std::type_info& type) const {
  return lookup(model_type_ids_, std::type_index(type), 0);
}
int ClassRegistry::get_command_class_id(const std::type_info& type) const {
  return lookup(command_type_ids_, std::type_index(type), 0);
}

SmartPtr<GenericModelCommand> ClassRegistry::create_command(int id) const {
  auto it = command_factories_.find(id);
  if (it == command_factories_.end())
    throw ClassRegistryException("ClassRegistry: no command class with id " + std::to_string(id));
  return it->second();
}

SmartPtr<GenericModel> ClassRegistry::create_model(int id, Environment* environment) const {
  auto it = model_factories_.find(id);
  if (it == model_factories_.end())
    throw ClassRegistryException("ClassRegistry: no model class with id " + std::to_string(id));
  if (!environment)
    throw ClassRegistryException("ClassRegistry: create_model needs an environment");
  return it->second(environment);
}

// Assigning a fresh registry resets the id counters too, so ids obtained earlier must not be used
// afterwards.
void ClassRegistry::clear() {
  *this = ClassRegistry();
}

}  // namespace qapf
