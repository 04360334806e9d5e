#pragma once
// A body that takes part in the tick's player separation: bodies closer than
// 1 m are pushed apart. The player model implements it.

#include <OgreVector.h>

namespace ov {

class Separable {
 public:
  virtual ~Separable() = default;
  // Takes part in this tick's separation.
  virtual bool is_in_separation() const = 0;
  // Is never moved by the separation.
  virtual bool is_separation_fixed() const = 0;
  virtual Ogre::Vector3 get_separation_position() = 0;
  virtual void set_separation_position(const Ogre::Vector3& p) = 0;
  // Closer than 1 m to the partner this tick (moved or not).
  virtual void on_separation_contact(Separable* partner) = 0;
};

}  // namespace ov
