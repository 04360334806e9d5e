#pragma once
// A small store of named settings that the option widgets edit: each entry
// has a value held as text, a flag, a change callback and a callback giving
// the values it can take (display texts). The application owns one for the
// options; each set-up screen owns its own.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ov {

class ConfigurationManager {
 public:
  using tChangeCallback = std::function<void(const std::string&, const std::string&)>;
  using tValueListCallback = std::function<std::vector<std::wstring>()>;

  class tEntry {
   public:
    using ChangeCallback = tChangeCallback;
    using ValueListCallback = tValueListCallback;

    tEntry() = default;
    tEntry(std::string name, std::string value, bool flag)
        : name_(std::move(name)), value_(std::move(value)), flag_(flag) {}
    std::string get_name() const { return name_; }
    std::string get_value() const { return value_; }
    bool get_flag() const { return flag_; }
    // Stores the text, then tells the change callback (every time).
    void set_value(const std::string& value) {
      value_ = value;
      if (on_change_) on_change_(name_, value_);
    }
    // Produced afresh on each call; empty without a callback.
    std::vector<std::wstring> get_value_list() const {
      return value_list_ ? value_list_() : std::vector<std::wstring>();
    }
    void set_change_callback(tChangeCallback callback) { on_change_ = std::move(callback); }
    void set_value_list_callback(tValueListCallback callback) { value_list_ = std::move(callback); }
    bool has_change_callback() const { return static_cast<bool>(on_change_); }
    bool has_value_list_callback() const { return static_cast<bool>(value_list_); }

   private:
    std::string name_;
    std::string value_;
    bool flag_ = false;
    tChangeCallback on_change_;
    tValueListCallback value_list_;
  };

  virtual ~ConfigurationManager() = default;

  // The stored entry; an empty one is stored first when there is none.
  tEntry& get_entry(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(name, tEntry(name, "", false)).first;
    return it->second;
  }
  // Stores a copy under its name, callbacks included; calls nothing.
  void set_entry(const tEntry& entry) { entries_[entry.get_name()] = entry; }
  bool has_entry(const std::string& name) const { return entries_.count(name) != 0; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, tEntry> entries_;
};

}  // namespace ov
