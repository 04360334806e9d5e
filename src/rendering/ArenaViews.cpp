/*
 * Fills the 3D view space's table with one creator per arena model class. Creators run later, when
 * the space is asked for a view of a model of exactly that class, and return a new view built from
 * the parameters passed then.
 */
#include "rendering/ArenaViews.h"

#include "ball/BallModel.h"
#include "engine/Field.h"
#include "engine/RecordHelper.h"
#include "match/MatchModel.h"
#include "player/FansModel.h"
#include "player/StadiumModel.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/MatchViews.h"
#include "rendering/Ogre3DBallView.h"

namespace ov {

void register_arena_views(MVCRendererOgre3D& space) {
  space.register_creator<FansModel>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new StadiumAtmosphereView(p); });
  space.register_creator<BallModel>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new Ogre3DBallView(p); });
  // The space is captured by reference because the settings are read when the creator runs. The
  // creator is stored in that same space, so the reference lasts as long as it is needed.
  space.register_creator<StadiumModel>([&space](const tOgre3DBaseViewParams& p) -> View* {
    return new Ogre3DStadiumView(p, space.get_arena_settings());
  });
  space.register_creator<FreeGroundModel>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new Ogre3DFreeGroundView(p); });
  space.register_creator<RecordHelper>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new Ogre3DThrowHelperView(p); });
  space.register_creator<MatchModel>(
      [](const tOgre3DBaseViewParams& p) -> View* { return new Ogre3DMatchView(p); });
}

}  // namespace ov
