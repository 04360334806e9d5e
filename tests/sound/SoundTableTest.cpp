// The sound table and its rows.

#include "SoundTestSupport.h"
#include "sound/SoundTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace ov {
namespace {

TEST(SoundTable, HasEveryIdOnceWithDistinctFileNames) {
  const tSoundTable table = make_sound_table();
  ASSERT_EQ(table.files.size(), 89u);
  EXPECT_EQ(table.files.begin()->first, 0);
  EXPECT_EQ(table.files.rbegin()->first, 88);
  std::set<std::string> names;
  for (const auto& [id, name] : table.files) names.insert(name);
  EXPECT_EQ(names.size(), 89u);
  EXPECT_EQ(table.files.at(44), "ball_netz_c.wav");
  EXPECT_EQ(table.files.at(50), "fan_enttäuscht.wav");
  EXPECT_EQ(table.files.at(83), "Fan_Troeten_Kurz.wav");
  EXPECT_EQ(table.files.at(88), "kelvo_dran_-_the_one_(120bpm)_tessa_audio.OGG");
}

// The table against the staged files: every row's variants are files of the
// row's group folder, no id serves two rows, and every staged effect is
// played by some row.
TEST(SoundTable, RowsAgreeWithTheStagedFiles) {
  const tSoundTable table = make_sound_table();
  ASSERT_EQ(table.rows.size(), static_cast<size_t>(SOUND_ROW_COUNT));
  std::set<int> used;
  for (size_t row = 0; row < table.rows.size(); ++row) {
    const tSoundRow& r = table.rows[row];
    if (row > SR_SIREN) {
      EXPECT_TRUE(r.ids.empty()) << "row " << row << " is unnamed";
    }
    for (int id : r.ids) {
      EXPECT_TRUE(used.insert(id).second) << "id " << id << " in two rows";
      ASSERT_EQ(table.files.count(id), 1u) << "row " << row << " plays unknown id " << id;
      const auto folder = r.resource_group == SRG_MENU ? "menu" : "game";
      EXPECT_TRUE(std::filesystem::exists(vtest::staged_sfx() / folder / table.files.at(id)))
          << "row " << row << ": " << table.files.at(id);
    }
  }
  std::set<std::string> played;
  for (int id : used) played.insert(table.files.at(id));
  for (const auto& entry : std::filesystem::directory_iterator(vtest::staged_sfx() / "game")) {
    EXPECT_EQ(played.count(entry.path().filename().string()), 1u)
        << entry.path().filename() << " is staged but no row plays it";
  }
  // The music is played by id, never as a row variant.
  for (int id : {MUSIC_MENU, MUSIC_SECOND, MUSIC_MATCH}) EXPECT_EQ(used.count(id), 0u) << id;
}

TEST(SoundTable, NamedRowsHoldWhatTheyName) {
  const tSoundTable table = make_sound_table();
  auto first_file = [&](eSoundRow row) { return table.files.at(table.rows.at(row).ids.front()); };
  const std::pair<eSoundRow, const char*> cases[] = {
      {SR_STEPS, "spieler_rennen_"},
      {SR_SQUEAKS, "spieler_quietschen_"},
      {SR_LANDING, "spieler_landen_"},
      {SR_BALL_POST, "ball_pfosten_"},
      {SR_BALL_BOARDS, "ball_bande"},
      {SR_BALL_LEG_2, "ball_bein2_"},
      {SR_BALL_LEG, "ball_bein_"},
      {SR_BALL_FLOOR, "ball_boden_"},
      {SR_BALL_CATCH, "ball_fangen_"},
      {SR_BALL_HAND, "ball_hand_"},
      {SR_BALL_BODY, "ball_koerper_"},
      {SR_BALL_NET, "ball_netz_"},
      {SR_CROWD_AMBIENCE, "fan_ambient_"},
      {SR_CROWD_DISAPPOINTED, "fan_entt"},
      {SR_CROWD_ANGRY, "fan_erbost"},
      {SR_CROWD_SHORT_CHEER, "fan_jubel_kurz"},
      {SR_CROWD_LONG_CHEER, "fan_jubel_lang"},
      {SR_CROWD_CLAPPING, "fan_klatschen_"},
      {SR_CROWD_WHISTLING, "fan_pfiffe_"},
      {SR_CROWD_DRUMS, "fan_trommeln"},
      {SR_WHISTLE_SHORT, "shiri_pfiff_kurz"},
      {SR_WHISTLE_NORMAL, "shiri_pfiff_normal"},
      {SR_WHISTLE_LONG, "shiri_pfiff_lang"},
      {SR_GROAN, "spieler_wurf_stoehnen"},
      {SR_CROWD_HORNS, "Fan_Troeten_"},
      {SR_SIREN, "Hallensirene"},
  };
  for (const auto& [row, prefix] : cases)
    EXPECT_EQ(first_file(row).rfind(prefix, 0), 0u) << "row " << row << ": " << first_file(row);
}

TEST(SoundTable, ResourceGroupNames) {
  EXPECT_EQ(sound_resource_group_name(0), "SoundFiles");
  EXPECT_EQ(sound_resource_group_name(1), "MenuSound");
  EXPECT_EQ(sound_resource_group_name(2), "GameSound");
  EXPECT_EQ(sound_resource_group_name(3), "TempSounds");
  EXPECT_EQ(sound_resource_group_name(4), "");
  EXPECT_EQ(sound_resource_group_name(-1), "");
}

}  // namespace
}  // namespace ov
