/*
 * Writes playbacks to a byte stream and reads them back, checking record sizes, restored state and
 * the refusal of damaged input. Composites hold children and a slide holds the playback it wraps,
 * so records nest, and a stream type number in front of a nested record tells the reader what to
 * create. Tracks and bones are stored by name and looked up again through the repository and the
 * master skeleton given in the read context.
 */
#include "TestSupport.h"

#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/ChainPlayback.h>
#include <qomgal/CompositePlayback.h>
#include <qomgal/PlaybackFactory.h>
#include <qomgal/Skeleton.h>
#include <qomgal/SlideController.h>

#include <OgreBone.h>
#include <OgreSkeletonManager.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace qomgal;
using vtest::near;

namespace {

// The members are destroyed in reverse order, so the resource goes before the repository and the
// skeleton whose track and bone it was built with. Keep the declaration order when adding members.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The master has to be registered under its name before the Skeleton is built from that name.
    master_ = vtest::make_small_skeleton("stream_test.skeleton");
    skeleton_ = std::make_unique<Skeleton>("stream_test.skeleton");
    repository_.add(vtest::make_moving_track("abc", 30, 30.0f, 2.0f));
    track_ = repository_.get_track("abc");
    resource_ = std::make_unique<AnimationPlaybackResource>(track_, skeleton_->getBone("Hips"));
  }

  std::string write(Playback& p) {
    std::ostringstream out;
    qapf::tArchive archive(out);
    p.serialize(archive);
    return out.str();
  }

  void read(Playback& p, const std::string& bytes) {
    std::istringstream in(bytes);
    qapf::tArchive archive(in);
    p.deserialize(archive, tPlaybackReadContext{*master_, repository_});
  }

  Ogre::SkeletonPtr master_;
  std::unique_ptr<Skeleton> skeleton_;
  vtest::MemoryRepository repository_;
  AnimationTrack* track_ = nullptr;
  std::unique_ptr<AnimationPlaybackResource> resource_;
};

std::string u32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i)
    s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xff);
  return s;
}

// Opens the records of animations and composites. A slide record has no marker and starts with the
// stream type of the playback it wraps.
const std::string MARKER = u32(0x51475042);

}  // namespace

TEST_F(StreamTest, RecordSizes) {
  AnimationPlayback animation(resource_.get());
  const std::string bytes = write(animation);
  // 52 bytes come before the track name, then 4 + 3 for "abc" and 4 + 4 for "Hips", which makes
  // 67.
  EXPECT_EQ(bytes.size(), 67u);
  EXPECT_EQ(bytes.substr(0, 4), MARKER);

  CompositePlayback empty;
  EXPECT_EQ(write(empty), MARKER + std::string(4, '\0') + u32(0));

  CompositePlayback inner;
  SlideController slide(&inner);
  CompositePlayback outer;
  outer.start_playback(&slide, 0.2f);
  const std::string nested = write(outer);
  // The outer composite takes 12 bytes and its child entry 16, starting with the child's type at
  // 12. The slide then gives the wrapped type at 28, the inner composite's 12 bytes from 32, and
  // 64 bytes of its own state after that.
  ASSERT_EQ(nested.size(), 12u + 16u + 4u + 12u + 64u);
  EXPECT_EQ(nested.substr(12, 4), u32(PST_SLIDE));
  EXPECT_EQ(nested.substr(28, 4), u32(PST_COMPOSITE));
  EXPECT_EQ(nested.substr(32, 4), MARKER);
}

TEST_F(StreamTest, FactoryTypes) {
  EXPECT_EQ(create_playback(0), nullptr);
  EXPECT_EQ(create_playback(3), nullptr);
  EXPECT_EQ(create_playback(6), nullptr);
  for (std::uint32_t type : {1u, 2u, 4u, 5u})
    EXPECT_EQ(create_playback(type)->get_stream_type(), type);
}

TEST_F(StreamTest, RoundTripRestoresTheState) {
  AnimationPlayback walking(resource_.get());
  walking.set_root_transform(tTransform(Ogre::Vector3(1, 0, 2),
                                        Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y)));
  auto* owned = new AnimationPlaybackResource(track_, skeleton_->getBone("Hips"));
  owned->start_time = 0.2f;
  AutoAnimationPlayback turning(owned);
  SlideController slide(&turning);
  slide.slide_to(tTransform(Ogre::Vector3(3, 0, 3), Ogre::Quaternion::IDENTITY), 0.6f);
  CompositePlayback composite;
  composite.start_playback(&walking, 0.2f);
  composite.advance(0.35f);
  composite.start_playback(&slide, 0.3f);
  // The state is written in mid-motion: the new child is 0.1 s into a fade of 0.3 s, so the
  // walking child is still present, and the slide has run 0.1 of its 0.6 s. A finished fade or
  // slide would leave less to restore.
  composite.advance(0.1f);

  const std::string bytes = write(composite);
  CompositePlayback copy;
  read(copy, bytes);
  EXPECT_EQ(write(copy), bytes);
  ASSERT_EQ(copy.children.size(), 2u);
  EXPECT_EQ(copy.children[1].child->get_stream_type(), PST_SLIDE);
  // The cast checks nothing at run time, which is why the stream type is compared first.
  auto* restored = static_cast<SlideController*>(copy.children[1].child);
  EXPECT_EQ(restored->wrapped->get_stream_type(), PST_AUTO_ANIMATION);

  // Both go on alike.
  composite.advance(0.1f);
  copy.advance(0.1f);
  tPose a, b;
  composite.evaluate(a, 1.0f);
  copy.evaluate(b, 1.0f);
  EXPECT_TRUE(near(a.root_position, b.root_position));
  EXPECT_TRUE(near(a.bone_orientations[0], b.bone_orientations[0]));
}

TEST_F(StreamTest, DamagedStreamsAreRejected) {
  AnimationPlayback animation(resource_.get());
  const std::string good = write(animation);
  CompositePlayback with_child;
  with_child.start_playback(&animation, 0.2f);
  const std::string good_composite = write(with_child);

  std::string nested;
  // One level is a composite of one child: 12 bytes of its own and 16 of child entry, followed by
  // the next level. The reader calls itself for each level, so the depth must be limited before
  // the stack runs out.
  for (int i = 0; i < 40; ++i)
    nested += MARKER + std::string(4, '\0') + u32(1) + u32(PST_COMPOSITE) + std::string(12, '\0');

  struct tCase {
    const char* what;
    std::uint32_t type;  // playback read into
    std::string bytes;
    const char* message_part;
  };
  const std::string name_at = good.substr(0, 52);  // up to the track name's length
  // An empty message part is found in any text, so those cases ask only for a std::runtime_error.
  // The child type at byte 12 is replaced by 3, for which create_playback() returns null.
  const tCase cases[] = {
      {"wrong marker", PST_ANIMATION, "XXXX" + good.substr(4),
       "Qomgal: Cant de-serialize Playback: Stream off-sync"},
      {"empty", PST_COMPOSITE, "", ""},
      {"cut animation", PST_ANIMATION, good.substr(0, 30), ""},
      {"negative name length", PST_ANIMATION, name_at + u32(0xffffffff), "name length"},
      {"huge name length", PST_ANIMATION, name_at + u32(0x7fffffff), "name length"},
      {"unknown track", PST_ANIMATION, name_at + u32(3) + "xyz" + u32(4) + "Hips",
       "unknown track \"xyz\""},
      {"unknown bone", PST_ANIMATION, name_at + u32(3) + "abc" + u32(4) + "Legs",
       "unknown bone \"Legs\""},
      {"unknown child type", PST_COMPOSITE,
       good_composite.substr(0, 12) + u32(3) + good_composite.substr(16), "unknown stream type 3"},
      {"huge child count", PST_COMPOSITE, MARKER + std::string(4, '\0') + u32(0xffffffff), ""},
      {"slide around nothing known", PST_SLIDE, u32(7), "unknown stream type 7"},
      {"nested too deeply", PST_COMPOSITE, nested, "nested too deeply"},
  };
  for (const tCase& c : cases) {
    auto playback = create_playback(c.type);
    try {
      read(*playback, c.bytes);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST_F(StreamTest, AFailedReadLeavesTheCompositeAsItWas) {
  AnimationPlayback kept(resource_.get());
  CompositePlayback composite;
  composite.start_playback(&kept, 0.2f);
  AnimationPlayback animation(resource_.get());
  CompositePlayback source;
  source.start_playback(&animation, 0.2f);
  std::string bytes = write(source);
  // The cut falls in the child's bone name at the very end, after the marker, the count and the
  // child's type have been read, so the old children may be replaced only once the whole read has
  // succeeded.
  bytes.resize(bytes.size() - 3);
  EXPECT_THROW(read(composite, bytes), std::runtime_error);
  ASSERT_EQ(composite.children.size(), 1u);
  EXPECT_EQ(composite.children[0].child, &kept);
}

TEST_F(StreamTest, ChildrenReadIntoAChainAreDeletedOnceWhenTheyFinish) {
  AnimationPlayback first(resource_.get()), second(resource_.get());
  CompositePlayback source;
  source.start_playback(&first, 0.0f);
  source.start_playback(&second, 0.2f);  // first fades out over 0.2 s
  const std::string bytes = write(source);

  // Declared before the chain so that it outlives it, as the chain keeps a pointer to it.
  vtest::tEventLog log;
  AutoChainPlayback chain;
  chain.event_handler = &log;
  read(chain, bytes);
  ASSERT_EQ(chain.children.size(), 2u);
  // Ten steps make 0.5 s, past the 0.2 s fade of the first child but short of the end of the
  // one-second clip, so the second child must remain.
  for (int i = 0; i < 10; ++i) chain.advance(0.05f);
  ASSERT_EQ(chain.children.size(), 1u) << "the faded child is gone, deleted by its reader alone";
  EXPECT_EQ(chain.children[0].child->get_stream_type(), PST_ANIMATION);
}
