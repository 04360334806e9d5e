#pragma once
// A store of named settings that the option widgets edit: each entry has a
// value text, a flag, a change callback and a value-list callback. The
// store knows nothing of what an entry means; whoever registers it decides
// through its callbacks.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ov {

class ConfigurationManager {
 public:
  class tEntry {
   public:
    using ChangeCallback = std::function<void(const std::string&, const std::string&)>;
    using ValueListCallback = std::function<std::vector<std::wstring>()>;

    tEntry() = default;
    tEntry(std::string name, std::string value, bool flag)
        : name_(std::move(name)), value_(std::move(value)), flag_(flag) {}

    std::string get_name() const { return name_; }
    std::string get_value() const { return value_; }
    bool get_flag() const { return flag_; }
    // Stores the text, then tells the change callback (every call, also
    // when the text did not change).
    void set_value(const std::string& value);
    // Produced afresh on every call; empty without a callback.
    std::vector<std::wstring> get_value_list() const;
    void set_change_callback(ChangeCallback callback) { on_change_ = std::move(callback); }
    void set_value_list_callback(ValueListCallback callback) { value_list_ = std::move(callback); }
    bool has_change_callback() const { return static_cast<bool>(on_change_); }
    bool has_value_list_callback() const { return static_cast<bool>(value_list_); }

   private:
    std::string name_;
    std::string value_;
    bool flag_ = false;
    ChangeCallback on_change_;
    ValueListCallback value_list_;
  };

  virtual ~ConfigurationManager() = default;

  // The stored entry; an empty one is stored first when there is none.
  tEntry& get_entry(const std::string& name);
  // Stores a copy under its name, callbacks included (an empty callback
  // empties the stored one). Calls no callback.
  void set_entry(const tEntry& entry);
  bool has_entry(const std::string& name) const { return entries_.count(name) != 0; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, tEntry> entries_;
};

}  // namespace ov
