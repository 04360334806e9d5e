#include "rendering/SoundView.h"

#include "sound/SoundManager.h"
#include "sound/SoundNotifications.h"

namespace ov {

void SoundView::notify(qapf::tNotifyViewParameter* parameter) {
  Ogre3DBaseView::notify(parameter);
  if (Sound* sound = Sound::getSingletonPtr()) play_sound_notification(*sound, parameter);
}

}  // namespace ov
