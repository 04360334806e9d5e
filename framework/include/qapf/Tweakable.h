#pragma once
// Adapters between program variables and tweak values, and the values
// themselves.
#include <functional>
#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>

#include "qapf/TypeRecord.h"
#include "qapf/WalkCursors.h"

namespace qapf {
namespace tweaking {

class TweakValue;

class ITweakable {
  QAPF_ROOT_TYPE_RECORD(ITweakable)
 public:
  // Registers with the value when one is given.
  explicit ITweakable(TweakValue* value);
  virtual ~ITweakable();
  ITweakable(const ITweakable&) = delete;
  ITweakable& operator=(const ITweakable&) = delete;

  virtual std::string get_value_string() = 0;
  // False when the text does not fit the variable's type.
  virtual bool set_value_string(const std::string& text) = 0;
  TweakValue* get_tweak_value() const { return value_; }

 private:
  friend class TweakValue;
  TweakValue* value_;
};

// One named text value with the adapters bound to it (in the order they
// registered).
class TweakValue {
 public:
  explicit TweakValue(std::string text) : value_(std::move(text)) {}
  ~TweakValue();
  TweakValue(const TweakValue&) = delete;
  TweakValue& operator=(const TweakValue&) = delete;

  const std::string& get_value() const { return value_; }
  bool is_changed() const { return changed_; }
  void set_changed(bool changed) { changed_ = changed; }
  // Stores the text if it differs and marks the value changed.
  void assign(const std::string& text);
  // Stores the text and hands it to every adapter; true only if all took it
  // (all are called even after a refusal). An adapter removed meanwhile is
  // not called after its removal.
  bool set(const std::string& text);
  // Takes the first adapter's current text, if there is an adapter.
  bool refresh();
  void add_tweakable(ITweakable* tweakable);
  void remove_tweakable(ITweakable* tweakable);
  const std::vector<ITweakable*>& get_tweakables() const { return tweakables_; }

 private:
  std::string value_;
  bool changed_ = false;
  std::vector<ITweakable*> tweakables_;
  WalkCursors walks_;  // walks of tweakables_ under way
};

// A tweakable over a setter and a getter of T (std::string, float or int).
// Construction with a value applies the value's text to the variable at once.
template <class T>
class EncapsulatedTweakable : public ITweakable {
  QAPF_TYPE_RECORD(EncapsulatedTweakable, ITweakable)
 public:
  EncapsulatedTweakable(TweakValue* value, std::function<void(T)> setter, std::function<T()> getter)
      : ITweakable(value), setter_(std::move(setter)), getter_(std::move(getter)) {
    if (value) set_value_string(value->get_value());
  }

  std::string get_value_string() override {
    if (!getter_) return std::string();
    return boost::lexical_cast<std::string>(getter_());
  }
  bool set_value_string(const std::string& text) override {
    T parsed;
    if (!boost::conversion::try_lexical_convert(text, parsed)) return false;
    if (setter_) setter_(parsed);
    return true;
  }

 private:
  std::function<void(T)> setter_;
  std::function<T()> getter_;
};

// Whole-text conversions; the default when the text does not convert.
bool parse_bool(const std::string& text, bool fallback);
int parse_int(const std::string& text, int fallback);
float parse_float(const std::string& text, float fallback);

}  // namespace tweaking
}  // namespace qapf
