/*
 * Builds the goal from static boxes and answers where a ball lies relative to it. The constructor
 * places the goal by its side and registers its boxes as collision objects through add_box.
 * push_out_of_frame walks those objects, while holds_whole_ball and holds_on_top compute with the
 * frame constants, so a new box size has to be carried into both. Throw targets come from
 * to_throw_offset, which can pass them on to bounce_low_throw.
 */
#include "engine/Goal.h"

#include "common/Exceptions.h"

#include <cmath>

namespace ov {

namespace {

// The goal's frame (metres, from the goal's centre on the goal line).
constexpr float POST_CENTRE_X = 1.55f;
constexpr float FRAME_HALF = 0.1f;  // posts and bar are 0.2 thick
constexpr float BAR_CENTRE_Y = 2.05f;
constexpr float NET_DEPTH = 1.2f;        // the back net's centre behind the line
constexpr float BAR_HALF_LENGTH = 1.7f;  // the bar and the top net
constexpr float TOP_NET_CENTRE = 0.6f;   // behind the line
constexpr float TOP_NET_HALF_DEPTH = 0.7f;

}  // namespace

Goal::Goal(qapf::Environment* game) : Model(game) {}

Goal::Goal(qapf::Environment* game, int goal_side)
    : Model(game), left_(goal_side == 1), side_(goal_side) {
  // s points from the field to behind the goal, so one set of offsets serves both sides: the back
  // net stands at z = 20 + 1.2 = 21.2 for side 1 and at z = -21.2 for the other.
  const float s = left_ ? 1.0f : -1.0f;
  position_ = Ogre::Vector3(0.0f, 0.0f, 20.0f * s);
  const Ogre::Vector3 p = position_;
  using namespace collision;

  // Bullet takes half extents: the post box is 0.2 wide and 2.2 high. The two posts share one
  // shape, as do the two side nets, so shapes_ has to keep them alive as long as the parts.
  auto box = [&](float x, float y, float z) {
    shapes_.push_back(std::make_unique<btBoxShape>(btVector3(x, y, z)));
    return shapes_.back().get();
  };
  btBoxShape* inside = box(1.45f, 0.95f, 0.55f);
  btBoxShape* post = box(0.1f, 1.1f, 0.1f);
  btBoxShape* bar = box(BAR_HALF_LENGTH, FRAME_HALF, FRAME_HALF);
  btBoxShape* side_net = box(0.1f, 1.1f, 0.7f);
  btBoxShape* back_net = box(1.6f, 1.1f, 0.1f);
  btBoxShape* top_net = box(BAR_HALF_LENGTH, FRAME_HALF, TOP_NET_HALF_DEPTH);

  add_box(inside, p + Ogre::Vector3(0.0f, 1.0f, 0.6f * s), CG_GOALAREA);
  names_[add_box(post, p + Ogre::Vector3(-POST_CENTRE_X, 1.0f, 0.0f), CG_POLE)] = "Linker Pfosten";
  names_[add_box(post, p + Ogre::Vector3(POST_CENTRE_X, 1.0f, 0.0f), CG_POLE)] = "Rechter Pfosten";
  names_[add_box(bar, p + Ogre::Vector3(0.0f, BAR_CENTRE_Y, 0.0f), CG_POLE)] = "Latte";
  names_[add_box(side_net, p + Ogre::Vector3(-POST_CENTRE_X, 1.0f, 0.65f * s), CG_NET)] =
      "Linkes Netz";
  names_[add_box(side_net, p + Ogre::Vector3(POST_CENTRE_X, 1.0f, 0.65f * s), CG_NET)] =
      "Rechtes Netz";
  names_[add_box(back_net, p + Ogre::Vector3(0.0f, 1.0f, NET_DEPTH * s), CG_NET)] = "Hinteres Netz";
  names_[add_box(top_net, p + Ogre::Vector3(0.0f, BAR_CENTRE_Y, TOP_NET_CENTRE * s), CG_NET)] =
      "Oberes Netz";
}

Goal::~Goal() = default;

btCollisionObject* Goal::add_box(btBoxShape* shape, const Ogre::Vector3& centre,
                                 std::uint16_t group) {
  parts_.push_back(std::make_unique<btCollisionObject>());
  btCollisionObject* object = parts_.back().get();
  object->setCollisionShape(shape);
  object->getWorldTransform().setIdentity();
  object->getWorldTransform().setOrigin(btVector3(centre.x, centre.y, centre.z));
  add_collision_object(collision::CollisionObject(object, group, collision::CG_BALL, true));
  return object;
}

void Goal::update(float) {}

Ogre::Vector4 Goal::get_collision_position() {
  return Ogre::Vector4(position_.x, position_.y, position_.z, 0.0f);
}

bool Goal::holds_whole_ball(const Ogre::Vector3& centre, float radius) const {
  const float behind = (left_ ? 1.0f : -1.0f) * (centre.z - position_.z);
  // Only the line test uses the radius: with a radius of 0.1 the centre must be at least 0.1
  // behind the line. The other limits are the inner faces of the frame (1.1 back net, 1.45 posts,
  // 1.95 bar) and bound the centre alone.
  return behind >= radius && behind <= NET_DEPTH - FRAME_HALF &&
         std::fabs(centre.x - position_.x) <= POST_CENTRE_X - FRAME_HALF &&
         centre.y - position_.y <= BAR_CENTRE_Y - FRAME_HALF;
}

bool Goal::holds_on_top(const Ogre::Vector3& centre) const {
  const float behind = (left_ ? 1.0f : -1.0f) * (centre.z - position_.z);
  // Measured from the bar's upper face at 2.15, so centre heights from 2.10 to 2.60 count.
  const float above = centre.y - position_.y - (BAR_CENTRE_Y + FRAME_HALF);
  return std::fabs(centre.x - position_.x) <= BAR_HALF_LENGTH + FRAME_HALF &&
         behind >= -2.0f * FRAME_HALF && behind <= TOP_NET_CENTRE + TOP_NET_HALF_DEPTH + 0.15f &&
         above >= -0.05f && above <= 0.45f;
}

bool Goal::push_out_of_frame(Ogre::Vector3& centre, float radius) const {
  bool moved = false;
  for (const collision::CollisionObject& entry : get_collision_objects()) {
    if (entry.group == collision::CG_GOALAREA) continue;
    btVector3 lo, hi;
    entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), lo, hi);
    // Depths of the centre inside the box grown by the radius, per face.
    const float depth[6] = {centre.x - (lo.x() - radius), (hi.x() + radius) - centre.x,
                            centre.y - (lo.y() - radius), (hi.y() + radius) - centre.y,
                            centre.z - (lo.z() - radius), (hi.z() + radius) - centre.z};
    int face = 0;
    for (int f = 0; f < 6; ++f) {
      if (depth[f] <= 0.0f) {
        face = -1;
        break;
      }
      if (depth[f] < depth[face]) face = f;
    }
    if (face < 0) continue;
    const float sign = face % 2 == 0 ? -1.0f : 1.0f;
    // Even faces are the low ones and push towards minus; face / 2 is the axis. Face 3, the upper
    // y face, thus raises the centre. The boxes that follow are tested against the moved centre.
    centre[face / 2] += sign * depth[face];
    moved = true;
  }
  return moved;
}

Ogre::Vector3 Goal::to_throw_offset(const Ogre::Vector2& aim, bool bounce) {
  const float a = aim.x;
  const float b = aim.y;
  // Written as a negated range test so that NaN components fail too.
  if (!(a >= -1.0f && a <= 1.0f && b >= -1.0f && b <= 1.0f))
    raise_invalid_parameters(
        __LINE__, __FILE__,
        "To calculate the throw offset a Vector2 with components [-1, 1] is expected",
        "Goal::to_throw_offset()");
  // An aim of (0.5, -1) gives a point 0.66 high and 1.18 from the middle towards +x.
  Ogre::Vector3 target(position_.x - 1.18f * b, position_.y + 1.0f - 0.68f * a, position_.z);
  if (bounce) bounce_low_throw(target);
  return target;
}

void Goal::bounce_low_throw(Ogre::Vector3& target) {
  qapf::RandomNumberGenerator& generator = get_random_generator();
  // The first draw is made for high targets too, the second only for a low one that passed the
  // first, so about 4 in 100 low targets bounce. Another number or order of draws would shift the
  // later results of the game's generator.
  const float r1 = static_cast<float>(generator.draw() / 2147483647.0);
  if (r1 <= 0.2f && target.y <= 0.5f) {
    const float r2 = static_cast<float>(generator.draw() / 2147483647.0);
    if (r2 < 0.2f) target.y = -random_range(1.5f, 2.0f);
  }
}

}  // namespace ov
