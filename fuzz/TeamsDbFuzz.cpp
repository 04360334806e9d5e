// "data/teams.db" as the game reads it: the data file reader, the team
// database over it, every team's and player's ratings and skills, and a
// line-up generated for every team. Nothing but the generator's documented
// exceptions (a team it cannot fill) may come out; a file that parsed writes
// back and reads the same.

#include "DataFuzzSupport.h"
#include "FuzzSupport.h"

#include "data/DataFile.h"
#include "data/TeamDatabase.h"

#include <OgreVector.h>

namespace {

void use_team(const ov::db::TeamEntry& team) {
  team.get_overall_rating();
  team.get_attack_rating();
  team.get_defence_rating();
  team.get_keeper_rating();
  team.get_keepers();
  for (const ov::db::PlayerEntry* player : team.get_players()) {
    VFUZZ_CHECK(team.get_player(player->get_definition().last_name()) != nullptr);
    player->get_short_name();
    player->get_full_name();
    player->get_overall_rating();
    player->get_keeper_rating();
    player->get_attack_position();
    player->get_defence_position();
    player->get_break_recovery();
    player->get_pass_quality(true);
    player->get_throw_speed(true);
    player->get_throw_accuracy(12.0f);
    VFUZZ_CHECK(player->get_stamina_capacity() >= 1);
    int draws = 0;
    player->get_block_target(Ogre::Vector2(0.5f, -0.5f),
                             [&draws]() { return ++draws % 2 ? 2147483647 : 0; });
  }
  vfuzz::generate_line_ups(team, vfuzz::default_attack(), vfuzz::default_defence());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("teams.db");
  static const std::string again_path = vfuzz::scratch_path("teams-again.db");
  vfuzz::write_file(path, data, size);

  ov::db::TeamDatabase teams(path);
  for (ov::db::TeamEntry* team : teams.get_teams()) {
    VFUZZ_CHECK(teams.get_team(team->get_country_code()) != nullptr);
    team->set_strength(0.25f);
    use_team(*team);
  }

  // A damaged file keeps what protobuf made of it, which need not survive a
  // second pass (groups nested to the parser's depth limit, say).
  if (teams.get_load_result() == ov::DFR_DAMAGED) return 0;
  VFUZZ_CHECK(ov::write_data_file(again_path, teams.get_database()));
  ov::db::TeamDatabase again(again_path);
  VFUZZ_CHECK(again.get_teams().size() == teams.get_teams().size());
  VFUZZ_CHECK(again.get_database().SerializePartialAsString() ==
              teams.get_database().SerializePartialAsString());
  return 0;
}
