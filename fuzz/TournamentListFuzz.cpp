// The list file "tournaments.cfg": any text gives at most six distinct
// valid names, and those write out a file that reads back to the same
// names in the same order.

#include "FuzzSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tournament/TournamentFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names = ov::parse_tournament_list(text);
  VFUZZ_CHECK(names.size() <= ov::MAX_TOURNAMENTS);
  for (std::size_t i = 0; i < names.size(); ++i) {
    VFUZZ_CHECK(ov::is_valid_tournament_name(names[i]));
    VFUZZ_CHECK(std::find(names.begin(), names.begin() + static_cast<long>(i), names[i]) ==
                names.begin() + static_cast<long>(i));
  }
  VFUZZ_CHECK(ov::parse_tournament_list(ov::format_tournament_list(names)) == names);
  return 0;
}
