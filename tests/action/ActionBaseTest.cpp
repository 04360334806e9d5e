// The action base, the parameter records, the interruption rules, the
// catch's and the pass's refusals and outcomes, the path search's time
// limit, and the actions' records.

#include "ActionTestSupport.h"

#include "action/ActionMath.h"
#include "action/ActionSupport.h"
#include "action/Catch.h"
#include "action/Deke.h"
#include "action/Pass.h"
#include "action/Throw.h"
#include "ball/BallModel.h"
#include "common/Exceptions.h"
#include "engine/BallTrajectory.h"

#include <qapf/Archive.h>
#include <qomgal/AnimationTrack.h>

#include <OgreMath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace vtest;
using ov::PlayerModel;
using ov::action::Catch;

namespace {

template <class R>
std::string write(const R& record) {
  std::stringstream stream;
  qapf::tArchive out(static_cast<std::ostream&>(stream));
  record.serialize(out);
  return stream.str();
}

template <class R>
void read(R& record, const std::string& bytes, qapf::Environment* game) {
  std::stringstream stream(bytes);
  qapf::tArchive in(static_cast<std::istream&>(stream));
  record.deserialize(in, game);
  EXPECT_EQ(stream.tellg(), static_cast<std::streamoff>(bytes.size()));
}

// An action that counts its on_finished calls.
class Counting : public ov::action::Action {
 public:
  using Action::Action;
  void start() override {
    Action::start();
    set_busy(true);
  }
  void on_finished() override { ++finished; }
  int finished = 0;
};

// The receiver (placed at the origin) waits for a pass from 10 m that has
// just left the passer: the ball is free, the catch runs, no clip yet.
Catch* wait_for_pass(ActionScene& s, PlayerModel& receiver, PlayerModel& passer) {
  s.place(receiver, 0.0f, 0.0f, 90.0f);
  s.place(passer, 0.0f, 10.0f, -90.0f);
  s.give_ball(passer);
  ov::tCatchBallParameter catching;
  catching.passer = &passer;
  ov::action::start_catch(receiver, catching);
  s.run(1);
  auto* c = static_cast<Catch*>(receiver.get_action(ov::action::AT_CATCH));
  s.ball().set_ball_holder(nullptr);
  return c;
}
}  // namespace

// Every field of the records comes back; ids of no model or of another
// class come back as none.
TEST(ActionParameters, RecordsComeBackWhole) {
  ActionScene s;
  qapf::Environment* game = s.game.get();
  ov::tPassParameter pass;
  pass.giver = &s.home(0);
  pass.receiver = &s.home(1);
  pass.vector = Ogre::Vector2(1.5f, -2.0f);
  pass.kind = 1;
  pass.first = true;
  pass.reenable = true;
  const std::string pass_bytes = write(pass);
  EXPECT_EQ(pass_bytes.size(), 23u);
  {
    // Giver first, then receiver, after the vector and the kind.
    std::stringstream stream(pass_bytes.substr(12));
    qapf::tArchive in(static_cast<std::istream&>(stream));
    EXPECT_EQ(in.read<std::int32_t>(), s.home(0).get_instance_id());
    EXPECT_EQ(in.read<std::int32_t>(), s.home(1).get_instance_id());
  }
  ov::tPassParameter pass_back;
  read(pass_back, pass_bytes, game);
  EXPECT_EQ(pass_back.giver, &s.home(0));
  EXPECT_EQ(pass_back.receiver, &s.home(1));
  EXPECT_EQ(pass_back.vector, pass.vector);
  EXPECT_EQ(pass_back.kind, 1);
  EXPECT_TRUE(pass_back.first);
  EXPECT_FALSE(pass_back.quick);
  EXPECT_TRUE(pass_back.reenable);
  EXPECT_EQ(write(pass_back), pass_bytes);

  ov::tPassParameter lonely;
  const std::string lonely_bytes = write(lonely);
  {
    std::stringstream stream(lonely_bytes.substr(16));
    qapf::tArchive in(static_cast<std::istream&>(stream));
    EXPECT_EQ(in.read<std::int32_t>(), -1) << "no receiver";
  }
  pass_back.receiver = &s.home(3);
  read(pass_back, lonely_bytes, game);
  EXPECT_EQ(pass_back.receiver, nullptr);

  ov::tCatchBallParameter catching;
  catching.passer = &s.home(2);
  catching.point = Ogre::Vector3(1, 2, 3);
  catching.follow_up = ov::tCatchBallParameter::FOLLOW_THROW;
  catching.quick = true;
  ov::tCatchBallParameter catching_back;
  read(catching_back, write(catching), game);
  EXPECT_EQ(catching_back.passer, &s.home(2));
  EXPECT_EQ(catching_back.point, catching.point);
  EXPECT_EQ(catching_back.follow_up, catching.follow_up);
  EXPECT_TRUE(catching_back.quick);

  ov::tGrabParameter grab;
  grab.ball = &s.ball();
  ov::tGrabParameter grab_back;
  read(grab_back, write(grab), game);
  EXPECT_EQ(grab_back.ball, &s.ball());
  // An id that names a player is no ball.
  ov::tGrabParameter wrong;
  std::stringstream stream;
  {
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    out.write<std::int32_t>(s.home(0).get_instance_id());
  }
  read(wrong, stream.str(), game);
  EXPECT_EQ(wrong.ball, nullptr);

  ov::tThrowParameter order;
  order.choose_target = true;
  order.kind = ov::tThrowParameter::KIND_JUMP;
  order.player = &s.home(4);
  order.point = Ogre::Vector3(0.5f, 1.5f, -20.0f);
  ov::tThrowParameter order_back;
  read(order_back, write(order), game);
  EXPECT_TRUE(order_back.choose_target);
  EXPECT_EQ(order_back.kind, order.kind);
  EXPECT_EQ(order_back.player, &s.home(4));
  EXPECT_EQ(order_back.point, order.point);
  read(order_back, write(order), nullptr);
  EXPECT_EQ(order_back.player, nullptr) << "no game, no player";
}

TEST(ActionBase, StopsFinishOnceAndBusyActionsRefuse) {
  ActionScene s;
  Counting action(ov::action::AT_DROP, &s.home(0));
  action.start();
  EXPECT_FALSE(action.stop(false));
  EXPECT_FALSE(action.is_finished());
  EXPECT_EQ(action.finished, 0);
  EXPECT_TRUE(action.stop(true));
  EXPECT_TRUE(action.is_finished());
  EXPECT_FALSE(action.is_busy());
  EXPECT_TRUE(action.stop(true));
  action.finish();
  EXPECT_EQ(action.finished, 1);
  action.start();
  action.finish();
  EXPECT_EQ(action.finished, 2) << "once per run";

  // A record with owner id -1 reads back without owner.
  Counting lonely(ov::action::AT_DROP, nullptr);
  std::stringstream stream;
  {
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    lonely.serialize(out);
  }
  Counting copy(ov::action::AT_DROP, &s.home(0));
  qapf::tArchive in(static_cast<std::istream&>(stream));
  copy.deserialize(in, s.game.get());
  EXPECT_EQ(copy.get_owner(), nullptr);
}

TEST(ActionBase, AnglesAndRandomPoints) {
  EXPECT_FLOAT_EQ(ov::normalise_angle(3.5f * Ogre::Math::PI), 1.5f * Ogre::Math::PI);
  EXPECT_FLOAT_EQ(ov::normalise_angle(-1.5f * Ogre::Math::PI), 0.5f * Ogre::Math::PI);
  EXPECT_FLOAT_EQ(ov::angle_difference(3.0f, -3.0f), 2.0f * Ogre::Math::PI - 6.0f);
  ActionScene s;
  for (int i = 0; i < 20; ++i)
    EXPECT_NEAR(ov::get_random_point_in_annulus(s.home(0), 2.0f, 2.0f).length(), 2.0f, 1e-5f);
  for (int i = 0; i < 50; ++i) {
    const float r = ov::get_random_point_in_annulus(s.home(0), 1.0f, 3.0f).length();
    EXPECT_GE(r, 1.0f - 1e-5f);
    EXPECT_LE(r, 3.0f + 1e-5f);
  }
}

// Which actions an interruption stops: a feint (never busy) stops for a
// lost ball, and for a change of match state unless the match plays on; a
// throw under way survives a lost ball but not a whistle that stops play
// before it let the ball go.
TEST(ActionBase, InterruptionsStopOnlyWhatMayStop) {
  const struct {
    int reason;
    ov::eMatchStateId state;
    bool stops;
  } cases[] = {{ov::action::IR_BALL_LOST, ov::MS_PLAYING, true},
               {ov::action::IR_STATE_CHANGE, ov::MS_PLAYING, false},
               {ov::action::IR_STATE_CHANGE, ov::MS_THROWIN, true},
               {7, ov::MS_THROWIN, false}};
  for (const auto& c : cases) {
    ActionScene s;
    PlayerModel& p = s.home(0);
    s.place(p, 0.0f, -8.0f, -90.0f);
    s.give_ball(p);
    ASSERT_TRUE(ov::action::start_deke(p, 0));
    s.run(1);
    ASSERT_EQ(p.get_current_action_id(), ov::action::AT_DEKE);
    s.match.state = c.state;
    p.get_current_action()->on_interrupt(c.reason);
    EXPECT_EQ(p.get_action(ov::action::AT_DEKE)->is_finished(), c.stops) << c.reason << c.state;

    ActionScene t;
    PlayerModel& q = t.home(0);
    t.place(q, 0.0f, -8.0f, -90.0f);
    t.give_ball(q);
    ov::tThrowParameter order;
    order.point = Ogre::Vector3(0.0f, 1.0f, -20.0f);
    ov::action::start_throw(q, order);
    t.run(1);
    ASSERT_EQ(q.get_current_action_id(), ov::action::AT_THROW);
    t.match.state = c.state;
    q.get_current_action()->on_interrupt(c.reason);
    const bool whistled = c.reason == ov::action::IR_STATE_CHANGE && c.state != ov::MS_PLAYING;
    EXPECT_EQ(q.get_current_action()->is_finished(), whistled) << c.reason << c.state;
    EXPECT_EQ(t.ball().get_ball_holder(), &q);
  }
}

// A whistle that breaks a pass off with the ball still in the passer's
// hand ends the catch waiting for it, which would wait for ever; in play,
// or once the ball has left the hand, the catch goes on.
TEST(CatchOutcomes, AWhistleBeforeThePassLeftTheHandEndsTheCatchWaitingForIt) {
  const struct {
    int reason;
    ov::eMatchStateId state;
    bool ball_left;
    bool stops;
  } cases[] = {{ov::action::IR_STATE_CHANGE, ov::MS_PLAYING, false, false},
               {ov::action::IR_STATE_CHANGE, ov::MS_7MTHROW, false, true},
               {ov::action::IR_STATE_CHANGE, ov::MS_FREETHROW, false, true},
               {ov::action::IR_STATE_CHANGE, ov::MS_FREETHROW, true, false},
               {ov::action::IR_BALL_LOST, ov::MS_FREETHROW, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "reason " << c.reason << ", state " << c.state
                                    << ", ball left " << c.ball_left);
    ActionScene s;
    PlayerModel& passer = s.home(1);
    Catch* catching = wait_for_pass(s, s.home(0), passer);
    if (!c.ball_left) s.give_ball(passer);
    s.run(1);
    ASSERT_FALSE(catching->is_finished());
    s.match.state = c.state;
    catching->on_interrupt(c.reason);
    EXPECT_EQ(catching->is_finished(), c.stops);
    s.run(30);
    if (!c.ball_left) {
      EXPECT_EQ(catching->is_finished(), c.stops) << "a second later";
    }
  }
}

// The catch's own ends: a catcher who has the ball, a ball event before the
// clip, and a free ball somebody else holds.
TEST(CatchOutcomes, HasBallVetoAndCannotSnatch) {
  {
    ActionScene s;
    PlayerModel& p = s.home(0);
    s.place(p, 0.0f, 0.0f, 90.0f);
    s.give_ball(p);
    ov::action::start_catch(p, ov::tCatchBallParameter());
    s.run(1);
    auto* c = static_cast<Catch*>(p.get_action(ov::action::AT_CATCH));
    EXPECT_TRUE(c->is_finished());
    EXPECT_EQ(c->get_outcome(), Catch::CO_HAS_BALL);
    EXPECT_STREQ(Catch::outcome_name(c->get_outcome()), "Has Ball          ");
  }
  {
    ActionScene s;
    Catch* c = wait_for_pass(s, s.home(0), s.home(1));
    ASSERT_FALSE(c->is_finished());
    c->on_ball_event(ov::BE_POLE, nullptr);  // deflected before the clip started
    s.run(1);
    EXPECT_EQ(c->get_outcome(), Catch::CO_VETO);
    EXPECT_EQ(s.ball().get_ball_owner(), nullptr) << "a free ball belongs to nobody after a miss";
    EXPECT_EQ(std::string(Catch::outcome_name(Catch::CO_VETO)).size(), 18u);
  }
  // A pass that meets the receiver's own body before his clip started is a
  // loose ball: it does not jump into his hands, he takes it only where his
  // hands meet it (at most 10 cm off its flight of the tick). One that met
  // anybody else's body vetoes the catch.
  for (const bool own_body : {true, false}) {
    ActionScene s;
    PlayerModel& receiver = s.home(0);
    PlayerModel& defender = s.visitor(1);
    s.place(defender, 3.0f, 3.0f, -90.0f);
    Catch* c = wait_for_pass(s, receiver, s.home(1));
    ASSERT_FALSE(c->is_finished());
    s.ball().set_position(Ogre::Vector3(0.2f, 1.8f, 0.3f));
    s.ball().set_velocity(Ogre::Vector3(0.0f, 0.0f, 2.0f));
    c->on_ball_event(ov::BE_PLAYER, own_body ? &receiver : &defender);
    s.run(1);
    EXPECT_FALSE(receiver.holds_ball()) << own_body;
    EXPECT_NE(c->get_outcome(), Catch::CO_CAUGHT) << own_body;
    if (!own_body) {
      EXPECT_EQ(c->get_outcome(), Catch::CO_VETO);
      continue;
    }
    for (int tick = 0; tick < 60 && !receiver.holds_ball(); ++tick) {
      const Ogre::Vector3 from = s.ball().get_position(), velocity = s.ball().get_velocity();
      s.run(1);
      if (receiver.holds_ball()) {
        const Ogre::Vector3 to = from + velocity * (1.0f / 30.0f);
        const Ogre::Vector3 line = to - from, at = s.ball().get_position();
        const float u = std::clamp((at - from).dotProduct(line) / line.squaredLength(), 0.0f, 1.0f);
        EXPECT_LE(at.distance(from + line * u), 0.10f) << "the loose ball jumps into his hands";
      }
    }
  }
  {
    ActionScene s;
    PlayerModel& p = s.home(0);
    PlayerModel& opponent = s.visitor(0);
    s.place(p, 0.0f, 0.0f, 90.0f);
    s.place(opponent, 0.0f, 3.0f, -90.0f);
    s.give_ball(opponent);
    ASSERT_NE(p.request_action(ov::action::AT_GRAB), nullptr);
    auto* c = static_cast<Catch*>(p.get_action(ov::action::AT_GRAB));
    int ticks = 0;
    while (!c->is_finished() && ticks < 20) {
      s.run(1);
      ++ticks;
    }
    EXPECT_EQ(c->get_outcome(), Catch::CO_CANNOT_SNATCH);
    EXPECT_EQ(ticks, 7) << "the first update with the snatch timer below 0";
  }
}

// The pass refuses an order with itself as receiver, without receiver, or
// given by someone else, and changes nothing then.
TEST(PassOrders, RefusedOrdersChangeNothing) {
  ActionScene s;
  PlayerModel& p = s.home(0);
  PlayerModel& q = s.home(1);
  const struct {
    PlayerModel* giver;
    PlayerModel* receiver;
    const char* message;
  } cases[] = {{&p, &p, "Pass giver and pass receiver are the same, this isnt allowed"},
               {nullptr, nullptr, "Pass giver and pass receiver are the same, this isnt allowed"},
               {&p, nullptr, "Pass reveiver isnt set, this isnt allowed"},
               {&q, &p, "Pass giver must be the same entity as the one in the pass action"}};
  for (const auto& c : cases) {
    ov::tPassParameter pass;
    pass.giver = c.giver;
    pass.receiver = c.receiver;
    try {
      ov::action::start_pass(p, pass);
      ADD_FAILURE() << c.message;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Pass::set_params()"), std::string::npos);
    }
    EXPECT_EQ(p.get_next_action_id(), ov::action::AT_NONE);
  }
}

// A pass to a receiver who stands still goes to him, 1.6 m up, even where
// a moving one's point would be kept inside the court; a quick pass goes
// there without aiming error.
TEST(PassOrders, StandingReceiverTarget) {
  ActionScene s;
  PlayerModel& passer = s.home(0);
  PlayerModel& receiver = s.home(1);
  s.place(passer, 5.0f, -5.0f, 0.0f);
  s.place(receiver, 10.5f, -5.0f, 180.0f);
  s.give_ball(passer);
  s.run(2);
  ov::tPassParameter pass;
  pass.giver = &passer;
  pass.receiver = &receiver;
  pass.quick = true;
  ASSERT_TRUE(ov::action::start_pass(passer, pass));
  auto* action = static_cast<ov::action::Pass*>(passer.get_action(ov::action::AT_PASS));
  ASSERT_TRUE(s.run_until([&] { return !s.ball().get_ball_holder(); }, 90));
  const Ogre::Vector3 expected = receiver.get_position() + Ogre::Vector3(0.0f, 1.6f, 0.0f);
  EXPECT_LT(action->get_request().target.distance(expected), 1e-4f);
  EXPECT_LT(s.ball().get_target().distance(expected), 1e-4f);
  EXPECT_EQ(action->get_request().velocity, 0.0f);
  EXPECT_GT(action->get_request().time, 0.5f);
  EXPECT_EQ(action->get_request().further2, 14.0f);
}

// The catch's and the block's time limit limits how far ahead on the ball's
// path the ball may meet the hands (seconds), not how closely the path
// passes a box; and a clip starts only once its ball comes on time.
TEST(PathSearch, TheTimeLimitLimitsFlightTime) {
  ActionScene s;
  const auto& space = *generated_parametrics().catching;
  const auto* leaf = space.leaves().front().get();  // catch_front
  const qomgal::tTransform body(Ogre::Vector3(0, 0, 0), Ogre::Quaternion::IDENTITY);
  // A ball flying straight at the box centre, arriving there after `at` seconds.
  const Ogre::Vector3 centre = leaf->volumes[0].getCenter();
  const float at = ov::action::contact_time(*leaf);
  ov::tBallTrajectory path;
  path.recompute(centre + Ogre::Vector3(0.0f, 0.0f, 8.0f * at), Ogre::Vector3(0.0f, 0.0f, -8.0f));
  // The prediction falls under gravity; the box is tall enough for it here.
  std::vector<ov::movement::tMotionCandidate> found;
  found.reserve(64);
  // A standing catcher's search (the running catches' boxes lie further on).
  const Ogre::Vector3 still = Ogre::Vector3::ZERO;
  EXPECT_EQ(ov::action::find_catch_candidates(space, body, still, path, at - 0.1f,
                                              Catch::MASK_PASS_CATCH, found),
            0u);
  EXPECT_GT(ov::action::find_catch_candidates(space, body, still, path, at + 0.2f,
                                              Catch::MASK_PASS_CATCH, found),
            0u);
  // On time for a clip started now; none for a clip that would have to meet
  // the ball 0.2 s sooner (every ball comes later: the search waits).
  EXPECT_NE(ov::action::pick_on_time(found, 0.0f, body.position), nullptr);
  EXPECT_EQ(ov::action::pick_on_time(found, -0.2f, body.position), nullptr);
}

// The executor's record with every action's record, taken in the middle of
// a pass, a catch, a throw, a block and a hold, reads back into the same
// state: written again it gives the same bytes.
TEST(ActionRecords, ReadBackWritesTheSameBytes) {
  ActionScene s;
  PlayerModel& passer = s.home(0);
  PlayerModel& receiver = s.home(1);
  PlayerModel& blocker = s.visitor(1);
  PlayerModel& holder = s.visitor(2);
  PlayerModel& held = s.home(2);
  s.place(passer, 0.0f, -4.0f, -90.0f);
  s.place(receiver, 0.0f, -12.0f, 90.0f);
  s.place(blocker, 0.4f, -15.0f, 90.0f);
  s.place(holder, 6.0f, -6.0f, 90.0f);
  s.place(held, 6.0f, -5.2f, -90.0f);
  s.give_ball(passer);
  s.run(2);
  blocker.set_blocking(true);
  holder.start_hold(ov::tHoldParameter{"grip", &held});
  ov::tPassParameter pass;
  pass.giver = &passer;
  pass.receiver = &receiver;
  ov::action::start_pass(passer, pass);
  ov::tCatchBallParameter catching;
  catching.passer = &passer;
  catching.follow_up = ov::tCatchBallParameter::FOLLOW_THROW;
  ov::action::start_catch(receiver, catching);
  int checked = 0;
  for (int tick = 0; tick < 90; ++tick) {
    s.run(1);
    if (tick % 3) continue;
    for (PlayerModel* p : {&passer, &receiver, &blocker, &holder, &held}) {
      std::stringstream first;
      {
        qapf::tArchive out(static_cast<std::ostream&>(first));
        p->serialize_executor(out);
      }
      {
        std::stringstream in_stream(first.str());
        qapf::tArchive in(static_cast<std::istream&>(in_stream));
        p->deserialize_executor(in, s.game.get());
        EXPECT_EQ(in_stream.tellg(), static_cast<std::streamoff>(first.str().size()));
      }
      std::stringstream second;
      {
        qapf::tArchive out(static_cast<std::ostream&>(second));
        p->serialize_executor(out);
      }
      ASSERT_EQ(second.str(), first.str()) << "tick " << tick;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 150);
  // The scene went through its actions meanwhile.
  EXPECT_GT(s.match.count(*s.game->home, ov::TC_THROWS) + s.match.fouls.size() +
                static_cast<std::size_t>(blocker.get_statistics().block_attempts),
            0u);
}
