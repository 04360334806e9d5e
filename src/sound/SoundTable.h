#pragma once
// The game's sounds: a fixed id per sound file, and the sound groups
// ("rows") whose members are interchangeable variants.

#include "engine/SoundGroupNotify.h"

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

struct tSoundRow {
  std::vector<int> ids;    // variants; empty rows play nothing
  int resource_group = 0;  // eSoundResourceGroup the row's sounds play in
};

struct tSoundTable {
  std::map<int, std::string> files;  // sound id -> file name (UTF-8)
  std::vector<tSoundRow> rows;       // by row index
};

constexpr int SOUND_ID_COUNT = 89;  // ids 0..88

// The game's table: 89 sounds, 29 rows.
tSoundTable make_sound_table();

// "SoundFiles", "MenuSound", "GameSound", "TempSounds"; empty when out of range.
std::string sound_resource_group_name(int index);

}  // namespace ov
