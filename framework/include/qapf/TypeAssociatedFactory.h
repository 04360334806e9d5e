#pragma once
// A map from a class's run-time type to a creator; a type without entry
// yields an empty creator.
#include <functional>
#include <map>
#include <typeindex>
#include <typeinfo>

namespace qapf {

template <class Signature>
class TypeAssociatedFactory {
 public:
  using Creator = std::function<Signature>;

  void set(const std::type_info& type, Creator creator) {
    creators_[std::type_index(type)] = std::move(creator);
  }
  template <class T>
  void set(Creator creator) {
    set(typeid(T), std::move(creator));
  }
  void remove(const std::type_info& type) { creators_.erase(std::type_index(type)); }

  Creator get(const std::type_info& type) const {
    auto it = creators_.find(std::type_index(type));
    return it == creators_.end() ? Creator() : it->second;
  }
  bool has(const std::type_info& type) const { return creators_.count(std::type_index(type)) != 0; }

 private:
  std::map<std::type_index, Creator> creators_;  // looked up, never walked
};

}  // namespace qapf
