// "data/formations.for" as the game reads it: the data file reader, every
// defence formation with the file's last attack formation applied to a
// line-up, its positions looked up, and the line-up filled by the generator
// for a team built in code. Only the documented exceptions may come out.

#include "DataFuzzSupport.h"
#include "FuzzSupport.h"

#include "data/DataFile.h"
#include "data/TeamEntry.h"

#include <OgreException.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("formations.for");
  static const proto::TeamDefinition definition = vfuzz::make_team();
  static const ov::db::TeamEntry team(definition);
  vfuzz::write_file(path, data, size);

  proto::FormationList formations;
  ov::read_data_file(path, formations);

  proto::Formation attack = vfuzz::default_attack();
  for (const proto::Formation& f : formations.formations())
    if (f.typ() == proto::Formation::FT_ATTACK) attack = f;

  for (const proto::Formation& defence : formations.formations()) {
    if (defence.typ() != proto::Formation::FT_DEFENSE) continue;
    ov::MetaTeamFormation line_up;
    ov::MetaTeamFormation::apply_formation(line_up.attack_slots, attack);
    ov::MetaTeamFormation::apply_formation(line_up.defence_slots, defence);
    VFUZZ_CHECK(line_up.attack_slots.size() == 6 && line_up.defence_slots.size() == 6);
    for (const proto::Position& p : defence.positions()) {
      try {
        line_up.get_position(p.pos());
      } catch (const Ogre::InvalidParametersException&) {
      }
    }
    vfuzz::generate_line_ups(team, attack, defence);
  }
  return 0;
}
