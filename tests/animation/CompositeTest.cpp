/*
 * Checks how playbacks are mixed and follow each other: a falloff curve gives the weights, a
 * composite fades its children by it, and a chain starts queued playbacks in time for their fade.
 * Stubs with a set length and root position take the place of clips, so a blend can be read off
 * the root. Composites hold plain pointers and report finished children to an event handler, which
 * decides what becomes of them. The stubs on the stack are therefore declared before the composite
 * that uses them.
 */
#include "TestSupport.h"

#include <qomgal/ChainPlayback.h>
#include <qomgal/CompositePlayback.h>
#include <qomgal/SmoothFalloff.h>

#include <gtest/gtest.h>

#include <cfloat>

using namespace qomgal;
using vtest::near;
using vtest::StubPlayback;
using vtest::tEventLog;

namespace {

// Weights lie between 0 and 1, so -1 cannot be mistaken for the weight of a child that has faded
// out.
float weight_of(const CompositePlayback& c, const Playback* p) {
  for (const auto& e : c.children)
    if (e.child == p) return e.weight;
  return -1.0f;
}

}  // namespace

// The first argument is the fade time and the second the time elapsed. With x = 0.5 / 2 = 0.25 the
// curve 2x^3 - 3x^2 + 1 gives 0.84375. It is 1 before the start and 0 from the end on; a fade time
// of zero ends at once, and a negative one gives 1.
TEST(SmoothFalloff, Table) {
  struct {
    float a, b, expected;
  } cases[] = {{-1, 5, 1},   {1, 0, 1},       {1, -1, 1},          {0, 0.5f, 0},
               {1, 1.5f, 0}, {1, 0.5f, 0.5f}, {2, 0.5f, 0.84375f}, {1, 1, 0}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(smooth_falloff(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(CompositePlayback, OneChildTakesEverything) {
  StubPlayback a(1.0f, Ogre::Vector3(1, 0, 2));
  CompositePlayback composite;
  composite.start_playback(&a, 0.2f);
  composite.advance(0.1f);
  // Half of the fade time has passed, yet the weight is full: a lone child has nothing to fade
  // against.
  EXPECT_FLOAT_EQ(weight_of(composite, &a), 1.0f);
  EXPECT_TRUE(near(composite.get_ground_transform().position, Ogre::Vector3(1, 0, 2)));
  EXPECT_EQ(composite.get_length(), FLT_MAX);
  EXPECT_FLOAT_EQ(composite.get_time(), 0.1f);
  tPose pose;
  composite.evaluate(pose, 0.5f);
  EXPECT_FLOAT_EQ(pose.weight, 0.5f);
}

TEST(CompositePlayback, CrossFadeFollowsTheSmoothCurve) {
  tEventLog log;
  StubPlayback a(5.0f, Ogre::Vector3(0, 0, 0)), b(5.0f, Ogre::Vector3(0, 0, 4));
  CompositePlayback composite;
  composite.event_handler = &log;
  composite.start_playback(&a, 0.2f);
  // Brings a to full weight before b starts, and shows that the fade is timed from the start of b,
  // not from that of a.
  composite.advance(0.5f);
  composite.start_playback(&b, 0.2f);
  EXPECT_EQ(b.event_handler, &log) << "the new child takes the composite's handler";
  for (int step = 1; step <= 3; ++step) {
    composite.advance(0.05f);
    // At step 1, c is 0.25, so a keeps 0.84375, b gets 0.15625 and the root stands at z = 0.625.
    const float c = 0.05f * float(step) / 0.2f;
    const float fade = 2 * c * c * c - 3 * c * c + 1;
    EXPECT_NEAR(weight_of(composite, &a), fade, 1e-4f) << step;
    EXPECT_NEAR(weight_of(composite, &b), 1.0f - fade, 1e-4f) << step;
    EXPECT_NEAR(composite.get_ground_transform().position.z, 4.0f * (1.0f - fade), 1e-3f);
  }
  EXPECT_TRUE(log.events.empty());
  // The fourth step completes the 0.2 s; the old child is removed and reported in this same
  // advance, not one tick later.
  composite.advance(0.05f);
  ASSERT_EQ(composite.children.size(), 1u);
  EXPECT_EQ(composite.children[0].child, &b);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].type, PE_CHILD_FINISHED);
  EXPECT_EQ(log.events[0].playback, &a);
}

TEST(CompositePlayback, DestructionReportsRunningChildren) {
  tEventLog log;
  bool deleted = false;
  StubPlayback a(1.0f, Ogre::Vector3::ZERO, &deleted);
  {
    // The inner scope ends the composite while the log and the child are still alive to be
    // examined.
    CompositePlayback composite;
    composite.event_handler = &log;
    composite.start_playback(&a, 0.2f);
  }
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].playback, &a);
  // The child may outlive both composite and handler, so it must not keep a pointer to the
  // handler.
  EXPECT_EQ(a.event_handler, nullptr);
  EXPECT_FALSE(deleted);
}

TEST(CompositePlayback, AHandlerMayStartChildrenWhileTheCompositeAdvances) {
  // A child that reports its end on its first advance, as a clip does.
  struct tEndingPlayback : StubPlayback {
    using StubPlayback::StubPlayback;
    float advance(float dt) override {
      StubPlayback::advance(dt);
      // Sent from inside advance, that is, while the composite is still going through its
      // children.
      send_event(PE_ANIMATION_END, this);
      return time;
    }
  };
  struct tStarter : PlaybackEventHandler {
    CompositePlayback* composite = nullptr;
    StubPlayback* next = nullptr;
    void on_playback_event(const tPlaybackEvent& e) override {
      if (e.type == PE_ANIMATION_END && next) {
        StubPlayback* p = next;
        // Cleared before the start because first sends this event on each advance; otherwise the
        // second advance would start the same playback again.
        next = nullptr;
        composite->start_playback(p, 0.2f);
      }
    }
  } starter;
  StubPlayback later(5.0f, Ogre::Vector3(0, 0, 4));
  tEndingPlayback first(5.0f, Ogre::Vector3(2, 0, 0));
  CompositePlayback composite;
  starter.composite = &composite;
  starter.next = &later;
  first.event_handler = &starter;
  composite.start_playback(&first, 0.2f);
  composite.children.shrink_to_fit();  // the start below must move the list

  composite.advance(0.05f);
  ASSERT_EQ(composite.children.size(), 2u);
  EXPECT_FLOAT_EQ(weight_of(composite, &first), 1.0f) << "fading from now, so still full";
  EXPECT_FLOAT_EQ(weight_of(composite, &later), 0.0f);
  EXPECT_EQ(later.advances, 1) << "the new child runs in the same pass";
  EXPECT_TRUE(near(composite.get_ground_transform().position, Ogre::Vector3(2, 0, 0)));

  composite.advance(0.1f);
  // Only the 0.1 s of this advance counts towards the fade, not the 0.05 s in which the child was
  // started. Halfway through 0.2 s, both weights are 0.5.
  const float fade = smooth_falloff(0.2f, 0.1f);
  EXPECT_NEAR(weight_of(composite, &first), fade, 1e-5f);
  EXPECT_NEAR(weight_of(composite, &later), 1.0f - fade, 1e-5f);
}

TEST(ChainPlayback, SwitchesToTheQueuedPlaybackBeforeTheEnd) {
  StubPlayback a(1.0f, Ogre::Vector3(0, 0, 3)), b(1.0f, Ogre::Vector3::ZERO);
  ChainPlayback chain;
  chain.queue(&a, 0.2f);
  chain.queue(&b, 0.2f);
  EXPECT_EQ(chain.current, &a);
  // The switch is due at the length minus the blend time, 1.0 - 0.2 = 0.8 s, so that a is faded
  // out just as it ends. Seven ticks reach 0.7 s, still before it.
  for (int i = 0; i < 7; ++i) chain.advance(0.1f);
  EXPECT_EQ(chain.current, &a);
  chain.advance(0.1f);  // 0.8 s
  EXPECT_EQ(chain.current, &b);
  EXPECT_EQ(chain.children.size(), 2u);
  EXPECT_TRUE(near(b.continued_from.position, Ogre::Vector3(0, 0, 3)))
      << "b continues from the chain's root";
}

TEST(ChainPlayback, WithNothingQueuedTheCurrentPlaybackKeepsLooping) {
  StubPlayback a(1.0f, Ogre::Vector3::ZERO);
  ChainPlayback chain;
  chain.queue(&a, 0.2f);
  // These 2.5 s run past the end of the 1 s playback twice. A second entry for the same child
  // would advance it twice per tick, which the count of advances would reveal.
  for (int i = 0; i < 25; ++i) chain.advance(0.1f);
  EXPECT_EQ(chain.children.size(), 1u) << "never added a second time";
  EXPECT_EQ(a.advances, 25) << "advanced once per tick";
  EXPECT_EQ(chain.current, &a);
}

TEST(ChainPlayback, StopFadesOutAndTheCurrentStartsOverLater) {
  StubPlayback a(1.0f, Ogre::Vector3(2, 0, 5));
  ChainPlayback chain;
  chain.queue(&a, 0.2f);
  chain.advance(0.1f);
  chain.stop();
  // After 0.3 s the fade of 0.2 s is over and the chain is empty, but stop leaves current in place
  // and the clock of the chain runs on. That is why a can start over once 0.8 s is reached.
  for (int i = 0; i < 3; ++i) chain.advance(0.1f);
  EXPECT_TRUE(chain.children.empty());
  EXPECT_EQ(chain.current, &a);
  for (int i = 0; i < 5; ++i) chain.advance(0.1f);  // 0.9 s: past 0.8
  ASSERT_EQ(chain.children.size(), 1u);
  EXPECT_EQ(chain.children[0].child, &a);
  EXPECT_LT(a.time, 0.25f) << "started over at 0 (at 0.8 s), then advanced";
  EXPECT_TRUE(near(a.continued_from.position, Ogre::Vector3(2, 0, 5)))
      << "its root stays where it was";
}

TEST(ChainPlayback, PlainKeepsFinishedChildrenAutoDeletesThem) {
  bool plain_deleted = false;
  StubPlayback* plain_first = new StubPlayback(0.5f, Ogre::Vector3::ZERO, &plain_deleted);
  StubPlayback plain_second(0.5f, Ogre::Vector3::ZERO);
  {
    ChainPlayback chain;
    chain.queue(plain_first, 0.1f);
    chain.queue(&plain_second, 0.1f);
    // The first playback gives way at 0.4 s and is faded out by 0.5 s; the second has nothing
    // queued behind it and is the one child left after 1 s.
    for (int i = 0; i < 10; ++i) chain.advance(0.1f);
    EXPECT_EQ(chain.children.size(), 1u);
  }
  EXPECT_FALSE(plain_deleted);
  delete plain_first;

  // The owner deletes what the chain reports as finished when it goes.
  struct tDeleter : PlaybackEventHandler {
    // Deletes on any event, whatever its type, so it suits only playbacks that are reported once,
    // when finished.
    void on_playback_event(const tPlaybackEvent& e) override { delete e.playback; }
  } owner;
  // Three roles after 1 s: the first has finished, the second, 5 s long, is current, and the third
  // still waits in the queue.
  bool first_deleted = false, second_deleted = false, queued_deleted = false;
  {
    AutoChainPlayback chain;
    chain.event_handler = &owner;
    chain.queue(new StubPlayback(0.5f, Ogre::Vector3::ZERO, &first_deleted), 0.1f);
    chain.queue(new StubPlayback(5.0f, Ogre::Vector3::ZERO, &second_deleted), 0.1f);
    chain.queue(new StubPlayback(5.0f, Ogre::Vector3::ZERO, &queued_deleted), 0.1f);
    for (int i = 0; i < 10; ++i) chain.advance(0.1f);
    EXPECT_TRUE(first_deleted) << "finished and not current";
    EXPECT_FALSE(second_deleted);
    EXPECT_FALSE(queued_deleted);
  }
  EXPECT_TRUE(second_deleted) << "reported to the owner as finished";
  EXPECT_TRUE(queued_deleted) << "queued playbacks go with the chain";
}

TEST(ChainPlayback, StopClearsTheQueueAutoChainsDeleteIt) {
  bool plain_queued_deleted = false, auto_queued_deleted = false;
  StubPlayback a(1.0f, Ogre::Vector3::ZERO), b(1.0f, Ogre::Vector3::ZERO);
  StubPlayback* plain_queued = new StubPlayback(1.0f, Ogre::Vector3::ZERO, &plain_queued_deleted);
  ChainPlayback chain;
  chain.queue(&a, 0.2f);
  chain.queue(plain_queued, 0.2f);
  chain.stop();
  EXPECT_TRUE(chain.queued.empty());
  EXPECT_FALSE(plain_queued_deleted);
  delete plain_queued;
  EXPECT_FLOAT_EQ(chain.children.back().fade_duration, 0.2f)
      << "fades out over the chain's blend time";

  AutoChainPlayback auto_chain;
  // This playback lives on the stack, so clearing the queue must leave it alone and delete only
  // the one behind it.
  auto_chain.queue(&b, 0.2f);
  auto_chain.queue(new StubPlayback(1.0f, Ogre::Vector3::ZERO, &auto_queued_deleted), 0.2f);
  auto_chain.clear_queue();
  EXPECT_TRUE(auto_queued_deleted);
  EXPECT_EQ(auto_chain.current, &b) << "the current playback is not queued";
}

TEST(ChainPlayback, ACompositeCurrentNeverSwitchesByTime) {
  CompositePlayback inner;
  StubPlayback next(1.0f, Ogre::Vector3::ZERO);
  ChainPlayback chain;
  chain.queue(&inner, 0.2f);
  chain.queue(&next, 0.2f);
  // A composite reports FLT_MAX as its length, so the switch point is never reached, here after 50
  // s, although another playback is waiting.
  for (int i = 0; i < 100; ++i) chain.advance(0.5f);
  EXPECT_EQ(chain.current, &inner);
}

TEST(PlaybackTypes, TypeRecordsNameTheirParents) {
  const qapf::tTypeRecord& chain = AutoChainPlayback::static_type();
  ASSERT_NE(chain.parent, nullptr);
  // Compared by address: each type has a single record, and its parent pointer leads to the record
  // of the base class.
  EXPECT_EQ(chain.parent, &ChainPlayback::static_type());
  EXPECT_EQ(chain.parent->parent, &CompositePlayback::static_type());
  EXPECT_EQ(chain.parent->parent->parent, &Playback::static_type());
  EXPECT_EQ(Playback::static_type().parent, nullptr);
  AutoChainPlayback instance;
  // Asked through a base reference, the object still has to name its own type, not that of the
  // reference.
  const Playback& base = instance;
  EXPECT_EQ(&base.get_type(), &chain);
}
