/*
 * Reads a clip description from XML and evaluates its curves. load_clip_description checks each
 * element against the rig and turns it into a channel or an event, with parse_keys supplying
 * sorted keys at distinct phases. tCurve::evaluate later relies on that order when it picks a
 * segment and joins its two keys with a cubic, wrapping round for looping clips and holding the
 * end values for others. Bad input raises std::runtime_error with the path in its message.
 */
#include "ClipDescription.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace rig {

namespace {

// An entry's place is its event number, LEFT_FOOT being 2, so reordering or inserting names
// renumbers the events of the clips built.
const char* const EVENT_NAMES[] = {
    "CATCH_BALL", "DETACH_BALL", "LEFT_FOOT",    "RIGHT_FOOT", "KEEPER_BLOCK_BALL",
    "DROP_BALL",  "THROW_BALL",  "LAND_ON_FEET", "GROAN",      "ANNOUNCE_THROW"};

// Cubic Hermite between (x0, y0) and (x1, y1) with slopes m0, m1.
float hermite(float x, float x0, float y0, float m0, float x1, float y1, float m1) {
  const float h = x1 - x0;
  // A segment of no width gives t = 0 and so returns y0 instead of dividing by zero.
  const float t = h > 0.0f ? (x - x0) / h : 0.0f;
  const float t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * m0 + (-2 * t3 + 3 * t2) * y1 +
         (t3 - t2) * h * m1;
}

float keys_periodic(const std::vector<std::pair<float, float>>& k, float x) {
  const std::size_t n = k.size();
  if (n == 1) return k[0].second;
  // Brings x into one period, from 0 up to but not including 1: -0.3 becomes 0.7.
  x -= std::floor(x);
  // Key i at phase p(i), with keys repeating every 1.
  auto p = [&](long i) {
    // The double modulo keeps the index in range for negative i. With keys at 0 and 0.55, i = -1
    // wraps to key 1 and gives phase 0.55 - 1 = -0.45, while i = 2 gives key 0 at phase 1.
    const long m = static_cast<long>(n);
    const long wrap = (i % m + m) % m;
    return k[static_cast<std::size_t>(wrap)].first + static_cast<float>((i - wrap) / m);
  };
  auto v = [&](long i) {
    const long m = static_cast<long>(n);
    return k[static_cast<std::size_t>((i % m + m) % m)].second;
  };
  // Starts at -1 because x may lie before the first key, in the segment that comes over from the
  // previous period.
  long i = -1;  // segment [p(i), p(i + 1)] holding x
  while (p(i + 1) <= x) ++i;
  // Slopes use the wrapped neighbours, so the curve passes the loop's seam without a kink. With
  // two keys both neighbours are the same key and the slope is 0.
  auto slope = [&](long j) { return (v(j + 1) - v(j - 1)) / (p(j + 1) - p(j - 1)); };
  return hermite(x, p(i), v(i), slope(i), p(i + 1), v(i + 1), slope(i + 1));
}

float keys_clamped(const std::vector<std::pair<float, float>>& k, float x) {
  const std::size_t n = k.size();
  if (n == 1 || x <= k.front().first) return k.front().second;
  if (x >= k.back().first) return k.back().second;
  // x now lies strictly between the first and last keys, so the search stops before it runs off
  // the end. For keys 0:0 and 1:10, x = 0.25 gives 1.5625 rather than an even 2.5, since both
  // slopes are 0.
  std::size_t i = 0;
  while (k[i + 1].first <= x) ++i;
  // Zero slope at the ends, Catmull-Rom slopes inside.
  auto slope = [&](std::size_t j) {
    if (j == 0 || j + 1 == n) return 0.0f;
    return (k[j + 1].second - k[j - 1].second) / (k[j + 1].first - k[j - 1].first);
  };
  return hermite(x, k[i].first, k[i].second, slope(i), k[i + 1].first, k[i + 1].second,
                 slope(i + 1));
}

float number(const TiXmlElement* e, const char* attribute, const std::string& what) {
  double v = 0.0;
  // A missing attribute fails here just as a malformed one does; infinities and NaN are refused
  // too.
  if (e->QueryDoubleAttribute(attribute, &v) != TIXML_SUCCESS || !std::isfinite(v))
    throw std::runtime_error(what + ": attribute " + attribute + " must be a number");
  return static_cast<float>(v);
}

std::vector<std::pair<float, float>> parse_keys(const std::string& text, const std::string& what) {
  std::vector<std::pair<float, float>> keys;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    const std::size_t colon = item.find(':');
    try {
      // Thrown as a logic_error so that a missing colon gets the same message as a failed
      // std::stof. The range error below is a runtime_error and passes the catch unchanged.
      if (colon == std::string::npos) throw std::invalid_argument(item);
      std::size_t used = 0;
      const float phase = std::stof(item.substr(0, colon), &used);
      const float value = std::stof(item.substr(colon + 1));
      // Written as a negated range so that NaN, which fails every comparison, is rejected.
      if (!(phase >= 0.0f && phase <= 1.0f))
        throw std::runtime_error(what + ": key phase " + item + " outside 0 to 1");
      keys.emplace_back(phase, value);
    } catch (const std::logic_error&) {
      throw std::runtime_error(what + ": \"" + item + "\" is not a phase:value key");
    }
  }
  if (keys.empty()) throw std::runtime_error(what + ": no keys");
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Sorting has put equal phases side by side, so comparing neighbours finds every duplicate.
  // Distinct phases keep the slope divisions away from zero.
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (keys[i].first == keys[i - 1].first)
      throw std::runtime_error(what + ": two keys at the same phase");
  return keys;
}

}  // namespace

float tCurve::evaluate(float phase, float seconds, bool loop) const {
  switch (kind) {
    case CK_RATE:
      // Grows with time and is never wrapped, so a looping clip's root can travel on over its
      // whole length.
      return rate * seconds;
    case CK_VALUE:
      return value;
    case CK_KEYS:
      // Subtracting delays the curve: with shift 0.5, phase 0.75 reads the keys at 0.25. Phase 0.2
      // reads -0.3, which wraps to 0.7 in a loop and otherwise holds the first key's value.
      return loop ? keys_periodic(keys, phase - shift) : keys_clamped(keys, phase - shift);
  }
  return 0.0f;
}

std::int32_t animation_event_id(const std::string& name) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(EVENT_NAMES)); ++i)
    if (name == EVENT_NAMES[i]) return i;
  return -1;
}

tClipDescription load_clip_description(const std::string& path, const tRigDescription& rig) {
  TiXmlDocument doc;
  if (!doc.LoadFile(path.c_str())) throw std::runtime_error(path + ": " + doc.ErrorDesc());
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != "clip" || !root->Attribute("name"))
    throw std::runtime_error(path + ": the root element must be <clip name=\"...\">");

  tClipDescription clip;
  clip.name = root->Attribute("name");
  int frames = 0;
  // Tested while still signed, as a negative count would turn huge in the unsigned field.
  if (root->QueryIntAttribute("frames", &frames) != TIXML_SUCCESS || frames < 1)
    throw std::runtime_error(path + ": frames must be a whole number above 0");
  clip.frames = static_cast<std::uint32_t>(frames);
  clip.fps = number(root, "fps", path);
  if (!(clip.fps > 0.0f)) throw std::runtime_error(path + ": fps must be above 0");
  // Looping is the default; only the exact text "false" turns it off.
  if (const char* loop = root->Attribute("loop")) clip.loop = std::string(loop) != "false";

  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string kind = e->Value();
    const std::string what = path + ": <" + kind +
                             (e->Attribute("bone") ? std::string(" ") + e->Attribute("bone") : "") +
                             ">";
    if (kind == "event") {
      tClipEvent ev;
      const char* type = e->Attribute("type");
      ev.type = type ? animation_event_id(type) : -1;
      if (ev.type < 0)
        throw std::runtime_error(what + ": unknown event type " + (type ? type : "(none)"));
      if (e->Attribute("phase")) {
        const float phase = number(e, "phase", what);
        // The small term stops a product just under a whole number from dropping a tick. With 33
        // frames at 30 fps, phase 0.25 gives 8.25, tick 8 and 8.5 / 30 = 0.283 s. Phase 1 gives
        // tick 33, past the clip's end, and fails the check below.
        const float tick = std::floor(phase * static_cast<float>(clip.frames) + 1e-4f);
        ev.start = ev.end = (tick + 0.5f) / clip.fps;
      } else {
        ev.start = number(e, "start", what);
        ev.end = number(e, "end", what);
      }
      if (!(ev.start >= 0.0f && ev.end >= ev.start && ev.end <= clip.length()))
        throw std::runtime_error(what + ": the event must lie within the clip");
      clip.events.push_back(ev);
      continue;
    }
    tChannel ch;
    if (kind == "rotate")
      ch.kind = tChannel::CH_ROTATE;
    else if (kind == "translate")
      ch.kind = tChannel::CH_TRANSLATE;
    else
      throw std::runtime_error(what + ": unknown element");
    const char* bone = e->Attribute("bone");
    ch.bone = bone ? rig.find_bone(bone) : -1;
    if (ch.bone < 0) throw std::runtime_error(what + ": unknown bone");
    const std::string axis = e->Attribute("axis") ? e->Attribute("axis") : "";
    if (axis != "x" && axis != "y" && axis != "z")
      throw std::runtime_error(what + ": axis must be x, y or z");
    // Relies on the check above: x, y and z become 0, 1 and 2, which build_clip uses as an array
    // index.
    ch.axis = axis[0] - 'x';
    // The first of keys, rate and value that is present decides the curve and the others are
    // ignored; shift is read only along with keys.
    if (const char* keys = e->Attribute("keys")) {
      ch.curve.kind = tCurve::CK_KEYS;
      ch.curve.keys = parse_keys(keys, what);
      if (e->Attribute("shift")) ch.curve.shift = number(e, "shift", what);
    } else if (e->Attribute("rate")) {
      ch.curve.kind = tCurve::CK_RATE;
      ch.curve.rate = number(e, "rate", what);
    } else if (e->Attribute("value")) {
      ch.curve.kind = tCurve::CK_VALUE;
      ch.curve.value = number(e, "value", what);
    } else {
      throw std::runtime_error(what + ": needs keys, rate or value");
    }
    clip.channels.push_back(ch);
  }
  return clip;
}

}  // namespace rig
