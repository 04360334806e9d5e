#pragma once
// Taking the ball: searches the catch motion space along the ball's
// predicted path for a clip whose hands meet the ball, slides the body so
// that they do, and takes possession on the clip's CATCH_BALL event. The
// grab (a free ball) is the same action with its own id and no passer.
//
// The search limits how far ahead on the ball's path the ball may meet the
// hands (seconds of flight). The clip starts when the ball will reach its
// hands at the clip's own catch moment, and the slide reaches its target
// then. The search allocates nothing.

#include "ball/BallListener.h"
#include "movement/TrajectoryDependantMotionSpace.h"
#include "player/Action.h"

#include <qapf/SmartPtr.h>

#include <vector>

namespace ov {

class BallModel;

namespace action {

class Catch : public Action, public BallListener {
  QAPF_TYPE_RECORD(Catch, Action)
 public:
  // How a catch ended.
  enum eOutcome : std::int32_t {
    CO_NONE = -1,  // running, or stopped without an outcome
    CO_CAUGHT = 0,
    CO_FLEW_PAST = 1,
    CO_HANDS_DISTANCE = 2,
    CO_INTERCEPTED = 3,
    CO_EXTERNAL_INTERRUPT = 4,
    CO_NO_OWNAGE = 5,
    CO_HAS_BALL = 6,
    CO_CANNOT_SNATCH = 7,
    CO_VETO = 8
  };
  // The outcome's fixed name (18 characters), "" for CO_NONE.
  static const char* outcome_name(int outcome);

  // Kind masks of the catch space's leaves.
  static constexpr int MASK_PASS_CATCH = 1;
  static constexpr int MASK_FREE_BALL = 2;
  static constexpr int MASK_CATCH_THROW = 4;
  static constexpr int MASK_CATCH_PASS = 8;
  // Hands farther than this from the ball's last flight segment miss it.
  static constexpr float HAND_REACH = 2.0f;
  // The ball is taken where it meets the hands: when its flight of the
  // tick passes this near (metres, its centre to the ball hand as the body
  // moves on this tick). At the clip's catch moment a ball still flying
  // towards the hands flies on until it meets them or comes no nearer, at
  // most this many ticks: it never jumps a stretch of its flight into them.
  static constexpr float MEET_REACH = 0.06f;
  static constexpr int MOST_TICKS_WAITED = 2;
  // A free ball slower than this (m/s), this near the ball hand (m), that no
  // clip's box takes is picked up as it lies.
  static constexpr float PICK_UP_SPEED = 0.3f;
  static constexpr float PICK_UP_REACH = 1.2f;
  // Furthest the body slides towards the ball, metres (his top speed over
  // the time to the catch limits it further).
  static constexpr float MAX_SLIDE = 1.0f;
  // The fastest the body slides towards the ball beyond the clip's own run,
  // m/s: a lunge, not a sprint.
  static constexpr float LUNGE_SPEED = 3.0f;
  // Metres the hands may miss the ball's height where a clip meets it; a
  // clip that misses more waits while one further along the flight misses
  // it by this much less.
  static constexpr float HEIGHT_TOLERANCE = 0.05f;
  // Seconds a ball may reach a clip's hands before they get there (a tick):
  // a clip started later would have it jump into them.
  static constexpr float MOST_LATE = 1.0f / 30.0f;
  // A clip whose root starts faster than this (m/s) is a running one.
  static constexpr float RUNNING_CLIP = 1.0f;
  // Degrees a catch-and-pass clip's pass may leave off the line to the next
  // receiver where he will be at its release (on his present run): the pass
  // stays within 25 degrees of him though his run changes meanwhile.
  static constexpr float PASS_ON_TOLERANCE = 20.0f;

  // The court direction (x, z; unit) in which the pass of a catch-and-pass
  // leaf leaves a body whose clip started with the orientation `start` (its
  // root does not turn with the pass); zero for a leaf that passes nothing on.
  static Ogre::Vector2 pass_direction(const movement::tTrajectoryDependantMotionSpaceLeafNode& leaf,
                                      const Ogre::Quaternion& start);

  // The catch (id 4) or the grab (id 6).
  Catch(PlayerModel* owner, eActionType id = AT_CATCH);
  ~Catch() override;

  // The executor's catch request.
  void set_params(const tCatchBallParameter& parameters) { params_ = parameters; }
  void order_catch(const tCatchBallParameter& parameters) override { set_params(parameters); }
  const tCatchBallParameter& get_params() const { return params_; }
  // The receiver reaches his move target before the ball (set by the pass).
  void set_early(bool early) { early_ = early; }

  void start() override;
  void update(float dt) override;
  // The catch parameters and every field of the run.
  void serialize(qapf::tArchive& archive) override;
  void deserialize(qapf::tArchive& archive, qapf::Environment* game) override;
  void on_finished() override;
  // A whistle that breaks the pass off before the ball left the passer
  // ends the catch waiting for it.
  void on_interrupt(int reason) override;

  // A ball event before the catch motion started vetoes the catch; a bounce
  // on the floor does not (the ball's predicted path holds it), nor a pass
  // that meets the receiver's own body: it goes on as a loose ball, which he
  // takes only where his hands meet it (so too one that meets any body once
  // his clip plays).
  void on_goal(BallModel*, Goal*) override;
  void on_ball_event(std::int32_t kind, BallCollector* collector) override;

  bool is_taking_ball() const override { return motion_started_ && is_busy(); }

  int get_outcome() const { return outcome_; }
  bool is_motion_started() const { return motion_started_; }
  bool is_early() const { return early_; }
  bool is_watching() const { return watching_; }
  // The clip the catch plays, its slide target and the path time at which
  // the ball meets the hands (valid once the motion started).
  const movement::tMotionCandidate& get_chosen() const { return chosen_; }
  const qomgal::tTransform& get_slide_target() const { return slide_target_; }

 private:
  // Searches along the ball's path; appends to candidates_ those whose ball
  // meets the hands within `limit` seconds (of the leaves `fit` passes, with
  // one). True when any was found.
  bool search(float limit, int mask, const movement::tLeafFit* fit = nullptr);
  // Plays the candidate whose ball meets its hands on time, slid towards
  // the ball; false while every ball still comes too late, or (beyond
  // `height_tolerance`, see pick_on_time) while a clip further along the
  // flight meets it nearer its height.
  bool start_motion(float height_tolerance);
  // The ball is the owner's and the catch finishes.
  void take(BallModel& ball);
  // Ends the catch with a failure.
  void end(int outcome);
  void leave_ball();

  std::int32_t reserved_[2] = {0, 0};
  tCatchBallParameter params_;
  bool motion_started_ = false;
  bool reached_ = false;
  bool free_ = false;
  bool veto_ = false;
  bool touched_ = false;        // the ball met a body: a loose ball
  float last_distance_ = 0.0f;  // metres
  bool watching_ = false;
  float miss_timer_ = 0.0f;  // seconds
  bool early_ = false;
  float snatch_timer_ = 0.0f;  // seconds
  std::int32_t outcome_ = CO_NONE;
  std::int32_t waited_ = -1;  // ticks waited for the ball past the catch moment (-1: none)
  Ogre::Vector3 last_hand_ = Ogre::Vector3::ZERO;  // the ball hand a tick before
  // The ball this catch listens to, kept alive until the catch lets go.
  qapf::SmartPtr<BallModel> listened_;
  movement::tMotionCandidate chosen_;
  qomgal::tTransform slide_target_;
  std::vector<movement::tMotionCandidate> candidates_;  // scratch, capacity kept
};

// The grab of a free ball: a catch without passer under its own id.
class Grab : public Catch {
  QAPF_TYPE_RECORD(Grab, Catch)
 public:
  explicit Grab(PlayerModel* owner) : Catch(owner, AT_GRAB) {}
};

}  // namespace action
}  // namespace ov
