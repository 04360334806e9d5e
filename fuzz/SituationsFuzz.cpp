// libFuzzer target of the tactical data reader: any bytes are read as a
// situation file ("data/new_approach.sit") against the game's binding
// catalogue and court; what the loader keeps must pass the load-time checks
// again. Seed corpus: the staged file (corpus/fuzz_situations/).

#include "FuzzSupport.h"
#include "ai/SituationData.h"
#include "bind/BindingManager.h"
#include "engine/CourtZones.h"

#include "protofileformats.pb.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The court layout lives in the staged game folder: VELMORA_STAGE_DIR, else
// <build>/stage beside <build>/fuzz/.
proto::DataModel staged_court() {
  std::error_code error;
  const char* stage = std::getenv("VELMORA_STAGE_DIR");
  const std::filesystem::path folder =
      stage ? std::filesystem::path(stage)
            : std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() /
                  "stage";
  proto::DataModel layout;
  std::ifstream in(folder / "test.sit", std::ios::binary);
  VFUZZ_CHECK(layout.ParsePartialFromIstream(&in));
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ov::bind::BindingManager catalogue;
  static const ov::CourtZones court(staged_court());
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ov::ai::tSituationLoad load = ov::ai::load_situations(bytes, catalogue, court);
  VFUZZ_CHECK(ov::ai::validate_situations(load.data, catalogue, court).empty());
  return 0;
}
