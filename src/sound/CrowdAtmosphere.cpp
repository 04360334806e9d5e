/*
 * Keeps a table of which stand block is sounding for which category and fills the free places.
 * Control runs in a circle: update() starts sounds through play(), which marks the place busy, and
 * the sound manager later calls on_sound_stopped(), which finds the place again from the event's
 * tag and position and frees it. set_reactions() only sets the flags that update() reads and asks
 * for fades. The manager is held by reference and must outlive this object, whose destructor still
 * calls it.
 */
#include "sound/CrowdAtmosphere.h"

#include "engine/SoundGroupNotify.h"
#include "sound/SoundManager.h"
#include "sound/SoundTags.h"

namespace ov {

namespace {

constexpr float DISTANCE = 20.0f;
constexpr int SMALL_SIDE_BLOCKS[] = {4, 7, 8, 11};
constexpr int END_BLOCKS[] = {0, 1, 2, 3};
constexpr int BIG_SIDE_BLOCKS[] = {5, 6, 9, 10};
// Every row update() may start.
constexpr int CROWD_ROWS[] = {SR_CROWD_AMBIENCE,  SR_CROWD_CLAPPING,     SR_CROWD_ANGRY,
                              SR_CROWD_WHISTLING, SR_CROWD_DISAPPOINTED, SR_CROWD_DRUMS,
                              SR_CROWD_HORNS,     SR_CROWD_SHORT_CHEER,  SR_CROWD_LONG_CHEER};

}  // namespace

CrowdAtmosphere::CrowdAtmosphere(Sound& sound, const std::array<Ogre::Vector3, BLOCK_COUNT>& blocks)
    : sound_(sound), blocks_(blocks) {
  sound_.add_listener(this);
  // Decoded before the match, so that no frame waits on a file; so is
  // whatever the start's preloading has not reached yet.
  sound_.finish_preloading();
  for (int row : CROWD_ROWS) sound_.preload_group(row);
}

CrowdAtmosphere::~CrowdAtmosphere() {
  sound_.remove_listener(this);
}

// The tag leads from a stopped sound back to its category, so the categories need different
// strings. CC_GOAL is served by the default branch.
const std::string& CrowdAtmosphere::tag(eCategory category) {
  switch (category) {
    case CC_BACKGROUND:
      return sound_tags::BACKGROUND_NOISE;
    case CC_REFEREE:
      return sound_tags::REFEREE_SOUNDS;
    case CC_FAILURE_ATTACK:
      return sound_tags::FAILURE_ATTACK_SOUNDS;
    case CC_CHEER:
      return sound_tags::CHEER_SOUNDS;
    default:
      return sound_tags::GOAL_SOUNDS;
  }
}

// The background murmur has no flag and is not faded here. Switching a reaction on again does not
// rescue sounds already fading: their blocks stay busy until the stop is reported, and then
// update() starts new ones.
void CrowdAtmosphere::set_reactions(bool referee, bool failure_attack, bool cheer, bool goal) {
  referee_ = referee;
  failure_attack_ = failure_attack;
  cheer_ = cheer;
  goal_ = goal;
  if (!cheer_) sound_.fade_out(tag(CC_CHEER));
  if (!referee_) sound_.fade_out(tag(CC_REFEREE));
  if (!failure_attack_) sound_.fade_out(tag(CC_FAILURE_ATTACK));
  if (!goal_) sound_.fade_out(tag(CC_GOAL));
}

void CrowdAtmosphere::play(eCategory category, int block, int row, float volume) {
  Sound::tEffectFlags effects{};
  effects[Sound::SE_CHORUS] = true;
  // The block's vector is handed on unchanged, because on_sound_stopped() recognises the block by
  // exactly equal coordinates.
  sound_.play_sound_group(row, blocks_[block], DISTANCE, volume, tag(category), effects);
  busy_[category][block] = true;
}

void CrowdAtmosphere::update() {
  // Scales a draw to 0..1 with both ends possible. A draw of 2147483647 gives 1.0, which makes k
  // below 4 or 5, one past the usual range; the final branch of each choice takes it.
  const auto unit = [this] { return static_cast<float>(random_.draw()) / 2147483647.0f; };
  for (int b : SMALL_SIDE_BLOCKS)
    if (!busy_[CC_BACKGROUND][b]) play(CC_BACKGROUND, b, SR_CROWD_AMBIENCE, 1.0f);
  if (referee_)
    for (int b : END_BLOCKS) {
      if (busy_[CC_REFEREE][b]) continue;
      // A unit of 0.1 gives k 0 and clapping, 0.3 gives k 1 and anger, and everything from 0.5 up
      // gives whistling, so whistling covers half the range.
      const int k = static_cast<int>(4.0f * unit());
      if (k == 0)
        play(CC_REFEREE, b, SR_CROWD_CLAPPING, 0.7f);
      else if (k == 1)
        play(CC_REFEREE, b, SR_CROWD_ANGRY, 1.0f);
      else
        play(CC_REFEREE, b, SR_CROWD_WHISTLING, 1.0f);
    }
  if (failure_attack_)
    for (int b : END_BLOCKS) {
      if (busy_[CC_FAILURE_ATTACK][b]) continue;
      // The same split as for the referee, with disappointment in place of anger and quieter
      // clapping.
      const int k = static_cast<int>(4.0f * unit());
      if (k == 0)
        play(CC_FAILURE_ATTACK, b, SR_CROWD_CLAPPING, 0.5f);
      else if (k == 1)
        play(CC_FAILURE_ATTACK, b, SR_CROWD_DISAPPOINTED, 1.0f);
      else
        play(CC_FAILURE_ATTACK, b, SR_CROWD_WHISTLING, 1.0f);
    }
  if (cheer_)
    for (int b : BIG_SIDE_BLOCKS) {
      if (busy_[CC_CHEER][b]) continue;
      // Kept in a variable because both comparisons must judge the same number: below 0.5 claps,
      // below 0.9 drums, the remaining tenth plays horns.
      const float u = unit();
      const int row = u < 0.5f ? SR_CROWD_CLAPPING : u < 0.9f ? SR_CROWD_DRUMS : SR_CROWD_HORNS;
      play(CC_CHEER, b, row, 1.0f);
    }
  if (goal_)
    for (int b : BIG_SIDE_BLOCKS) {
      if (busy_[CC_GOAL][b]) continue;
      // Five steps for four rows: k 3 and 4 both mean the long cheer, so a unit of 0.7 (k 3) and
      // one of 0.9 (k 4) choose the same row.
      const int k = static_cast<int>(5.0f * unit());
      const int row = k == 0   ? SR_CROWD_CLAPPING
                      : k == 1 ? SR_CROWD_SHORT_CHEER
                      : k == 2 ? SR_CROWD_HORNS
                               : SR_CROWD_LONG_CHEER;
      play(CC_GOAL, b, row, 1.0f);
    }
}

// The manager reports other sounds here as well; those without a tag or with a tag of no crowd
// category are passed over.
void CrowdAtmosphere::on_sound_stopped(const tSoundEvent& event) {
  if (event.tag.empty()) return;
  int category = -1;
  for (int c = 0; c < CC_COUNT; ++c)
    if (event.tag == tag(static_cast<eCategory>(c))) category = c;
  if (category < 0) return;
  // Exact comparison works because the event carries the position the sound was started at. The
  // first match is freed, so no two blocks may share a position.
  for (int b = 0; b < BLOCK_COUNT; ++b)
    if (blocks_[b].x == event.position.x && blocks_[b].y == event.position.y &&
        blocks_[b].z == event.position.z) {
      busy_[category][b] = false;
      return;
    }
}

}  // namespace ov
