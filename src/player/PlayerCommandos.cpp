/*
 * Turns recorded or live orders into calls on one player, and reads and writes those orders as
 * bytes. Each Dispatch passes its work as a lambda to dispatch_safely, which finds the player
 * behind the model and catches what the work raises. Each serialize writes the ICommand record
 * first and then its own fields, and the matching deserialize must read the same fields in the
 * same order and width, because nothing in the stream names them. Constructors turn player and
 * ball pointers into ids, and Dispatch looks those ids up again in the environment of the player
 * it acts on. Values are not checked on reading, so unsuitable ones are dealt with at dispatch or
 * by the calls made there.
 */
#include "player/PlayerCommandos.h"

#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/Goal.h"
#include "movement/MovementEnums.h"
#include "movement/MovementMachine.h"
#include "movement/StreamFields.h"
#include "player/Action.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>
#include <qapf/LogStream.h>

#include <OgreMath.h>

#include <cmath>
#include <exception>
#include <string>

namespace ov {

namespace {

// Runs a dispatch; what it raises is logged and the command dropped.
template <class F>
void dispatch_safely(const char* command, Model* model, F&& body) {
  // A null model also gives a null player here, so one test covers both a missing model and a
  // model of another type. The log shows id -1 for the missing one.
  PlayerModel* player = dynamic_cast<PlayerModel*>(model);
  if (!player) {
    ov::g_log << command << ": model " << (model ? model->get_instance_id() : -1)
              << " is not a player; the command is dropped" << qapf::logging::warn;
    return;
  }
  try {
    // There is no rollback: if the body raises halfway, the changes it has already made to the
    // player stay, and just the rest is dropped. Checks that can refuse a command therefore belong
    // before its first change.
    body(*player);
  } catch (const std::exception& e) {
    // Just exceptions derived from std::exception end here; anything else thrown would pass
    // through to the caller.
    ov::g_log << command << " for player " << player->get_instance_id()
              << " was dropped: " << e.what() << qapf::logging::error;
  }
}

}  // namespace

// The names are string literals in the form MSVC gives its type descriptors, innermost scope
// first, so renaming or moving a class does not change its string. HumanStepCommando sits directly
// in ov, which is why its name has no PlayerModel part.
void PlayerModel::register_commands(qapf::ClassRegistry& registry) {
  registry.register_command<BlockCommando>(".?AVBlockCommando@PlayerModel@ov@@");
  registry.register_command<HaltCommando>(".?AVHaltCommando@PlayerModel@ov@@");
  registry.register_command<MoveCommando>(".?AVMoveCommando@PlayerModel@ov@@");
  registry.register_command<PlayAnimationCommando>(".?AVPlayAnimationCommando@PlayerModel@ov@@");
  registry.register_command<ThrowCommando>(".?AVThrowCommando@PlayerModel@ov@@");
  registry.register_command<PassBallCommando>(".?AVPassBallCommando@PlayerModel@ov@@");
  registry.register_command<GrabBallCommando>(".?AVGrabBallCommando@PlayerModel@ov@@");
  registry.register_command<DropBallCommando>(".?AVDropBallCommando@PlayerModel@ov@@");
  registry.register_command<MarkerCommando>(".?AVMarkerCommando@PlayerModel@ov@@");
  registry.register_command<HoldCommando>(".?AVHoldCommando@PlayerModel@ov@@");
  registry.register_command<DekeCommando>(".?AVDekeCommando@PlayerModel@ov@@");
  registry.register_command<HumanStepCommando>(".?AVHumanStepCommando@ov@@");
}

// --- Block -----------------------------------------------------------------------

void PlayerModel::BlockCommando::Dispatch(Model* model) {
  dispatch_safely("BlockCommando", model, [this](PlayerModel& p) { p.set_blocking(on); });
}

void PlayerModel::BlockCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  write_flag(archive, on);
}

// When the base record cannot be read, the method returns before touching its own field, so the
// command keeps the value it had. The other deserialize methods follow the same rule.
bool PlayerModel::BlockCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  on = read_flag(archive);
  return true;
}

// --- Halt ------------------------------------------------------------------------

void PlayerModel::HaltCommando::Dispatch(Model* model) {
  dispatch_safely("HaltCommando", model, [this](PlayerModel& p) {
    // The kind may come straight from a stream, so it is filtered here. An unknown kind passes
    // without a log entry, unlike an unknown move kind, which raises.
    if (halt_kind == 0 || halt_kind == 1) p.get_motion().halt(halt_kind);
  });
}

void PlayerModel::HaltCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(halt_kind);
}

bool PlayerModel::HaltCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  halt_kind = archive.read<std::int32_t>();
  return true;
}

// --- Move ------------------------------------------------------------------------

void PlayerModel::MoveCommando::Dispatch(Model* model) {
  dispatch_safely("MoveCommando", model, [this](PlayerModel& p) {
    const Ogre::Vector3 at = p.get_position();
    // The vector points from the target back to the player, with court z held in the y component.
    // If the player already stands on the target it has zero length, and Ogre leaves such a vector
    // as it is instead of dividing by zero.
    const Ogre::Vector2 n = Ogre::Vector2(at.x - target.x, at.z - target.y).normalisedCopy();
    qomgal::tTransform goal;
    goal.position = Ogre::Vector3(target.x, 0.0f, target.y);
    // The atan2 yaw turns +Z onto the vector back to the player, and the extra 90 degrees bring
    // the local +X axis onto the direction of travel. For a player at (0, 0) and a target at (3,
    // 0), n is (-1, 0), atan2 gives -90 degrees, and the sum is 0: +X already points at the
    // target. With a zero n the yaw is 90 degrees.
    goal.orientation = Ogre::Quaternion(Ogre::Radian(std::atan2(n.x, n.y)) + Ogre::Degree(90.0f),
                                        Ogre::Vector3::UNIT_Y);
    MovementMachine* machine = p.get_movement_machine();
    IPlayerMotion& motion = p.get_motion();
    switch (move_kind) {
      case 0:
      case 2:
      case 4: {
        const std::int32_t locomotion = move_kind == 0   ? movement::MLT_IDLE
                                        : move_kind == 2 ? movement::MLT_RUN
                                                         : movement::MLT_SPRINT;
        // The flag reaches the motion for kind 2 alone; for idle and sprint it is passed as false
        // whatever the command holds.
        motion.move_to(goal, locomotion, move_kind == 2 && flag);
        break;
      }
      case 3:
        // Facing the point needs the movement machine. Without one the player still runs to the
        // goal, but the point is not used and the orientation stays the one computed from the
        // direction of travel.
        if (machine)
          machine->move_to_and_orient(goal, point);
        else
          motion.move_to(goal, movement::MLT_RUN, false);
        break;
      case 5:
      case 6: {
        const std::int32_t locomotion =
            move_kind == 5 ? movement::MLT_GUARD_WALK : movement::MLT_IDLE;
        // Both guard kinds share this path and differ just in locomotion. Without a machine the
        // same locomotion goes to the plain move order, so kind 6 becomes an idle move to the
        // goal.
        if (machine)
          machine->guard_walk(goal, locomotion);
        else
          motion.move_to(goal, locomotion, false);
        break;
      }
      default:
        // No movement order has been given when this is reached, so a refused kind starts nothing.
        raise_invalid_state(__LINE__, __FILE__, "Movekind not implemented in commando yet",
                            "MoveCommando::Dispatch()");
    }
  });
}

void PlayerModel::MoveCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  movement::write_vector3(archive, point);
  movement::write_vector2(archive, target);
  write_flag(archive, flag);
  // Point and target take 12 + 8 = 20 bytes and the flag is byte 20, so these fill bytes 21 to 23
  // and the move kind starts at byte 24, a multiple of four.
  for (int i = 0; i < 3; ++i) archive.write<std::uint8_t>(0);
  archive.write<std::int32_t>(move_kind);
}

bool PlayerModel::MoveCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  point = movement::read_vector3(archive);
  target = movement::read_vector2(archive);
  flag = read_flag(archive);
  // The three bytes must be consumed even though their values are ignored, otherwise the move kind
  // would be read from the wrong position.
  for (int i = 0; i < 3; ++i) archive.read<std::uint8_t>();  // no meaning
  move_kind = archive.read<std::int32_t>();
  return true;
}

// --- PlayAnimation ---------------------------------------------------------------

void PlayerModel::PlayAnimationCommando::Dispatch(Model* model) {
  // The empty body still goes through dispatch_safely, so a model that is not a player is logged
  // as for the other commands.
  dispatch_safely("PlayAnimationCommando", model, [](PlayerModel&) {});
}

void PlayerModel::PlayAnimationCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write_string(animation);
}

bool PlayerModel::PlayAnimationCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  animation = archive.read_string();
  return true;
}

// --- Throw -----------------------------------------------------------------------

PlayerModel::ThrowCommando::ThrowCommando(PlayerModel* player, const tThrowParameter& order,
                                          float delay)
    : ThrowCommando(player, order, false, delay) {}

// Bounce stays false on this path. The delay has no default here, so a call with three arguments
// selects the constructor above and its third argument is the delay.
PlayerModel::ThrowCommando::ThrowCommando(PlayerModel* player, const tThrowParameter& order,
                                          bool displace, float delay)
    : ThrowCommando(player, order, displace, false, delay) {}

// The other two constructors end here. The id is taken while the order's pointer is at hand, since
// the id is what gets written and what Dispatch uses.
PlayerModel::ThrowCommando::ThrowCommando(PlayerModel* player, const tThrowParameter& order,
                                          bool displace, bool bounce, float delay)
    : GameCommand(player, delay),
      order(order),
      player_id(model_id_of(order.player)),
      displace(displace),
      bounce(bounce) {}

void PlayerModel::ThrowCommando::Dispatch(Model* model) {
  dispatch_safely("ThrowCommando", model, [this](PlayerModel& p) {
    // A recorded command may be played on another game than the one that
    // raised it: its models are looked up by id in the game it runs in, and
    // its point stays as recorded (a copy is displaced).
    tThrowParameter run = order;
    // The pointer copied from the order is replaced in any case, so one left from the raising game
    // is not used.
    run.player = find_player(p.get_environment(), player_id);
    // The goal is reached through the order's player, not through p. If that player or his enemy
    // goal is not found, the bounce is skipped and the throw goes on with its point unchanged. The
    // bounce comes before the displacement, so it judges the recorded point; swapping the two
    // would also change the order of the random draws and make a replay diverge.
    if (bounce)
      if (Goal* goal = run.player ? run.player->get_enemy_goal() : nullptr)
        goal->bounce_low_throw(run.point);
    if (displace) {
      // These are spherical coordinates: r is the length of the step and a and b its angles. Both
      // angles stay between 0 and 90 degrees, so no sine or cosine is negative. For r = 0.4, b = 0
      // gives (0, 0, 0.4), while a = 0 with b = 90 degrees gives (0.4, 0, 0). Each draw has its
      // own statement because C++ does not fix the order in which function arguments are
      // evaluated, and a replay needs the same sequence.
      const float r = p.random_range(0.0f, 0.4f);
      const float a = p.random_range(0.0f, Ogre::Math::HALF_PI);
      const float b = p.random_range(0.0f, Ogre::Math::HALF_PI);
      run.point += Ogre::Vector3(r * std::cos(a) * std::sin(b), r * std::sin(a) * std::sin(b),
                                 r * std::cos(b));
    }
    action::start_throw(p, run);
  });
}

void PlayerModel::ThrowCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  // This is the point as ordered, before bounce and displacement, since Dispatch changes just its
  // copy. A replay therefore applies both afresh and does not add them twice.
  movement::write_vector3(archive, order.point);
  archive.write<std::int32_t>(order.kind);
  archive.write<std::int32_t>(player_id);
  write_flag(archive, order.choose_target);
  write_flag(archive, displace);
  write_flag(archive, bounce);
}

bool PlayerModel::ThrowCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  order.point = movement::read_vector3(archive);
  order.kind = archive.read<std::int32_t>();
  player_id = archive.read<std::int32_t>();
  // A pointer from an earlier use must not remain beside the newly read id.
  order.player = nullptr;
  order.choose_target = read_flag(archive);
  displace = read_flag(archive);
  bounce = read_flag(archive);
  return true;
}

// --- PassBall --------------------------------------------------------------------

PlayerModel::PassBallCommando::PassBallCommando(PlayerModel* player, const tPassParameter& pass,
                                                float delay)
    : GameCommand(player, delay),
      pass(pass),
      receiver_id(model_id_of(pass.receiver)),
      giver_id(model_id_of(pass.giver)) {}

void PlayerModel::PassBallCommando::Dispatch(Model* model) {
  dispatch_safely("PassBallCommando", model, [this](PlayerModel& p) {
    // Working on a copy leaves the recorded parameters as they are, so the command can be written
    // or dispatched again with the same content.
    tPassParameter run = pass;
    run.receiver = find_player(p.get_environment(), receiver_id);
    run.giver = find_player(p.get_environment(), giver_id);
    action::start_pass(p, run);
  });
}

void PlayerModel::PassBallCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(receiver_id);
  archive.write<std::int32_t>(giver_id);
  movement::write_vector2(archive, pass.vector);
  archive.write<std::int32_t>(pass.kind);
  write_flag(archive, pass.first);
  write_flag(archive, pass.quick);
  write_flag(archive, pass.reenable);
}

bool PlayerModel::PassBallCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  receiver_id = archive.read<std::int32_t>();
  giver_id = archive.read<std::int32_t>();
  // The whole parameter is replaced before its fields are filled, so nothing from an earlier use
  // outlasts the read. The two ids lie outside it and are not affected.
  pass = tPassParameter();
  pass.vector = movement::read_vector2(archive);
  pass.kind = archive.read<std::int32_t>();
  pass.first = read_flag(archive);
  pass.quick = read_flag(archive);
  pass.reenable = read_flag(archive);
  return true;
}

// --- GrabBall --------------------------------------------------------------------

PlayerModel::GrabBallCommando::GrabBallCommando(PlayerModel* player, BallModel* ball, float delay)
    : GameCommand(player, delay), ball_id(model_id_of(ball)) {
  grab.ball = ball;
}

void PlayerModel::GrabBallCommando::Dispatch(Model* model) {
  dispatch_safely("GrabBallCommando", model, [this](PlayerModel& p) {
    // The ball found is kept in the command itself, where the throw and the pass fill a local
    // copy. The id remains the source, so each dispatch looks the ball up again and overwrites
    // this pointer.
    grab.ball = find_ball(p.get_environment(), ball_id);
    if (p.get_current_action_id() != action::AT_GRAB) p.request_action(action::AT_GRAB);
  });
}

void PlayerModel::GrabBallCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(ball_id);
}

bool PlayerModel::GrabBallCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  ball_id = archive.read<std::int32_t>();
  grab.ball = nullptr;  // resolved when dispatched
  return true;
}

// --- DropBall --------------------------------------------------------------------

void PlayerModel::DropBallCommando::Dispatch(Model* model) {
  dispatch_safely("DropBallCommando", model, [](PlayerModel& p) {
    // Asking again while a drop runs would queue a second one behind it, hence the test on the
    // current action.
    if (p.get_current_action_id() != action::AT_DROP) p.request_action(action::AT_DROP);
  });
}

void PlayerModel::DropBallCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
}

bool PlayerModel::DropBallCommando::deserialize(qapf::tArchive& archive) {
  // With no fields of its own, the command is complete as soon as the base record is read, so the
  // base result is the answer.
  return ICommand::deserialize(archive);
}

// --- Marker ----------------------------------------------------------------------

void PlayerModel::MarkerCommando::Dispatch(Model* model) {
  dispatch_safely("MarkerCommando", model, [this](PlayerModel& p) { p.set_state(marker); });
}

void PlayerModel::MarkerCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(marker);
}

bool PlayerModel::MarkerCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  marker = archive.read<std::int32_t>();
  return true;
}

// --- Hold ------------------------------------------------------------------------

PlayerModel::HoldCommando::HoldCommando(PlayerModel* player, const tHoldParameter& hold,
                                        float delay)
    : GameCommand(player, delay), hold(hold), opponent_id(model_id_of(hold.opponent)) {}

void PlayerModel::HoldCommando::Dispatch(Model* model) {
  dispatch_safely("HoldCommando", model, [this](PlayerModel& p) {
    tHoldParameter run = hold;
    // The opponent comes from the id alone; the pointer held in the command is not followed at
    // dispatch.
    run.opponent = find_player(p.get_environment(), opponent_id);
    p.start_hold(run);
  });
}

void PlayerModel::HoldCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write_string(hold.name);
  archive.write<std::int32_t>(opponent_id);
}

bool PlayerModel::HoldCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  hold.name = archive.read_string();
  opponent_id = archive.read<std::int32_t>();
  hold.opponent = nullptr;
  return true;
}

// --- Deke ------------------------------------------------------------------------

void PlayerModel::DekeCommando::Dispatch(Model* model) {
  dispatch_safely("DekeCommando", model, [this](PlayerModel& p) {
    // The running feint keeps its own direction: a second command with the other direction is
    // ignored, not merged into it.
    if (p.get_current_action_id() != action::AT_DEKE) action::start_deke(p, direction);
  });
}

void PlayerModel::DekeCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(direction);
}

bool PlayerModel::DekeCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  direction = archive.read<std::int32_t>();
  return true;
}

// --- HumanStep -------------------------------------------------------------------

void HumanStepCommando::Dispatch(Model* model) {
  dispatch_safely("HumanStepCommando", model, [this](PlayerModel& p) {
    // The state is set just when it differs, so a command repeated with the same marker does not
    // set it again. MarkerCommando has no such test and sets it each time.
    if (p.get_state() != marker) p.set_state(marker);
    p.get_look_at().look_at_movement_direction();
    p.set_locomotion_request(locomotion);
  });
}

void HumanStepCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(marker);
  archive.write<std::int32_t>(locomotion);
}

bool HumanStepCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  marker = archive.read<std::int32_t>();
  locomotion = archive.read<std::int32_t>();
  return true;
}

// --- HumanControl ----------------------------------------------------------------

void HumanControlCommando::apply(PlayerModel& p, std::int32_t mode) {
  // Called directly, this runs outside dispatch_safely, so an unknown mode raises into the caller.
  // Through Dispatch the same error is logged there and the command dropped.
  switch (mode) {
    case TC_RELEASE_STOPPING:
      // The block is stopped while the player is still marked as steered, and the mark is cleared
      // afterwards. Another running action is left alone, and the mark is cleared in either case.
      if (p.get_current_action_id() == action::AT_BLOCK)
        if (action::Action* block = p.get_current_action()) block->stop(true);
      p.set_human_controlled(false);
      break;
    case TC_RELEASE:
      p.set_human_controlled(false);
      break;
    case TC_TAKE_LOOKING:
    case TC_TAKE:
      // This test comes before the look is touched, so taking a player twice neither turns his
      // look again nor sends a second notification.
      if (p.is_human_controlled()) break;
      if (mode == TC_TAKE_LOOKING && !p.get_look_at().is_locked())
        p.get_look_at().look_at_movement_direction();
      // The mark is set before the notification, so code that the notification runs already finds
      // the player steered.
      p.set_human_controlled(true);
      p.notify_human_control();
      break;
    default:
      raise_invalid_parameters(__LINE__, __FILE__, "Unknown hand-over mode " + std::to_string(mode),
                               "HumanControlCommando::Dispatch()");
  }
}

void HumanControlCommando::Dispatch(Model* model) {
  dispatch_safely("HumanControlCommando", model, [this](PlayerModel& p) { apply(p, mode); });
}

void HumanControlCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(mode);
}

bool HumanControlCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  mode = archive.read<std::int32_t>();
  return true;
}

// --- LookUnlock ------------------------------------------------------------------

void LookUnlockCommando::Dispatch(Model* model) {
  dispatch_safely("LookUnlockCommando", model, [this](PlayerModel& p) {
    // Id 0 stands for no lock and is ignored. The comparison protects a newer lock from a command
    // that was raised earlier and dispatched late: if the command carries 5 and the look is now
    // held by 7, nothing happens.
    if (lock != 0 && p.get_look_at().get_lock() == lock) p.get_look_at().unlock(lock);
  });
}

void LookUnlockCommando::serialize(qapf::tArchive& archive) {
  ICommand::serialize(archive);
  archive.write<std::int32_t>(lock);
}

bool LookUnlockCommando::deserialize(qapf::tArchive& archive) {
  if (!ICommand::deserialize(archive)) return false;
  lock = archive.read<std::int32_t>();
  return true;
}

}  // namespace ov
