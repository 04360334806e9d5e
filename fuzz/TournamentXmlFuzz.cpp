// The tournament XML file: any text reads without harm; a damaged one gives
// a reason and a default record; a record that reads writes out a file that
// reads back to the same record.

#include "FuzzSupport.h"

#include <string>

#include "tournament/TournamentXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ov::tTournament record;
  std::string reason;
  const ov::eTournamentRead result = ov::read_tournament_xml(text, record, reason);
  if (result == ov::TR_DAMAGED) {
    VFUZZ_CHECK(!reason.empty());
    VFUZZ_CHECK(record.name.empty() && record.pre_group_phase.empty());
    return 0;
  }
  if (result == ov::TR_UNKNOWN_VERSION) {
    VFUZZ_CHECK(record.country == ov::UNKNOWN_VERSION_COUNTRY);
    return 0;
  }
  VFUZZ_CHECK(record.pre_group_phase.size() == 4);
  const std::string written = ov::write_tournament_xml(record);
  ov::tTournament again;
  VFUZZ_CHECK(ov::read_tournament_xml(written, again, reason) == ov::TR_READ);
  VFUZZ_CHECK(ov::write_tournament_xml(again) == written);
  return 0;
}
