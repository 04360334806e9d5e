#pragma once
// View notification asking the sound view to play a random variant of a
// sound group at a position: Sound::tSoundGroupNotifyParameter, a record of
// the sound manager.

#include "SoundManager.h"
