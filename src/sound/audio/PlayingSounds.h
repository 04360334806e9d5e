#pragma once
// The bookkeeping every output keeps: its sources by file path and the
// sounds it plays, with stop, pause and count over all of them.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ov::audio {

template <class Source>
class SourceTable {
 public:
  Source* find(const std::string& path) const {
    auto found = sources_.find(path);
    return found == sources_.end() ? nullptr : found->second.get();
  }
  Source* add(const std::string& path, std::unique_ptr<Source> source) {
    return sources_.emplace(path, std::move(source)).first->second.get();
  }
  // The source removed from the table (destroyed with the returned holder).
  std::unique_ptr<Source> take(const std::string& path) {
    auto found = sources_.find(path);
    if (found == sources_.end()) return nullptr;
    std::unique_ptr<Source> source = std::move(found->second);
    sources_.erase(found);
    return source;
  }
  void clear() { sources_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<Source>> sources_;
};

template <class Sound>
class PlayingSounds {
 public:
  void add(std::shared_ptr<Sound> sound) { sounds_.push_back(std::move(sound)); }
  void stop_all() {
    for (auto& sound : sounds_) sound->stop();
  }
  void set_all_paused(bool paused) {
    for (auto& sound : sounds_) sound->set_is_paused(paused);
  }
  int count_playing() const {
    return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(),
                                          [](const auto& sound) { return !sound->is_finished(); }));
  }
  // Forgets the sounds that have finished; callers keep theirs alive.
  void drop_finished() {
    sounds_.erase(std::remove_if(sounds_.begin(), sounds_.end(),
                                 [](const auto& sound) { return sound->is_finished(); }),
                  sounds_.end());
  }
  template <class F>
  void for_each(F f) {
    for (auto& sound : sounds_) f(*sound);
  }
  void clear() { sounds_.clear(); }

 private:
  std::vector<std::shared_ptr<Sound>> sounds_;
};

}  // namespace ov::audio
