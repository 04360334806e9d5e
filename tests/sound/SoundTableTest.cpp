// The sound table and its rows: what the match's events play, and the
// table against the staged files.

#include "SoundTestSupport.h"
#include "sound/SoundManager.h"
#include "sound/SoundTable.h"
#include "sound/audio/ISoundEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace ov {
namespace {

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

// What the match's events play: each row the simulation and the crowd ask
// for plays, whichever variant the draw picks (first, middle, last), a
// staged game sound of the event's kind, where the event happened.
TEST(SoundTable, EventsPlayASoundOfTheirKindWhereTheyHappen) {
  std::int32_t draw = 0;
  Sound sound(audio::create_null_sound_engine(), [&draw] { return draw; });
  vtest::RecordingListener listener;
  sound.add_listener(&listener);
  const tSoundTable& table = sound.get_table();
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
  for (const auto& [row, kind] : cases) {
    for (const std::int32_t d : {0, 1073741824, 2147483647}) {
      draw = d;
      const Ogre::Vector3 at(static_cast<float>(row), 0.5f, static_cast<float>(d % 7) - 3.0f);
      sound.play_sound_group(row, at, 20.0f, 1.0f);
      sound.get_engine().stop_all_sounds();
      sound.update(0.0f);
      ASSERT_FALSE(listener.events.empty()) << "row " << row << " played nothing";
      const tSoundEvent heard = listener.events.back();
      listener.events.clear();
      ASSERT_EQ(table.files.count(heard.sound_id), 1u) << "row " << row;
      const std::string& file = table.files.at(heard.sound_id);
      EXPECT_EQ(file.rfind(kind, 0), 0u) << "row " << row << " played " << file;
      EXPECT_TRUE(std::filesystem::exists(vtest::staged_sfx() / "game" / file)) << file;
      EXPECT_EQ(heard.sound_group, row);
      EXPECT_EQ(heard.position, at) << "row " << row;
    }
  }
  // The music is found in the menu sounds.
  for (const int track : {MUSIC_MENU, MUSIC_SECOND, MUSIC_MATCH}) {
    sound.play_menu_sound(track, 1.0f);
    sound.get_engine().stop_all_sounds();
    sound.update(0.0f);
    ASSERT_FALSE(listener.events.empty()) << "track " << track << " played nothing";
    EXPECT_EQ(listener.events.back().sound_id, track);
    EXPECT_TRUE(std::filesystem::exists(vtest::staged_sfx() / "menu" / table.files.at(track)));
    listener.events.clear();
  }
  sound.remove_listener(&listener);
}

}  // namespace
}  // namespace ov
