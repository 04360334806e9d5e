#pragma once
// The catalogue of every engine binding the AI data may name (27 queries,
// 4 orders, ids 1 to 31 in catalogue order). It files each under a category
// and describes itself in "bindings.lst" for the tools that edit the data.

#include "bind/Binding.h"
#include "bind/TacticalParties.h"

#include <memory>
#include <string>
#include <vector>

namespace proto {
class EngineBindingList;
}

namespace ov {
namespace bind {

// Category texts by number: 0 "Match-Zustand", 1 "Zugehörigkeit",
// 2 "Bewegung", 3 "Aktion", 4 "Match-Einstellungen"; any other number "".
const std::string& binding_category(int number);

class BindingManager {
 public:
  // Builds the catalogue and logs "BindingManager: 31 Bindings exportiert.";
  // with a file name, writes the description there first (a failure to
  // write is logged and changes nothing else).
  explicit BindingManager(const std::string& export_file = std::string());
  virtual ~BindingManager();
  BindingManager(const BindingManager&) = delete;
  BindingManager& operator=(const BindingManager&) = delete;

  // The binding of exactly that name (case-sensitive), or null.
  const Binding* find_binding(const std::string& name) const;
  const std::vector<std::unique_ptr<Binding>>& get_bindings() const { return bindings_; }

  // The description as written to "bindings.lst": one entry per binding in
  // catalogue order, without the id.
  proto::EngineBindingList describe() const;
  bool export_bindings(const std::string& file_name) const;

  // The one evaluation context, written by whoever calls bindings.
  Context& get_context() const { return context_; }

  // Where the game writes the description: "bindings.lst" in the per-user folder.
  static std::string default_export_file();

 private:
  void register_bindings();

  std::vector<std::unique_ptr<Binding>> bindings_;
  mutable Context context_;
};

}  // namespace bind
}  // namespace ov
