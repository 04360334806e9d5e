#pragma once
// A clip described as data: channels that turn or move one bone each, given
// as curves over the clip, and annotation events.
//
//   <clip name="walk" frames="33" fps="30" loop="true">
//     <translate bone="Root" axis="z" rate="1.4"/>             metres per second
//     <rotate bone="LeftUpLeg" axis="x" keys="0:-24 0.55:18"/>  phase:degrees
//     <rotate bone="RightUpLeg" axis="x" shift="0.5" keys="..."/>
//     <translate bone="Hips" axis="y" value="0.01"/>           constant
//     <event type="LEFT_FOOT" phase="0"/>                       or start="s" end="s"
//   </clip>

#include "RigDescription.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rig {

// A value over the clip: keys over the phase (0 to 1) joined by a smooth
// cubic (periodic for looping clips), a rate per second, or a constant.
struct tCurve {
  enum eKind { CK_KEYS, CK_RATE, CK_VALUE };
  eKind kind = CK_VALUE;
  std::vector<std::pair<float, float>> keys;  // (phase, value), sorted by phase
  float rate = 0.0f;
  float value = 0.0f;
  float shift = 0.0f;  // phase delay of the keys

  // Value at `phase` (0 to 1) and `seconds` into the clip.
  float evaluate(float phase, float seconds, bool loop) const;
};

struct tChannel {
  enum eKind { CH_ROTATE, CH_TRANSLATE };
  eKind kind = CH_ROTATE;
  int bone = 0;  // handle
  int axis = 0;  // 0 x, 1 y, 2 z
  tCurve curve;  // degrees for rotations, metres for translations
};

struct tClipEvent {
  std::int32_t type = 0;
  float start = 0.0f;  // seconds
  float end = 0.0f;    // seconds
};

struct tClipDescription {
  std::string name;
  std::uint32_t frames = 0;
  float fps = 30.0f;
  bool loop = true;
  std::vector<tChannel> channels;  // applied in document order
  std::vector<tClipEvent> events;

  float length() const { return static_cast<float>(frames) / fps; }
};

// Annotation event names and their numbers; -1 for an unknown name.
std::int32_t animation_event_id(const std::string& name);

// Reads and checks a clip description against the rig. Point events given by
// phase are placed at the middle of their tick ((k + 0.5) / fps) so that a
// tick's window sees them once. Raises std::runtime_error.
tClipDescription load_clip_description(const std::string& path, const tRigDescription& rig);

}  // namespace rig
