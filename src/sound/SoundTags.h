#pragma once
// Tags of the sounds that are faded out or recognised by tag. The manager
// compares tags by their text.

#include <string>

namespace ov::sound_tags {

// Crowd sounds of the stadium atmosphere.
inline const std::string BACKGROUND_NOISE = "background_nois";  // the text has no final "e"
inline const std::string REFEREE_SOUNDS = "referee_sounds";
inline const std::string FAILURE_ATTACK_SOUNDS = "failure_attack_sounds";
inline const std::string CHEER_SOUNDS = "cheer_sounds";
inline const std::string GOAL_SOUNDS = "goal_sounds";

// Music tracks (sound ids 86, 87, 88).
inline const std::string MUSIC_MIRANO = "mirano";
inline const std::string MUSIC_BUY_MY = "buy_my";
inline const std::string MUSIC_THE_ONE = "the_one";

}  // namespace ov::sound_tags
