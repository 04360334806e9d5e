// The player commands: their class numbers, their records (every field,
// byte for byte through a replay), what each does when dispatched, and
// that a bad command is logged and dropped inside the tick.

#include "ActionTestSupport.h"

#include "LogCapture.h"
#include "action/Catch.h"
#include "action/Deke.h"
#include "action/Pass.h"
#include "action/Throw.h"
#include "ball/BallModel.h"
#include "match/ModelClasses.h"
#include "player/LookatInterestManager.h"
#include "player/PlayerCommandos.h"

#include <qapf/Archive.h>
#include <qapf/ClassRegistry.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace vtest;
using ov::GameCommand;
using ov::PlayerModel;

namespace {

// Writes the command through an archive into memory and returns the raw record: the common 12
// bytes first, then the class's own fields. Comparing two such strings compares two commands
// without needing an equality operator on them.
std::string bytes_of(GameCommand& command) {
  std::stringstream stream;
  // A stringstream is both an input and an output stream, so the cast is what selects the writing
  // archive; read_back casts the other way to read.
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  command.serialize(out);
  return stream.str();
}

// A command of the same class read back from the bytes, as a replay does.
qapf::SmartPtr<GameCommand> read_back(GameCommand& command, const std::string& bytes) {
  // typeid on a reference to a polymorphic object yields the class of the object itself, so a
  // MoveCommando passed as GameCommand& is looked up, and created, as a MoveCommando.
  qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  qapf::SmartPtr<qapf::GenericModelCommand> made =
      registry.create_command(registry.get_command_class_id(typeid(command)));
  auto* copy = dynamic_cast<GameCommand*>(made.get());
  std::stringstream stream(bytes);
  qapf::tArchive in(static_cast<std::istream&>(stream));
  EXPECT_TRUE(copy->deserialize(in));
  // A deserialize that stops early leaves the position short of the size, and one that fails the
  // stream by reading past the end makes tellg return -1. Both show up here even when deserialize
  // returned true.
  EXPECT_EQ(stream.tellg(), static_cast<std::streamoff>(bytes.size())) << "everything read";
  // A second smart pointer is made from the raw pointer while made still holds the command. This
  // relies on the reference count living in the command itself.
  return qapf::SmartPtr<GameCommand>(copy);
}

// Everything that moves in a scene, as bytes: the players on court and the ball.
std::string state_of(ActionScene& s) {
  // The result is compared as bytes, with no tolerance: a difference in the last bit of one float
  // counts as a different scene. Looks and animations are not part of it, so a command that
  // affects nothing else leaves this string unchanged.
  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  for (ov::TeamModel* team : {s.game->home.get(), s.game->visitor.get()})
    for (PlayerModel* p : team->get_players()) {
      const Ogre::Vector3 at = p->get_position();
      for (float f : {at.x, at.y, at.z, ActionScene::heading_of(*p)}) out.write<float>(f);
      // The next action is recorded beside the current one, so a command that has merely queued an
      // action already shows before that action starts.
      out.write<std::int32_t>(p->get_current_action_id());
      out.write<std::int32_t>(p->get_next_action_id());
      out.write<std::int32_t>(p->get_state());
    }
  const Ogre::Vector3 ball = s.ball().get_position();
  for (float f : {ball.x, ball.y, ball.z}) out.write<float>(f);
  return stream.str();
}

// One row of the replay test. make runs once for each of three scenes, so it must depend on
// nothing but the scene it is given, and the command it returns must point at that scene's
// players.
struct tCase {
  const char* name;
  // Sets the scene up (the same in both runs) and makes the live command.
  std::function<qapf::SmartPtr<GameCommand>(ActionScene&)> make;
  std::size_t record_bytes;  // after the 12-byte command record
  bool acts = true;          // dispatching changes the scene
};

// Builds the rows. The lambdas capture setup by value because they are called after this function
// has returned; a reference to the local would dangle by then.
std::vector<tCase> cases() {
  // Home 0 has the ball near the enemy goal; home 1 stands beside him;
  // visitor 1 defends.
  auto setup = [](ActionScene& s) {
    s.place(s.home(0), 0.0f, -10.0f, -90.0f);
    s.place(s.home(1), 4.0f, -8.0f, 180.0f);
    s.place(s.visitor(1), 0.5f, -11.0f, 90.0f);
    s.give_ball(s.home(0));
    s.run(2);
  };
  return {
      {"Block",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         return new PlayerModel::BlockCommando(&s.visitor(1), true);
       },
       1},
      {"Halt",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         // A halt shows only on a player who is moving, so he is sent off and given five ticks to
         // get going. The scene without the command gets the same movement, and the two part when
         // the halt stops him here.
         s.home(1).get_motion().move_to(
             qomgal::tTransform(Ogre::Vector3(0, 0, 0), Ogre::Quaternion::IDENTITY), 2, false);
         s.run(5);
         return new PlayerModel::HaltCommando(&s.home(1), 0);
       },
       4},
      {"Move run",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         // The 28 bytes are 12 for the look vector, 8 for the target, 1 for the flag, 3 spare and
         // 4 for the move kind.
         return new PlayerModel::MoveCommando(&s.home(1), Ogre::Vector2(2.0f, -2.0f), 2, true);
       },
       28},
      {"Move and orient",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         return new PlayerModel::MoveCommando(&s.home(1), Ogre::Vector2(6.0f, -6.0f), 3, false,
                                              Ogre::Vector3(0.0f, 0.0f, -20.0f));
       },
       28},
      {"Move guard walk",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         return new PlayerModel::MoveCommando(&s.visitor(1), Ogre::Vector2(-1.0f, -12.0f), 5);
       },
       28},
      {"PlayAnimation",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         // The name is stored as a 4-byte length and its 18 characters, with no terminator. The
         // row is marked as not acting because state_of records no animation.
         return new PlayerModel::PlayAnimationCommando(&s.home(1), "deke_left_to_right");
       },
       4 + 18, false},
      {"Throw",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         ov::tThrowParameter order;
         order.kind = ov::tThrowParameter::KIND_JUMP;
         order.choose_target = true;
         order.player = &s.home(0);
         order.point = Ogre::Vector3(0.5f, 1.0f, -20.0f);
         return new PlayerModel::ThrowCommando(&s.home(0), order);
       },
       12 + 4 + 4 + 1 + 1 + 1},
      {"PassBall",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         ov::tPassParameter pass;
         // The record holds giver and receiver as 4-byte instance ids, not pointers. That is what
         // lets a copy made from one scene's bytes find the matching players in another.
         pass.giver = &s.home(0);
         pass.receiver = &s.home(1);
         pass.vector = Ogre::Vector2(0.25f, -0.5f);
         pass.kind = 1;
         pass.quick = true;
         pass.reenable = true;
         return new PlayerModel::PassBallCommando(&s.home(0), pass);
       },
       4 + 4 + 8 + 4 + 3},
      {"GrabBall",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         // Still the home team's: nobody goes for it unless told.
         s.ball().set_ball_holder(nullptr);
         // Home 1 was placed at x 4 and z -8, so the ball lies 0.8 away from him along x.
         s.ball().set_position(Ogre::Vector3(3.2f, 0.12f, -8.0f));  // before his feet
         return new PlayerModel::GrabBallCommando(&s.home(1), &s.ball());
       },
       4},
      {"DropBall",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         // Nothing follows the common record: the player it names is all that a drop needs.
         return new PlayerModel::DropBallCommando(&s.home(0));
       },
       0},
      {"Marker",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         return new PlayerModel::MarkerCommando(&s.home(1), 3);
       },
       4},
      {"Hold",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         // The 12 bytes are a 4-byte length, the four characters of "grip" and the 4-byte id of
         // the player being held.
         return new PlayerModel::HoldCommando(&s.visitor(1),
                                              ov::tHoldParameter{"grip", &s.home(0)});
       },
       4 + 4 + 4},
      {"Deke",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         return new PlayerModel::DekeCommando(&s.home(0), 1);
       },
       4},
      {"HumanControl",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         return new ov::HumanControlCommando(&s.home(1), ov::HumanControlCommando::TC_TAKE_LOOKING);
       },
       4},
      {"LookUnlock",
       [=](ActionScene& s) -> qapf::SmartPtr<GameCommand> {
         setup(s);
         // The lock must be set before the command arrives, or there would be nothing to free.
         // Freeing it changes where he may look, which state_of does not record, hence the false
         // in this row.
         s.home(1).get_look_at().lock(2);
         s.home(1).get_look_at().look_at_position(Ogre::Vector3(-20.0f, 0.0f, 5.0f));
         return new ov::LookUnlockCommando(&s.home(1), 2);
       },
       4, false},
  };
}

}  // namespace

TEST(Commando, ClassNumbersFollowTheTacticCommand) {
  ov::register_model_classes();
  const qapf::ClassRegistry& registry = qapf::ClassRegistry::get_instance();
  const char* const names[] = {".?AVBlockCommando@PlayerModel@ov@@",
                               ".?AVHaltCommando@PlayerModel@ov@@",
                               ".?AVMoveCommando@PlayerModel@ov@@",
                               ".?AVPlayAnimationCommando@PlayerModel@ov@@",
                               ".?AVThrowCommando@PlayerModel@ov@@",
                               ".?AVPassBallCommando@PlayerModel@ov@@",
                               ".?AVGrabBallCommando@PlayerModel@ov@@",
                               ".?AVDropBallCommando@PlayerModel@ov@@",
                               ".?AVMarkerCommando@PlayerModel@ov@@",
                               ".?AVHoldCommando@PlayerModel@ov@@",
                               ".?AVDekeCommando@PlayerModel@ov@@",
                               ".?AVHumanStepCommando@ov@@",
                               ".?AVSteerThrowCommando@action@ov@@",
                               ".?AVHumanControlCommando@ov@@",
                               ".?AVSevenMeterCommando@ov@@",
                               ".?AVLookUnlockCommando@ov@@",
                               ".?AVClaimCommando@ov@@"};
  // The number just before the run is pinned too, so a shift of the whole block is caught as well
  // as a change of order inside it.
  EXPECT_EQ(registry.get_command_class_id(".?AVChangeDefenseTacticCommando@TeamModel@ov@@"), 888);
  // The numbers go from 889 for the first name to 889 + 16 = 905 for the last. The bound is
  // written out, so it has to change along with the list. Both directions of the lookup are
  // checked.
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(registry.get_command_class_id(names[i]), 889 + i) << names[i];
    EXPECT_EQ(registry.get_command_class_name(889 + i), names[i]);
  }
}

// Every command written and read back writes the same bytes, and the copy
// dispatched in a second, identical scene does exactly what the live one did.
TEST(Commando, ReplayedCommandsEqualTheLiveOnes) {
  ov::register_model_classes();
  for (const tCase& c : cases()) {
    // The first scene gets the original command, the second the copy read from its bytes, and the
    // third none. The third shows what would have happened anyway.
    ActionScene live, replay, without;
    qapf::SmartPtr<GameCommand> command = c.make(live);
    // This command and the next are not raised. They are made for the side effects of make, which
    // bring the other two scenes to the same starting point.
    qapf::SmartPtr<GameCommand> made_for_replay = c.make(replay);  // the same scene set-up
    qapf::SmartPtr<GameCommand> not_given = c.make(without);
    const std::string bytes = bytes_of(*command);
    // The size is taken before dispatch. For a move it comes to 12 + 28 = 40 bytes.
    EXPECT_EQ(bytes.size(), 12u + c.record_bytes) << c.name;
    qapf::SmartPtr<GameCommand> copy = read_back(*command, bytes);
    EXPECT_EQ(bytes_of(*copy), bytes) << c.name;

    live.game->raise_command(command, false);
    // The copy came from the live scene's bytes but runs here, so it works only if the same player
    // has the same instance id in both scenes.
    replay.game->raise_command(copy, false);
    for (int tick = 0; tick < 45; ++tick) {
      // The comparison comes before the step, so tick 0 checks what raising the command did by
      // itself, before time moves on. A mismatch ends the whole test, since later ticks would
      // merely repeat the divergence.
      ASSERT_EQ(state_of(live), state_of(replay)) << c.name << " at tick " << tick;
      live.run(1);
      replay.run(1);
      without.run(1);
    }
    // Compared once, after all 45 steps, so an effect has to last that long to count. For rows
    // with acts false this demands that the scene end exactly as if no command had been given.
    EXPECT_EQ(state_of(live) != state_of(without), c.acts) << c.name;
    // The replayed command resolved its references and writes as before.
    EXPECT_EQ(bytes_of(*copy), bytes) << c.name;
  }
}

// A look unlock frees its own lock only.
TEST(Commando, LookUnlockFreesItsOwnLockOnly) {
  ov::register_model_classes();
  // A lock of 2 freed by 2 goes to 0, while a lock of 1 survives a command for 2. Freeing an
  // unlocked player leaves him at 0, and a command for 0 leaves a lock of 3 in place.
  struct {
    int locked;
    std::int32_t freed;
    int after;
  } const cases[] = {{2, 2, 0}, {1, 2, 1}, {0, 2, 0}, {3, 0, 3}};
  for (const auto& c : cases) {
    ActionScene s;
    PlayerModel& p = s.home(1);
    p.get_look_at().lock(c.locked);
    qapf::SmartPtr<GameCommand> command(new ov::LookUnlockCommando(&p, c.freed));
    s.game->raise_command(command, false);
    s.run(1);
    EXPECT_EQ(p.get_look_at().get_lock(), c.after) << c.locked << " freed by " << c.freed;
  }
}

// The move record keeps the 28-byte layout, its three spare bytes zero.
TEST(Commando, MoveRecordLayout) {
  ActionScene s;
  PlayerModel::MoveCommando move(&s.home(1), Ogre::Vector2(1.5f, -2.5f), 4, true,
                                 Ogre::Vector3(7.0f, 8.0f, 9.0f));
  const std::string bytes = bytes_of(move);
  // This has to stop the test on failure, because the substr and the reads below count on the full
  // 40 bytes.
  ASSERT_EQ(bytes.size(), 40u);
  std::stringstream stream(bytes.substr(12));
  qapf::tArchive in(static_cast<std::istream&>(stream));
  // The look vector comes first in the record although it is the last constructor argument; the
  // target follows it.
  EXPECT_EQ(in.read<float>(), 7.0f);
  EXPECT_EQ(in.read<float>(), 8.0f);
  EXPECT_EQ(in.read<float>(), 9.0f);
  EXPECT_EQ(in.read<float>(), 1.5f);
  EXPECT_EQ(in.read<float>(), -2.5f);
  EXPECT_EQ(in.read<std::uint8_t>(), 1);
  // The spare bytes bring the offset from 21 to 24, so the move kind after them starts on a 4-byte
  // boundary.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(in.read<std::uint8_t>(), 0);
  EXPECT_EQ(in.read<std::int32_t>(), 4);
}

// A command that fails when dispatched inside the tick is logged and
// dropped; the tick goes on.
TEST(Commando, BadCommandsAreLoggedAndDropped) {
  ActionScene s;
  PlayerModel& p = s.home(0);
  s.place(p, 0.0f, -10.0f, -90.0f);
  s.give_ball(p);
  LogCapture log;
  qapf::SmartPtr<GameCommand> walk(new PlayerModel::MoveCommando(
      &p, Ogre::Vector2(0.0f, 0.0f), 1, false, Ogre::Vector3::ZERO, 1.0f / 30.0f));
  s.game->raise_command(walk, false);
  // A pass read back from a replay whose receiver is no player.
  PlayerModel::PassBallCommando pass;
  // The default constructor knows no player, so the owner, its id and the tick are filled in by
  // hand before the command is written.
  pass.model = &p;
  pass.model_id = p.get_instance_id();
  // Stamped one tick ahead, so that it falls due while the scene runs and its failure happens
  // inside the tick.
  pass.tick = s.game->get_tick() + 1;
  pass.giver_id = p.get_instance_id();
  // The ball's id belongs to a real object, so this tests a reference to the wrong kind of object
  // and not merely an unknown number.
  pass.receiver_id = s.ball().get_instance_id();
  qapf::SmartPtr<GameCommand> refused(read_back(pass, bytes_of(pass)));
  s.game->raise_command(refused, false);
  EXPECT_NO_THROW(s.run(3));
  // Both texts must match the logged messages letter for letter, so rewording a message means
  // changing it here too.
  EXPECT_TRUE(log.contains("Movekind not implemented in commando yet"));
  EXPECT_TRUE(log.contains("Pass reveiver isnt set, this isnt allowed"));
  // The refused pass must leave no trace: no action queued or running, and the ball still in his
  // hands.
  EXPECT_EQ(p.get_next_action_id(), ov::action::AT_NONE);
  EXPECT_EQ(p.get_current_action_id(), ov::action::AT_NONE);
  EXPECT_TRUE(p.holds_ball());
}

// Commands for a running action leave it alone; blocking on waits for an
// idle player; a hold outside Playing does nothing; the marker sets the
// player's display state.
TEST(Commando, DispatchRules) {
  ActionScene s;
  PlayerModel& p = s.home(0);
  s.place(p, 0.0f, -10.0f, -90.0f);
  s.place(s.visitor(1), 0.0f, -11.0f, 90.0f);
  s.give_ball(p);
  s.run(1);
  // Commands raised here between ticks take effect at once, which is why several checks below
  // follow a raise without running the scene.
  auto raise = [&](GameCommand* command) {
    qapf::SmartPtr<GameCommand> held(command);
    s.game->raise_command(held, false);
  };

  raise(new PlayerModel::DekeCommando(&p, 0));
  s.run(1);
  ASSERT_EQ(p.get_current_action_id(), ov::action::AT_DEKE);
  raise(new PlayerModel::DekeCommando(&p, 1));
  EXPECT_EQ(p.get_next_action_id(), ov::action::AT_NONE);
  // Direction 0 is from the first deke. The second asked for 1, so a command that reached the
  // running action would show here, even with nothing queued.
  EXPECT_EQ(static_cast<ov::action::Deke*>(p.get_action(ov::action::AT_DEKE))->get_direction(), 0);

  raise(new PlayerModel::BlockCommando(&p, true));
  EXPECT_EQ(p.get_next_action_id(), ov::action::AT_NONE) << "blocking waits for an idle player";

  // The hold is raised while play is stopped, and the state is put back before the drop so that
  // the ticks below run in normal play.
  s.match.state = ov::MS_THROWIN;
  raise(new PlayerModel::HoldCommando(&s.visitor(1), ov::tHoldParameter{"grip", &p}));
  EXPECT_EQ(s.visitor(1).get_next_action_id(), ov::action::AT_NONE);
  s.match.state = ov::MS_PLAYING;

  raise(new PlayerModel::DropBallCommando(&p));
  // No tick has passed since the deke was found running, so the drop is queued behind it instead
  // of being refused like the block.
  EXPECT_EQ(p.get_next_action_id(), ov::action::AT_DROP);
  // The 60 ticks leave room for the deke to finish and the drop to let go of the ball; the drop
  // must no longer be the current action when that is seen.
  ASSERT_TRUE(s.run_until([&] { return !p.holds_ball(); }, 60));
  EXPECT_NE(p.get_current_action_id(), ov::action::AT_DROP);

  raise(new PlayerModel::MarkerCommando(&p, 3));
  EXPECT_EQ(p.get_state(), 3);
}
