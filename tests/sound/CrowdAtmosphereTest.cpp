// The crowd's voice at the stand blocks and the sound views' notifications:
// which groups start where, when a block is free again, what fades.

#include "SoundTestSupport.h"
#include "sound/CrowdAtmosphere.h"
#include "sound/SoundManager.h"
#include "sound/SoundNotifications.h"
#include "sound/SoundTags.h"
#include "sound/audio/ISoundEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace ov {
namespace {

// Gives each block its own position, since x equals the index: block 4 lies at (4, 3, -8).
// block_of relies on this to turn a position back into a block.
std::array<Ogre::Vector3, CrowdAtmosphere::BLOCK_COUNT> blocks() {
  std::array<Ogre::Vector3, CrowdAtmosphere::BLOCK_COUNT> b;
  for (int i = 0; i < CrowdAtmosphere::BLOCK_COUNT; ++i)
    b[static_cast<std::size_t>(i)] = Ogre::Vector3(static_cast<float>(i), 3.0f, -2.0f * i);
  return b;
}

// Compares exactly, which works because a sound's events carry the position it was started with. A
// position that is no block's gives -1, which then shows up in the sets the cases compare.
int block_of(const Ogre::Vector3& p) {
  const auto b = blocks();
  for (int i = 0; i < CrowdAtmosphere::BLOCK_COUNT; ++i)
    if (b[static_cast<std::size_t>(i)] == p) return i;
  return -1;
}

class CrowdAtmosphereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sound_ = std::make_unique<Sound>(audio::create_null_sound_engine());
    sound_->add_listener(&heard_);
    crowd_ = std::make_unique<CrowdAtmosphere>(*sound_, blocks());
  }
  void TearDown() override {
    // crowd_ was built on *sound_, so it has to go first; the listener is taken off while sound_
    // still exists.
    crowd_.reset();
    sound_->remove_listener(&heard_);
    sound_.reset();
  }
  // Stops every sound; the stop reports free the blocks. Returns, by tag,
  // the blocks whose sounds stopped.
  std::map<std::string, std::set<int>> stop_all() {
    // Drops earlier events, so the result covers this call alone. The new ones stay in
    // heard_.events, where some cases read them afterwards.
    heard_.events.clear();
    sound_->get_engine().stop_all_sounds();
    // A step of zero seconds delivers the stop events without moving any fade forward.
    sound_->update(0.0f);
    std::map<std::string, std::set<int>> stopped;
    for (const tSoundEvent& e : heard_.events) stopped[e.tag].insert(block_of(e.position));
    return stopped;
  }

  vtest::RecordingListener heard_;
  std::unique_ptr<Sound> sound_;
  std::unique_ptr<CrowdAtmosphere> crowd_;
};

// With every reaction off the murmur remains, at blocks 4, 7, 8 and 11 only.
TEST_F(CrowdAtmosphereTest, WithoutReactionsOnlyTheSmallSideBlocksMurmur) {
  crowd_->set_reactions(false, false, false, false);
  crowd_->update();
  crowd_->update();  // busy blocks start nothing more
  EXPECT_EQ(sound_->get_active_sound_count(), 4);
  auto stopped = stop_all();
  EXPECT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[sound_tags::BACKGROUND_NOISE], (std::set<int>{4, 7, 8, 11}));
  for (int b : {4, 7, 8, 11}) EXPECT_FALSE(crowd_->is_busy(CrowdAtmosphere::CC_BACKGROUND, b));
  // Each restarts once its sound has ended.
  crowd_->update();
  EXPECT_EQ(sound_->get_active_sound_count(), 4);
}

TEST_F(CrowdAtmosphereTest, ReactionsPlayFromTheirBlocksOncePerBlock) {
  // The flags stand for referee, failed attack, cheer and goal, in that order, as the tags checked
  // below show.
  crowd_->set_reactions(true, false, true, true);
  crowd_->update();
  crowd_->update();
  // 4 murmurs, 4 referee sounds at the ends, 4 cheers and 4 goal sounds at
  // the big side blocks; the second frame adds none.
  EXPECT_EQ(sound_->get_active_sound_count(), 16);
  auto stopped = stop_all();
  EXPECT_EQ(stopped[sound_tags::REFEREE_SOUNDS], (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(stopped[sound_tags::CHEER_SOUNDS], (std::set<int>{5, 6, 9, 10}));
  EXPECT_EQ(stopped[sound_tags::GOAL_SOUNDS], (std::set<int>{5, 6, 9, 10}));
  // Uses count() because operator[] would add an empty entry for the missing tag.
  EXPECT_EQ(stopped.count(sound_tags::FAILURE_ATTACK_SOUNDS), 0u);
  for (const tSoundEvent& e : heard_.events) {
    // Stays empty for a tag not listed here, so a sound with an unexpected tag fails the check.
    // The row is drawn from several, hence a set and not one value.
    std::set<int> allowed;
    if (e.tag == sound_tags::REFEREE_SOUNDS) allowed = {17, 14, 18};
    if (e.tag == sound_tags::CHEER_SOUNDS) allowed = {17, 19, 24};
    if (e.tag == sound_tags::GOAL_SOUNDS) allowed = {17, 15, 24, 16};
    if (e.tag == sound_tags::BACKGROUND_NOISE) allowed = {12};
    EXPECT_EQ(allowed.count(e.sound_group), 1u) << e.tag << " row " << e.sound_group;
  }
}

TEST_F(CrowdAtmosphereTest, AReactionThatIsOffFadesItsSounds) {
  crowd_->set_reactions(false, false, true, true);
  crowd_->update();
  // 4 murmurs, 4 cheers and 4 goal sounds.
  EXPECT_EQ(sound_->get_active_sound_count(), 12);
  // The goal is over: its four sounds fade (0.5 volume a second) and stop;
  // the cheers and the murmur go on.
  crowd_->set_reactions(false, false, true, false);
  heard_.events.clear();
  // 90 steps of 1/30 s make 3 s, while a fade from volume 1 at 0.5 a second takes 2 s.
  // crowd_->update() is not called here, so set_reactions alone must start the fade.
  for (int i = 0; i < 90; ++i) sound_->update(1.0f / 30.0f);
  std::set<int> faded;
  for (const tSoundEvent& e : heard_.events)
    if (e.tag == sound_tags::GOAL_SOUNDS) faded.insert(block_of(e.position));
  EXPECT_EQ(faded, (std::set<int>{5, 6, 9, 10}));
  // Cheers and goal sounds share these four blocks, so busy is kept per kind and block: the goal's
  // end must not free the cheer.
  for (int b : {5, 6, 9, 10}) {
    EXPECT_FALSE(crowd_->is_busy(CrowdAtmosphere::CC_GOAL, b));
    EXPECT_TRUE(crowd_->is_busy(CrowdAtmosphere::CC_CHEER, b));
  }
}

TEST_F(CrowdAtmosphereTest, StopsElsewhereOrUntaggedFreeNothing) {
  crowd_->set_reactions(false, false, false, false);
  crowd_->update();
  tSoundEvent elsewhere;
  elsewhere.tag = sound_tags::BACKGROUND_NOISE;
  // Block 4 lies at z = -8; being off by 0.0001 is enough for the stop not to count as that
  // block's.
  elsewhere.position = Ogre::Vector3(4.0f, 3.0f, -8.0001f);
  crowd_->on_sound_stopped(elsewhere);
  tSoundEvent untagged;
  // This time the position is exactly block 4's, so only the missing tag can keep the block busy.
  // The third event differs from it just in having a foreign tag.
  untagged.position = blocks()[4];
  crowd_->on_sound_stopped(untagged);
  tSoundEvent other_tag = untagged;
  other_tag.tag = "mirano";
  crowd_->on_sound_stopped(other_tag);
  for (int b : {4, 7, 8, 11}) EXPECT_TRUE(crowd_->is_busy(CrowdAtmosphere::CC_BACKGROUND, b));
}

TEST_F(CrowdAtmosphereTest, TheSameFramesDrawTheSameSoundsInEveryRun) {
  auto groups = [this] {
    // A new object begins its draws afresh, which is what makes two runs comparable.
    crowd_ = std::make_unique<CrowdAtmosphere>(*sound_, blocks());
    std::vector<int> rows;
    for (int frame = 0; frame < 5; ++frame) {
      crowd_->set_reactions(true, true, true, true);
      crowd_->update();
      // Frees the blocks so that the next frame draws again, and leaves exactly this frame's
      // sounds in heard_.events.
      stop_all();
      for (const tSoundEvent& e : heard_.events) rows.push_back(e.sound_group);
    }
    return rows;
  };
  const std::vector<int> first = groups();
  EXPECT_EQ(first, groups());
  // Guards against a trivial match: more than four different rows must have been drawn.
  EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 4u);
}

TEST_F(CrowdAtmosphereTest, SoundViewNotificationsPlayInTheirOrder) {
  tSoundGroupNotifyParameter catch_sound;
  catch_sound.sound_group = SR_BALL_CATCH;
  catch_sound.position = Ogre::Vector3(1, 1, 1);
  tSoundNotifyParameter whistle;
  whistle.sound_id = 70;
  whistle.position = Ogre::Vector3(2, 2, 2);
  tSoundGroupNotifyParameter empty_row;
  empty_row.sound_group = 27;
  qapf::tNotifyViewParameter other;
  EXPECT_TRUE(play_sound_notification(*sound_, &catch_sound));
  EXPECT_TRUE(play_sound_notification(*sound_, &whistle));
  // A row without sounds still counts as handled and returns true, but starts nothing, so two
  // sounds are active below. False is kept for a parameter that is no sound notification.
  EXPECT_TRUE(play_sound_notification(*sound_, &empty_row));
  EXPECT_FALSE(play_sound_notification(*sound_, &other));
  EXPECT_EQ(sound_->get_active_sound_count(), 2);
  stop_all();
  // The stop events come in the order the sounds were started, catch before whistle.
  ASSERT_EQ(heard_.events.size(), 2u);
  EXPECT_EQ(heard_.events[0].sound_group, SR_BALL_CATCH);
  EXPECT_EQ(heard_.events[0].position, Ogre::Vector3(1, 1, 1));
  EXPECT_EQ(heard_.events[1].sound_id, 70);
  EXPECT_TRUE(heard_.events[1].tag.empty());
}

}  // namespace
}  // namespace ov
