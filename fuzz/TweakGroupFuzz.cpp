// Tweak files ("<name>_tweaks.xml"): a malformed file is skipped, a value
// that does not fit its variable raises TweakTypeMismatchException, and
// nothing else goes wrong; whatever a group holds after loading, saving
// and loading again gives the same names and texts.

#include "FuzzSupport.h"

#include <qapf/TweakGroup.h>

#include <map>
#include <string>

namespace {

using qapf::tweaking::EncapsulatedTweakable;
using qapf::tweaking::TweakGroup;

std::map<std::string, std::string> texts(const TweakGroup& group) {
  std::map<std::string, std::string> out;
  for (const auto& entry : group.get_values()) out[entry.first] = entry.second->get_value();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("Fuzz_tweaks.xml");
  vfuzz::write_file(path, data, size);

  int count = 3;
  float gain = 0.5f;
  bool enabled = true;
  std::string title = "plain";
  std::map<std::string, std::string> loaded;
  {
    TweakGroup group(path, true);
    EncapsulatedTweakable<int> a(
        group.get_value("count", "3"), [&](int v) { count = v; }, [&] { return count; });
    EncapsulatedTweakable<float> b(
        group.get_value("gain", "0.5"), [&](float v) { gain = v; }, [&] { return gain; });
    EncapsulatedTweakable<bool> c(
        group.get_value("enabled", "1"), [&](bool v) { enabled = v; }, [&] { return enabled; });
    EncapsulatedTweakable<std::string> d(
        group.get_value("title", "plain"), [&](std::string v) { title = v; },
        [&] { return title; });
    try {
      group.load();
    } catch (const qapf::tweaking::TweakTypeMismatchException&) {
    }
    group.save();
    loaded = texts(group);
  }  // the adapters go first, then the group saves again

  TweakGroup again(path, false);
  VFUZZ_CHECK(texts(again) == loaded);
  return 0;
}
