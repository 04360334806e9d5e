/*
 * Finds, creates and replaces entries in a std::map, whose nodes stay put, so a reference from
 * get_entry survives later insertions.
 */
#include "shell/ConfigurationManager.h"

namespace ov {

void ConfigurationManager::tEntry::set_value(const std::string& value) {
  value_ = value;
  // The value is stored first, so a callback that reads the entry sees the new text.
  if (on_change_) on_change_(name_, value_);
}

std::vector<std::wstring> ConfigurationManager::tEntry::get_value_list() const {
  return value_list_ ? value_list_() : std::vector<std::wstring>();
}

ConfigurationManager::tEntry& ConfigurationManager::get_entry(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(name, tEntry(name, std::string(), false)).first;
  return it->second;
}

void ConfigurationManager::set_entry(const tEntry& entry) {
  entries_.insert_or_assign(entry.get_name(), entry);
}

}  // namespace ov
