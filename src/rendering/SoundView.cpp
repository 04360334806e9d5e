/*
 * Hands the notification to the base view first, then plays it if the renderer exists and has a
 * sound manager.
 */
#include "rendering/SoundView.h"

#include "rendering/MVCRendererOgre3D.h"

#include "sound/SoundManager.h"
#include "sound/SoundNotifications.h"

namespace ov {

void SoundView::notify(qapf::tNotifyViewParameter* parameter) {
  Ogre3DBaseView::notify(parameter);
  if (Sound* sound = get_renderer() ? get_renderer()->get_sound() : nullptr)
    play_sound_notification(*sound, parameter);
}

}  // namespace ov
