#include "match/SevenMeterMotion.h"

#include "engine/ReplayRecord.h"
#include "player/PlayerModel.h"

namespace ov {

namespace {

constexpr float ANNOUNCE_SHARE = 0.25f;
constexpr float RELEASE_SHARE = 0.5f;

// Fills the clip in place: its name keeps its room.
void set_clip(tSevenMeterClip& clip, const char* name, float duration, bool throws) {
  clip.name.assign(name);
  clip.duration = duration;
  clip.throws = throws;
  clip.release = throws ? duration * RELEASE_SHARE : 0.0f;
}

}  // namespace

StandInSevenMeterMotion::tBody& StandInSevenMeterMotion::body(const PlayerModel& player) {
  for (std::size_t i = 0; i < count_; ++i)
    if (bodies_[i].player == &player) return bodies_[i];
  if (count_ == bodies_.size()) bodies_.emplace_back();
  tBody& b = bodies_[count_++];
  b.player = &player;
  b.plays = false;
  b.locomotion = -1;
  b.playing.elapsed = 0.0f;
  b.playing.announced = false;
  b.playing.released = false;
  b.playing.clip.name.clear();
  b.playing.clip.duration = 0.0f;
  b.playing.clip.throws = false;
  return b;
}

const StandInSevenMeterMotion::tBody* StandInSevenMeterMotion::find(
    const PlayerModel& player) const {
  for (std::size_t i = 0; i < count_; ++i)
    if (bodies_[i].player == &player) return &bodies_[i];
  return nullptr;
}

void StandInSevenMeterMotion::update(float dt) {
  for (std::size_t i = 0; i < count_; ++i) {
    tBody& b = bodies_[i];
    if (!b.plays) continue;
    tPlaying& p = b.playing;
    const float before = p.elapsed;
    p.elapsed += dt;
    const float announce = p.clip.duration * ANNOUNCE_SHARE;
    const float release = p.clip.duration * RELEASE_SHARE;
    p.announced = p.clip.throws && before < announce && p.elapsed >= announce;
    p.released = p.clip.throws && before < release && p.elapsed >= release;
  }
}

bool StandInSevenMeterMotion::find_thrower_clip(PlayerModel&, int preparation,
                                                const tSevenMeterClip* previous, bool direct,
                                                tSevenMeterClip& clip) {
  if (!clips_available_) return false;
  if (direct)
    set_clip(clip, "free_kick_throw_stand", THROW_LENGTH, true);
  else if (preparation <= 0)
    set_clip(clip, "free_kick_prepare", PREPARE_LENGTH, false);
  else if (preparation == 1)
    set_clip(clip, "free_kick_stand_idle", STAND_LENGTH, false);
  else if (previous && previous->name == "free_kick_deke_stand_1")
    set_clip(clip, "free_kick_deke_stand_2", FEINT_LENGTH, false);
  else
    set_clip(clip, "free_kick_deke_stand_1", FEINT_LENGTH, false);
  return true;
}

void StandInSevenMeterMotion::play_thrower_clip(PlayerModel& thrower, const tSevenMeterClip& clip,
                                                float) {
  tBody& b = body(thrower);
  b.plays = true;
  tPlaying& p = b.playing;
  p.clip = clip;
  p.elapsed = 0.0f;
  p.announced = false;
  p.released = false;
}

bool StandInSevenMeterMotion::play_keeper_block(PlayerModel&, const Ogre::Vector2&, bool) {
  if (!clips_available_) return false;
  ++keeper_blocks_;
  return true;
}

bool StandInSevenMeterMotion::is_locked(PlayerModel& player) {
  const tBody* b = find(player);
  return b && b->plays && b->playing.elapsed < b->playing.clip.duration;
}

void StandInSevenMeterMotion::set_locomotion(PlayerModel& player, int locomotion) {
  body(player).locomotion = locomotion;
}

bool StandInSevenMeterMotion::has_announced_throw(PlayerModel& thrower) {
  const tBody* b = find(thrower);
  return b && b->plays && b->playing.announced;
}

bool StandInSevenMeterMotion::has_released_ball(PlayerModel& thrower) {
  const tBody* b = find(thrower);
  return b && b->plays && b->playing.released;
}

int StandInSevenMeterMotion::get_locomotion(const PlayerModel& player) const {
  const tBody* b = find(player);
  return b ? b->locomotion : -1;
}

void StandInSevenMeterMotion::serialize_state(qapf::tArchive& archive) const {
  archive.write<std::uint32_t>(static_cast<std::uint32_t>(count_));
  for (std::size_t i = 0; i < count_; ++i) {
    const tBody& b = bodies_[i];
    archive.write<std::int32_t>(replay::id_of(b.player));
    for (bool flag : {b.plays, b.playing.announced, b.playing.released, b.playing.clip.throws})
      replay::write_flag(archive, flag);
    archive.write<std::int32_t>(b.locomotion);
    archive.write_string(b.playing.clip.name);
    archive.write<float>(b.playing.clip.duration);
    archive.write<float>(b.playing.elapsed);
  }
  archive.write<std::int32_t>(keeper_blocks_);
}

void StandInSevenMeterMotion::deserialize_state(qapf::tArchive& archive, qapf::Environment* game) {
  const std::uint32_t count = archive.read<std::uint32_t>();
  if (count > MAX_BODIES) replay::fail("too many seven-metre bodies");
  std::vector<tBody> bodies(count);
  for (tBody& b : bodies) {
    b.player = replay::read_model<PlayerModel>(archive, game, false, "a seven-metre body");
    b.plays = replay::read_flag(archive, "a seven-metre body's flag");
    b.playing.announced = replay::read_flag(archive, "a seven-metre body's flag");
    b.playing.released = replay::read_flag(archive, "a seven-metre body's flag");
    b.playing.clip.throws = replay::read_flag(archive, "a seven-metre body's flag");
    b.locomotion = replay::read_range(archive, -1, SML_RUN_DRIBBLE, "a seven-metre locomotion");
    b.playing.clip.name = archive.read_string();
    b.playing.clip.duration = replay::read_finite(archive, "a seven-metre clip's length");
    b.playing.elapsed = replay::read_finite(archive, "a seven-metre clip's time");
  }
  const std::int32_t keeper_blocks = archive.read<std::int32_t>();
  // Into the bodies made up front: their names keep their room.
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies_[i] = bodies[i];
  count_ = bodies.size();
  keeper_blocks_ = keeper_blocks;
}

}  // namespace ov
