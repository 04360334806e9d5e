/*
 * Keeps a text value in step with the adapters that carry it elsewhere. An adapter enrols with its
 * value when built and leaves when destroyed; a value that dies first clears the adapters'
 * pointers, so either may go first. Text goes out to the adapters through set and comes back from
 * the first one through refresh.
 */
#include "qapf/Tweakable.h"

#include <algorithm>

namespace qapf {
namespace tweaking {

ITweakable::ITweakable(TweakValue* value) : value_(value) {
  if (value_) value_->add_tweakable(this);
}

ITweakable::~ITweakable() {
  if (value_) value_->remove_tweakable(this);
}

TweakValue::~TweakValue() {
  // Adapters that outlive their value forget it.
  for (ITweakable* t : tweakables_) t->value_ = nullptr;
}

// Stores the text and marks it changed without calling the adapters; equal text leaves the flag as
// it was.
void TweakValue::assign(const std::string& text) {
  if (text == value_) return;
  value_ = text;
  changed_ = true;
}

bool TweakValue::set(const std::string& text) {
  value_ = text;
  bool all = true;
  // An adapter bound meanwhile took the text when it was made.
  WalkCursors::Walk walk(walks_);
  walk.end = tweakables_.size();
  while (walk.goes_on(tweakables_.size()))
    if (!tweakables_[walk.next++]->set_value_string(text)) all = false;
  return all;
}

bool TweakValue::refresh() {
  if (!tweakables_.empty()) value_ = tweakables_.front()->get_value_string();
  return true;
}

void TweakValue::add_tweakable(ITweakable* tweakable) {
  if (tweakable &&
      std::find(tweakables_.begin(), tweakables_.end(), tweakable) == tweakables_.end())
    tweakables_.push_back(tweakable);
}

void TweakValue::remove_tweakable(ITweakable* tweakable) {
  auto it = std::find(tweakables_.begin(), tweakables_.end(), tweakable);
  if (it == tweakables_.end()) return;
  const auto index = static_cast<std::size_t>(it - tweakables_.begin());
  tweakables_.erase(it);
  // A setter may remove adapters during a walk. With next at 2, erasing index 1 moves the old
  // entry 2 to 1, and an uncorrected cursor would skip it.
  walks_.erased(index);
}

bool parse_bool(const std::string& text, bool fallback) {
  bool v;
  // v has no initial value, so it is read only after a successful conversion.
  return boost::conversion::try_lexical_convert(text, v) ? v : fallback;
}

int parse_int(const std::string& text, int fallback) {
  int v;
  return boost::conversion::try_lexical_convert(text, v) ? v : fallback;
}

float parse_float(const std::string& text, float fallback) {
  float v;
  return boost::conversion::try_lexical_convert(text, v) ? v : fallback;
}

}  // namespace tweaking
}  // namespace qapf
