// The foot hold's state in a match's snapshot: the placed root, its turn
// and scale, and each foot's hold; a stream with no numbers in it is
// refused.

#include "movement/FootHold.h"

#include "movement/StreamFields.h"

#include <cmath>

namespace ov {
namespace movement {

// The stream holds the bare values without tags or counts, so read_state has to take them in this
// order and with these types. A field added here needs its read at the same place there, and so
// does a change in the number of feet or soles.
void FootHold::write_state(qapf::tArchive& a) const {
  a.write<bool>(placed_);
  write_vector3(a, root_);
  a.write<float>(turn_.w);
  a.write<float>(turn_.x);
  a.write<float>(turn_.y);
  a.write<float>(turn_.z);
  a.write<float>(scale_);
  for (const tFoot& f : feet_) {
    a.write<bool>(f.down);
    write_vector2(a, f.shift);
    a.write<float>(f.turn);
    a.write<float>(f.clip_yaw);
    a.write<float>(f.step);
    a.write<float>(f.raise);
    for (const Ogre::Vector3& p : f.soles) write_vector3(a, p);
  }
}

void FootHold::read_state(qapf::tArchive& a) {
  // The mask is not part of the stream, so a restored hold starts with it cleared instead of
  // keeping bits from before the read.
  unwritten_mask_ = 0;
  placed_ = a.read<bool>();
  root_ = read_vector3(a);
  // Declarators in one declaration are initialised from left to right, which keeps the reads in
  // the written order w, x, y, z. As arguments of the constructor call they would run in an
  // unspecified order.
  const float w = a.read<float>(), x = a.read<float>(), y = a.read<float>(), z = a.read<float>();
  turn_ = Ogre::Quaternion(w, x, y, z);
  scale_ = a.read<float>();
  bool finite = std::isfinite(scale_) && std::isfinite(root_.x) && std::isfinite(root_.y) &&
                std::isfinite(root_.z) && std::isfinite(w) && std::isfinite(x) &&
                std::isfinite(y) && std::isfinite(z);
  for (tFoot& f : feet_) {
    f.down = a.read<bool>();
    f.shift = read_vector2(a);
    f.turn = a.read<float>();
    f.clip_yaw = a.read<float>();
    f.step = a.read<float>();
    f.raise = a.read<float>();
    for (Ogre::Vector3& p : f.soles) p = read_vector3(a);
    // The step needs no isfinite: NaN fails both comparisons and infinity fails the upper one. Its
    // range is [0, 1), so 0 passes and 1 is refused.
    finite = finite && std::isfinite(f.shift.x) && std::isfinite(f.shift.y) &&
             std::isfinite(f.turn) && std::isfinite(f.clip_yaw) && f.step >= 0.0f &&
             f.step < 1.0f && std::isfinite(f.raise);
    for (const Ogre::Vector3& p : f.soles)
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  }
  // The check comes after the last read, so the members already hold the stream's values when this
  // throws.
  if (!finite) throw qapf::ArchiveException("foot hold: the stream's feet are no numbers");
}

}  // namespace movement
}  // namespace ov
