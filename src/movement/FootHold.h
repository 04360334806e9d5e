#pragma once
// Keeps a planted foot where it touched the floor while the body moves on
// its locomotion clips, plays a pass, throw, catch, block or hold, or fades
// from one to the other. The blended clips step where the body goes, but the
// body turns about its root, its clips' weights follow a change of pace with
// a delay, and a special clip slides and turns the body onto its target, so
// a sole on the floor would turn and slide with the body.
// While a sole point is on the floor (at the body's scale), the foot keeps
// its turn about the vertical and the lowest sole point keeps its place on
// the floor; the leg reaches it with a two-bone solve (thigh swung about the
// hip, knee bent in its own plane). When the clip lifts the foot the
// correction fades out. A held foot that the leg cannot
// keep (it cannot reach, or the foot is turned or left behind too far)
// takes a step: it is lifted and set down again where the clip puts it.
//
// The correction is state of the simulation (the pose is), kept per foot in
// fixed fields and streamed with the motion controller. A tick samples the
// legs only while a body moves, turns or settles on its clips: a body
// standing still on settled clips (its idle variations shift its weight in
// place) keeps its correction, one playing another module with its feet let
// go fades it, without them.

#include "movement/BoneSelection.h"

#include <qapf/Archive.h>
#include <qomgal/BoneTable.h>
#include <qomgal/Pose.h>

#include <array>

namespace ov {
namespace movement {

class PhysicalMover;

class FootHold {
 public:
  // Sole points below this height (metres, at the body's scale) are on the
  // floor.
  static constexpr float CONTACT_HEIGHT = 0.02f;
  // The correction fades only once the lowest sole point is this high: a
  // foot about to touch down keeps it.
  static constexpr float LIFTED_HEIGHT = 0.02f;
  // The most a held foot turns against its clip; beyond it the foot turns
  // with the body.
  static constexpr float MAX_TURN_DEGREES = 70.0f;
  // The correction fades to a third in this time once the foot is lifted.
  static constexpr float RELEASE_TIME = 0.08f;
  // A held foot turned further than this against its clip, or left further
  // behind (metres), steps; so does one the leg cannot reach.
  static constexpr float STEP_TURN_DEGREES = 45.0f;
  static constexpr float STEP_SHIFT = 0.15f;
  // In a special clip (a catch, throw, block or hold, or a fade to or from
  // one) a foot left this far behind (metres) steps already: the body never
  // glides far over planted feet as the clip slides it onto its target.
  static constexpr float SPECIAL_STEP_SHIFT = 0.025f;
  // A step lifts the foot this high (metres) at its middle and sets it down
  // on the clip's foot after this time; the foot is over the clip's two
  // thirds through it and comes straight down from there.
  static constexpr float STEP_HEIGHT = 0.06f;
  static constexpr float STEP_TIME = 0.2f;

  // Takes the rig's legs from the table (left thigh 3 to toe 6, right thigh
  // 8 to toe 11, both thighs on one parent); false, and nothing held, for a
  // table without them. The table must outlive the hold.
  bool attach(const qomgal::tBoneTable& table);
  bool is_attached() const { return table_ != nullptr; }
  // The pose elements the hold reads: both legs' chains from the root.
  const tBoneSelection& get_legs() const { return legs_; }
  // The same elements as bits (bit k for element k).
  std::uint64_t get_legs_mask() const { return legs_mask_; }
  // Whether the hold writes the element (a bone of a leg below the hip).
  static bool moves(std::uint32_t element);
  // The elements it writes as bits (bit k for element k).
  static std::uint64_t moved_elements();

  // Whether this tick's update needs the legs the body plays: always,
  // unless the body is on its locomotion clips alone (`mover`, else null)
  // and stands still and unturned, with nothing corrected or on settled
  // clips (it keeps its correction, and any step goes on).
  bool needs_legs(const PhysicalMover* mover, const qomgal::tTransform& root) const;
  // One tick. `pose` holds the legs the body plays (root placed) as
  // needs_legs asked: the correction follows the soles; write_legs writes
  // it into the legs (most ticks nobody reads them, so the local rotations
  // wait until someone does). `mover` is the mover while the body plays its
  // locomotion clips alone, else null. `scale` is the body's scale about
  // the root.
  void update(const PhysicalMover* mover, qomgal::tPose& pose, float scale, float dt);
  // Writes the legs the last update solved into the pose it was given, once.
  void write_legs(qomgal::tPose& pose);
  // Forgets the unwritten legs (the pose's legs are sampled anew).
  void discard_legs() { unwritten_mask_ = 0; }
  // Writes the current correction into freshly sampled legs.
  void apply(qomgal::tPose& pose) const;
  // Forgets every contact and correction (a body placed anew).
  void reset();

  // Horizontal offset (metres) of a foot against its clip.
  Ogre::Vector2 get_shift(int side) const { return feet_[static_cast<std::size_t>(side)].shift; }
  bool is_planted(int side) const { return feet_[static_cast<std::size_t>(side)].down; }
  bool is_stepping(int side) const { return feet_[static_cast<std::size_t>(side)].step > 0.0f; }

  void write_state(qapf::tArchive& archive) const;
  void read_state(qapf::tArchive& archive);

  // For drawing between two ticks: `out` is a blended from a towards b by t
  // (qomgal::interpolate_poses). A foot that stays (nearly) in one place from
  // a to b is kept on the straight line between its two places, turned
  // between its two turns, by the same two-bone solve of the leg; a foot
  // that moves keeps the blended leg. `scale` is the body's drawn scale about
  // the root. Nothing changes for a table without the rig's legs, or at t 0
  // and 1.
  static void keep_feet_between(const qomgal::tBoneTable& table, qomgal::tPose& out,
                                const qomgal::tPose& a, const qomgal::tPose& b, float t,
                                float scale);

 private:
  struct tFoot {
    bool down = false;
    Ogre::Vector2 shift = Ogre::Vector2::ZERO;  // world metres
    float turn = 0.0f;                          // radians about +Y
    float clip_yaw = 0.0f;                      // the clip foot's yaw last tick
    float step = 0.0f;                          // how far through a step (0: not stepping)
    // How far a stepping foot is raised (world metres) so that it leaves
    // the floor where the clip's foot lies under it (a fade between a
    // crouch and a run sinks the blended feet).
    float raise = 0.0f;
    // Where the sole points were last tick.
    std::array<Ogre::Vector3, 3> soles{Ogre::Vector3::ZERO, Ogre::Vector3::ZERO,
                                       Ogre::Vector3::ZERO};
  };
  struct tLeg {
    qomgal::tTransform parent, thigh, knee, ankle, toe;  // model space
  };
  // What a solve gives: the turns of the leg about the hip (swing) and of
  // the shin about the knee, and the foot placed. The thigh's and shin's
  // placements follow from the turns when the leg is written.
  struct tSolved {
    Ogre::Quaternion swing = Ogre::Quaternion::IDENTITY;
    Ogre::Quaternion knee_turn = Ogre::Quaternion::IDENTITY;
    qomgal::tTransform ankle, toe;
  };
  // A solved leg kept for writing: the clip's orientations above the foot
  // and the solve.
  struct tUnwritten {
    Ogre::Quaternion parent, thigh, knee;
    Ogre::Quaternion swing, knee_turn, ankle;
  };

  // The thighs' parent in model space.
  qomgal::tTransform hips(const qomgal::tPose& pose) const;
  void place_leg(const qomgal::tPose& pose, int side, const qomgal::tTransform& parent,
                 tLeg& leg) const;
  void place_leg_to_ankle(const qomgal::tPose& pose, int side, const qomgal::tTransform& parent,
                          tLeg& leg) const;
  void place_toe(const qomgal::tPose& pose, int side, tLeg& leg) const;
  // The furthest any sole point of the foot lies from the ankle (rig units).
  float sole_reach(const qomgal::tPose& pose, int side) const;
  // The foot's sole points (heel, toe pad, toe tip) in model space.
  std::array<Ogre::Vector3, 3> soles_of(const qomgal::tTransform& ankle,
                                        const qomgal::tTransform& toe) const;
  // soles_of in world space (to_world).
  std::array<Ogre::Vector3, 3> world_soles(const qomgal::tTransform& ankle,
                                           const qomgal::tTransform& toe) const;
  // Solves the leg onto the foot's correction (which the foot must have),
  // the foot turned by `turn`. Without `toe` the toe is not placed.
  void solve(const tLeg& leg, const tFoot& foot, const Ogre::Quaternion& turn, bool toe,
             tSolved& out) const;
  // Writes the local rotations of the solved thigh, knee and ankle.
  void write_leg(qomgal::tPose& pose, int side, const tUnwritten& held) const;
  // solve, the result kept for write_legs (the foot must be corrected).
  void hold(int side, const tLeg& leg, const tFoot& foot, bool toe, tSolved& out);
  // The foot's turn about +Y as a rotation (the last one kept per side).
  const Ogre::Quaternion& foot_turn(int side, float radians);
  Ogre::Vector3 to_world(const Ogre::Vector3& model) const;

  bool corrected() const;
  // Whether the foot is moved off its clip at all.
  static bool corrects(const tFoot& foot);
  // Starts a step of the foot or takes it on by dt; the correction goes
  // down with the step's progress and is gone when it ends.
  static void advance_step(tFoot& foot, float dt);

  const qomgal::tBoneTable* table_ = nullptr;
  tBoneSelection legs_;
  std::uint64_t legs_mask_ = 0;
  // The bones that place the thighs' parent, from the root's child down.
  std::array<std::uint16_t, qomgal::MAX_SKELETON_BONES> hips_path_{};
  std::size_t hips_length_ = 0;
  Ogre::Vector3 heel_ = Ogre::Vector3::ZERO, toe_pad_ = Ogre::Vector3::ZERO,
                toe_tip_ = Ogre::Vector3::ZERO;
  // The heel's and the further toe point's distance from their joints.
  float heel_reach_ = 0.0f, toe_reach_ = 0.0f;
  // Whether every bone the hold places is bound exactly unturned.
  bool unit_ = false;
  std::array<tFoot, 2> feet_{};
  Ogre::Vector3 root_ = Ogre::Vector3::ZERO;            // the pose root of the last update
  Ogre::Quaternion turn_ = Ogre::Quaternion::IDENTITY;  // and its orientation
  float scale_ = 1.0f;
  bool placed_ = false;  // root_ is known
  // The legs the last update solved and not yet written (bit per side).
  std::array<tUnwritten, 2> unwritten_{};
  unsigned unwritten_mask_ = 0;
  // The last foot turn worked out per side, and for which angle (bits).
  std::array<Ogre::Quaternion, 2> turn_of_{Ogre::Quaternion::IDENTITY, Ogre::Quaternion::IDENTITY};
  std::array<std::uint32_t, 2> turn_bits_{0u, 0u};
  // The release fade for the last tick length (bits).
  float fade_ = 1.0f;
  std::uint32_t fade_dt_bits_ = 0u;
};

}  // namespace movement
}  // namespace ov
