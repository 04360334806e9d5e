#pragma once
// The game's sounds: a fixed id per sound file, and the sound groups
// ("rows") whose members are interchangeable variants.

#include <map>
#include <string>
#include <vector>

namespace ov {

// Sound resource groups (index -> group name -> folder under media/sfx).
enum eSoundResourceGroup {
  SRG_SOUND_FILES = 0,  // "SoundFiles", media/sfx
  SRG_MENU = 1,         // "MenuSound", media/sfx/menu: the music
  SRG_GAME = 2,         // "GameSound", media/sfx/game: every effect
  SRG_TEMP = 3,         // "TempSounds", media/sfx/temp
  SRG_COUNT = 4
};

// Sound ids of the music tracks.
enum eMusicTrack {
  MUSIC_MENU = 86,    // tag "mirano"
  MUSIC_SECOND = 87,  // tag "buy_my": second menu track, first match track
  MUSIC_MATCH = 88,   // tag "the_one"
};

// Sound groups ("rows") by index; playing one plays a random variant.
enum eSoundRow {
  SR_STEPS = 0,
  SR_SQUEAKS = 1,
  SR_LANDING = 2,
  SR_BALL_POST = 3,
  SR_BALL_BOARDS = 4,
  SR_BALL_LEG_2 = 5,
  SR_BALL_LEG = 6,
  SR_BALL_FLOOR = 7,
  SR_BALL_CATCH = 8,
  SR_BALL_HAND = 9,
  SR_BALL_BODY = 10,
  SR_BALL_NET = 11,
  SR_CROWD_AMBIENCE = 12,
  SR_CROWD_DISAPPOINTED = 13,
  SR_CROWD_ANGRY = 14,
  SR_CROWD_SHORT_CHEER = 15,
  SR_CROWD_LONG_CHEER = 16,
  SR_CROWD_CLAPPING = 17,
  SR_CROWD_WHISTLING = 18,
  SR_CROWD_DRUMS = 19,
  SR_WHISTLE_SHORT = 20,
  SR_WHISTLE_NORMAL = 21,
  SR_WHISTLE_LONG = 22,
  SR_GROAN = 23,
  SR_CROWD_HORNS = 24,
  SR_SIREN = 25,
  // 26..28 are empty and play nothing.
};

struct tSoundRow {
  std::vector<int> ids;    // variants; empty rows play nothing
  int resource_group = 0;  // eSoundResourceGroup the row's sounds play in
};

struct tSoundTable {
  std::map<int, std::string> files;  // sound id -> file name (UTF-8)
  std::vector<tSoundRow> rows;       // by row index
};

constexpr int SOUND_ID_COUNT = 89;  // ids 0..88
constexpr int SOUND_ROW_COUNT = 29;

// The game's table: 89 sounds, 29 rows.
tSoundTable make_sound_table();

// "SoundFiles", "MenuSound", "GameSound", "TempSounds"; empty when out of range.
std::string sound_resource_group_name(int index);

}  // namespace ov
