#pragma once
// What the match cameras show, measured without a window: a seeded
// computer-against-computer match with the game's scripts runs under the
// camera manager at a fixed frame rate, and every frame's picture is
// checked against the ball and the players (the camera maths needs no GL).

#include "scripting/CameraState.h"

#include <OgreVector.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ov {
class MatchModel;
class PlayerModel;
}  // namespace ov

namespace camfig {

// Where a point lands in the picture: x and y in -1..1 across the picture,
// in front of the camera or not.
struct tProjection {
  double x = 0.0;
  double y = 0.0;
  bool in_front = false;
};
tProjection project(const ov::tCameraState& camera, const Ogre::Vector3& point, double aspect);

// The figures of one camera over the frames it was shown.
struct tFigures {
  std::uint64_t frames = 0;
  std::uint64_t ball_inside = 0;   // the ball inside the picture
  std::uint64_t ball_central = 0;  // inside its central 80 % (both ways)
  std::uint64_t box_in_range = 0;  // ball and four nearest players span 20-70 % of the width
  std::uint64_t box_narrow = 0;    // below 20 %
  std::uint64_t box_wide = 0;      // above 70 % (or partly behind the camera)
  std::uint64_t cuts = 0;          // jumps of the picture (a turn or a move no camera makes)
  std::uint64_t speed_samples = 0;
  std::uint64_t accel_samples = 0;
  double max_speed = 0.0;  // degrees per second, outside cuts
  double max_accel = 0.0;  // degrees per second squared, outside cuts
  std::vector<float> speeds;
  std::vector<float> accels;
  std::vector<float> spans;  // the box's share of the width
  // Open play: frames, and those with at least six players besides the
  // ball's holder inside the picture.
  std::uint64_t open_frames = 0;
  std::uint64_t open_six_players = 0;
  std::vector<float> players_in_view;  // per open-play frame
  // Per frame, outside cuts: the turn of the picture and the change of its
  // field of view, degrees.
  std::vector<float> turns;
  std::vector<float> zooms;

  double share(std::uint64_t n) const {
    return frames > 0 ? static_cast<double>(n) / static_cast<double>(frames) : 0.0;
  }
  // The value at the share (0..1) of the sorted samples.
  static double percentile(std::vector<float> values, double share);
  void add(const tFigures& other);
};

// Frame by frame: a run of frames of one camera is a segment; a cut starts
// a new one, and speeds and accelerations are measured within segments.
class FigureTally {
 public:
  // A picture turning more than this in one frame, or moving further, is a
  // cut.
  static constexpr double CUT_DEGREES = 6.0;
  static constexpr double CUT_METRES = 1.5;

  explicit FigureTally(double aspect) : aspect_(aspect) {}
  // The next frame starts a new segment (another camera took over).
  void begin_segment() { history_ = 0; }
  void add_frame(const ov::tCameraState& shown, const Ogre::Vector3& ball,
                 const std::vector<Ogre::Vector3>& nearest_players, double dt);
  // An open-play frame: the players on court besides the ball's holder.
  void add_open_play(const ov::tCameraState& shown, const std::vector<Ogre::Vector3>& others);
  const tFigures& get_figures() const { return figures_; }

 private:
  double aspect_;
  tFigures figures_;
  int history_ = 0;  // frames of the segment so far (up to 2 kept)
  ov::tCameraState previous_;
  double omega_[3] = {0.0, 0.0, 0.0};  // radians per second, world frame
};

struct tMatchFigures {
  tFigures broadcast;
  tFigures seven_metre;  // the throws of the match
  tFigures shootout;     // the throws of a seven-metre decision
  // Replays of the last REPLAY_SECONDS of open play, taken every
  // REPLAY_EVERY seconds of the match as the pause menu's replay plays them.
  tFigures replay;
  int replays = 0;
  int seven_metre_throws = 0;
  std::uint64_t ticks = 0;
  int home_goals = 0;
  int visitor_goals = 0;
};

struct tMeasureOptions {
  std::string home = "GER";
  std::string visitor = "FRA";
  unsigned seed = 5489;
  int half_time_length = 300;  // real seconds
  double fps = 60.0;
  double aspect = 16.0 / 9.0;
};

constexpr double REPLAY_SECONDS = 10.0;
constexpr double REPLAY_EVERY = 30.0;

// Runs one match from the staged game folder (the working folder).
tMatchFigures measure_match(const tMeasureOptions& options);

// The players on court, both teams' field players and keepers.
std::vector<ov::PlayerModel*> players_on_court(ov::MatchModel& match);

}  // namespace camfig
