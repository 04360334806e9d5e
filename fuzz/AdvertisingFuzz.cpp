// The advertising boards' files "data/adv/*.ini" (through OGRE's config file
// reader): any four texts read without a crash, and the types hold only the
// two board kinds.

#include "FuzzSupport.h"

#include "rendering/AdvertisingData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Four texts separated by NUL bytes.
  std::string parts[4];
  int part = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part < 3) {
      ++part;
      continue;
    }
    parts[part].push_back(static_cast<char>(data[i]));
  }
  const ov::tAdvertisingData d = ov::parse_advertising_data(parts[0], parts[1], parts[2], parts[3]);
  for (const auto& [name, slides] : d.types)
    for (const auto& [kind, slide] : slides)
      if (kind != 0 && kind != 1) std::abort();
  return 0;
}
