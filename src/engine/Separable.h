#pragma once
// A body that takes part in the tick's player separation: bodies closer than
// 1 m are pushed apart; and in the bodies' contact after the tick's moves:
// two bodies never end a tick closer than the contact distance. The player
// model implements it.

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

  // Takes part in the contact after the tick's moves (every body on court,
  // those the separation leaves out too).
  virtual bool is_in_contact() const { return is_in_separation(); }
  // Where the body stood when the tick's moves began.
  virtual Ogre::Vector3 get_contact_start() { return get_separation_position(); }
  // Sets the body where the contact leaves it, at once.
  virtual void set_contact_position(const Ogre::Vector3& p) { set_separation_position(p); }
  // Met the partner's body this tick.
  virtual void on_body_contact(Separable* /*partner*/) {}
};

}  // namespace ov
