/*
 * Fills the class registry with the match's models and then its human control commands, each under
 * a literal name. The calls pass no numbers, so their order is what ties each class to the number
 * noted beside it. Snapshots and replays depend on both, which makes the order and the spelling of
 * the names part of the stored format.
 */
#include "match/ModelClasses.h"

#include "action/Throw.h"
#include "ball/BallCollector.h"
#include "ball/BallModel.h"
#include "engine/Field.h"
#include "engine/Goal.h"
#include "engine/Model.h"
#include "engine/PhysicalModel.h"
#include "engine/RecordHelper.h"
#include "match/ClaimCommando.h"
#include "match/MatchModel.h"
#include "match/SevenMeter.h"
#include "movement/SkeletonAnimatedModel.h"
#include "player/FansModel.h"
#include "player/PlayerBallCollisionModel.h"
#include "player/PlayerCommandos.h"
#include "player/PlayerModel.h"
#include "player/StadiumModel.h"
#include "player/TeamModel.h"

#include <qapf/ClassRegistry.h>

namespace ov {

void register_model_classes() {
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  // An id of 0 means that the name is not registered yet. Model stands for the whole table here,
  // so its entry must stay in the table under this very name, or a later call would register
  // everything again.
  if (registry.get_model_class_id(".?AVModel@ov@@") != 0) return;
  // A class put in ahead of others moves their numbers: one added before PhysicalModel would turn
  // its 890 into 891, and stored data would then name the wrong class. The names follow the form
  // of Visual C++ type names, but as literals they do not change with the compiler.
  registry.register_model<SkeletonAnimatedModel>(".?AVSkeletonAnimatedModel@ov@@");  // 888
  registry.register_model<Model>(".?AVModel@ov@@");                                  // 889
  registry.register_model<PhysicalModel>(".?AVPhysicalModel@ov@@");                  // 890
  registry.register_model<Goal>(".?AVGoal@ov@@");                                    // 891
  registry.register_model<Field>(".?AVField@ov@@");                                  // 892
  registry.register_model<MatchModel>(".?AVMatchModel@ov@@");                        // 893
  // Command numbers are counted apart from model numbers, so 888 occurs in both.
  registry.register_model<TeamModel>(".?AVTeamModel@ov@@");              // 894, then command 888
  registry.register_model<BallModel>(".?AVBallModel@ov@@");              // 895
  registry.register_model<BallCollector>(".?AVBallCollector@ov@@");      // 896
  registry.register_model<PlayerModel>(".?AVPlayerModel@ov@@");          // 897
  registry.register_model<RecordHelper>(".?AVRecordHelper@ov@@");        // 898
  registry.register_model<StadiumModel>(".?AVStadiumModel@ov@@");        // 899
  registry.register_model<FreeGroundModel>(".?AVFreeGroundModel@ov@@");  // 900
  registry.register_model<FansModel>(".?AVFansModel@ov@@");              // 901
  registry.register_model<PlayerBallCollisionModel>(".?AVPlayerBallCollisionModel@ov@@");  // 902
  // A human's throw steering, after the player's commands: command 901.
  registry.register_command<action::SteerThrowCommando>(".?AVSteerThrowCommando@action@ov@@");
  // A human's hand-over between players: command 902.
  registry.register_command<HumanControlCommando>(".?AVHumanControlCommando@ov@@");
  // A human's seven-metre aim, guess or throw: command 903.
  registry.register_command<SevenMeterCommando>(".?AVSevenMeterCommando@ov@@");
  // A look freed for a pass a human called for: command 904.
  registry.register_command<LookUnlockCommando>(".?AVLookUnlockCommando@ov@@");
  // A human's claim on pass, throw or deke taken or freed: command 905.
  registry.register_command<ClaimCommando>(".?AVClaimCommando@ov@@");
}

}  // namespace ov
