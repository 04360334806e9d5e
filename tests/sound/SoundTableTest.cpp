// The sound table and its rows.

#include "sound/SoundTable.h"

#include <gtest/gtest.h>

#include <set>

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

struct tRowCase {
  int row;
  int first;
  int last;
  int group;
};

TEST(SoundTable, RowsHoldTheirIdRangesAndGroups) {
  const tSoundTable table = make_sound_table();
  ASSERT_EQ(table.rows.size(), 29u);
  const tRowCase cases[] = {
      {0, 0, 5, 2},    {1, 6, 10, 2},   {2, 11, 15, 2},  {3, 16, 18, 2},  {4, 19, 27, 2},
      {5, 28, 29, 2},  {6, 30, 31, 2},  {7, 32, 33, 2},  {8, 34, 35, 2},  {9, 36, 39, 2},
      {10, 40, 41, 2}, {11, 42, 45, 2}, {12, 46, 49, 2}, {13, 50, 52, 2}, {14, 53, 54, 2},
      {15, 55, 56, 2}, {16, 57, 58, 2}, {17, 59, 60, 2}, {18, 61, 61, 2}, {19, 62, 65, 2},
      {20, 66, 69, 2}, {21, 76, 78, 2}, {22, 70, 75, 2}, {23, 79, 82, 2}, {24, 83, 84, 2},
      {25, 85, 85, 2},
  };
  for (const tRowCase& c : cases) {
    std::vector<int> expected;
    for (int id = c.first; id <= c.last; ++id) expected.push_back(id);
    EXPECT_EQ(table.rows[c.row].ids, expected) << "row " << c.row;
    EXPECT_EQ(table.rows[c.row].resource_group, c.group) << "row " << c.row;
  }
  for (int row = 26; row <= 28; ++row) {
    EXPECT_TRUE(table.rows[row].ids.empty()) << row;
    EXPECT_EQ(table.rows[row].resource_group, SRG_MENU) << row;
  }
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
