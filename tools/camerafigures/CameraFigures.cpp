/*
 * Plays a simulated match with the game's cameras attached and measures how the pictures frame the
 * ball and the players and how evenly the camera turns. The match advances in fixed ticks while
 * frames are drawn at the chosen rate in between, with players, ball and camera mixed by the same
 * fraction of a tick. A frame from one of the measured cameras goes into the broadcast,
 * seven-metre or shootout tally, and a fourth tally takes replays run from a queue of recent
 * frames. A tally compares each frame with the one before, so a new segment must begin wherever
 * the picture jumps. The game is built before the cameras, which need its scripts, and released
 * after them.
 */
#include "CameraFigures.h"
#include "FrameViews.h"

#include "MatchSim.h"

#include "camera/CameraManager.h"
#include "camera/HeadlessSceneCamera.h"
#include "camera/MatchCameraRig.h"
#include "camera/MatchCameras.h"
#include "game/SandboxGame.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "scripting/BallView.h"
#include "scripting/PythonScriptHost.h"
#include "scripting/ScriptMethods.h"

#include "ball/BallModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace camfig {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEGREES = 180.0 / PI;

// Turns between neighbouring frames are tiny, so the products are taken in double to add no
// rounding of their own to the float input.
struct tQuat {
  double w, x, y, z;
};

tQuat to_double(const Ogre::Quaternion& q) {
  return {q.w, q.x, q.y, q.z};
}

// The Hamilton product. Read as rotations, b is applied first and a second, so the order of the
// arguments matters.
tQuat multiply(const tQuat& a, const tQuat& b) {
  return {
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// The turn from a to b as a rotation vector (axis times angle, radians) in
// the world frame, along the shorter arc.
void turn_between(const Ogre::Quaternion& a, const Ogre::Quaternion& b, double out[3]) {
  const tQuat qa = to_double(a);
  const tQuat qb = to_double(b);
  // Dividing by the lengths gives unit quaternions, for which the conjugate used below equals the
  // inverse.
  const double na = std::sqrt(qa.w * qa.w + qa.x * qa.x + qa.y * qa.y + qa.z * qa.z);
  const double nb = std::sqrt(qb.w * qb.w + qb.x * qb.x + qb.y * qb.y + qb.z * qb.z);
  // This is b times the inverse of a, the turn that carries a to b in world axes.
  tQuat r = multiply({qb.w / nb, qb.x / nb, qb.y / nb, qb.z / nb},
                     {qa.w / na, -qa.x / na, -qa.y / na, -qa.z / na});
  // A quaternion and its negative are the same rotation; the one with w not negative has the
  // shorter arc. A turn of 350 degrees thus counts as 10 degrees the other way.
  if (r.w < 0.0) r = {-r.w, -r.x, -r.y, -r.z};
  const double s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // Without a turn there is no axis, and the division by s below would fail.
  if (s < 1e-15) {
    out[0] = out[1] = out[2] = 0.0;
    return;
  }
  // Well conditioned for small turns, unlike the angle from w.
  const double angle = 2.0 * std::atan2(s, r.w);
  out[0] = r.x / s * angle;
  out[1] = r.y / s * angle;
  out[2] = r.z / s * angle;
}

double length(const double v[3]) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

}  // namespace

// Maps a world point to picture coordinates in which -1 and 1 are the edges. The camera looks
// along its negative z axis and its field of view is the vertical one, so only x is divided by the
// aspect. With 90 degrees and an aspect of 2, a point 10 ahead, 5 to the right and 5 up lands at x
// 0.25 and y 0.5.
tProjection project(const ov::tCameraState& camera, const Ogre::Vector3& point, double aspect) {
  tProjection p;
  const Ogre::Vector3 local = camera.orientation.Inverse() * (point - camera.position);
  const double depth = -static_cast<double>(local.z);
  // A point beside or behind the camera has no place in the picture. Callers must test in_front
  // before they rely on x and y.
  if (depth <= 1e-6) return p;
  const double half = std::tan(0.5 * static_cast<double>(camera.fov.valueRadians()));
  p.in_front = true;
  p.x = static_cast<double>(local.x) / (depth * half * aspect);
  p.y = static_cast<double>(local.y) / (depth * half);
  return p;
}

// Takes its own copy of the values because it sorts them. An empty list gives 0, and share must
// not be negative.
double tFigures::percentile(std::vector<float> values, double share) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // With 10 values a share of 0.5 picks index 5, the sixth smallest, and a share of 1 would give
  // index 10 and is held at 9.
  const std::size_t i = static_cast<std::size_t>(
      std::min(static_cast<double>(values.size() - 1), share * static_cast<double>(values.size())));
  return static_cast<double>(values[i]);
}

// Merges the figures of another run: counts add up, maxima take the larger, and the samples are
// joined so that percentiles come from the whole set. The argument must be a different object,
// since a vector cannot insert its own range into itself.
void tFigures::add(const tFigures& o) {
  frames += o.frames;
  ball_inside += o.ball_inside;
  ball_central += o.ball_central;
  box_in_range += o.box_in_range;
  box_narrow += o.box_narrow;
  box_wide += o.box_wide;
  spans.insert(spans.end(), o.spans.begin(), o.spans.end());
  cuts += o.cuts;
  speed_samples += o.speed_samples;
  accel_samples += o.accel_samples;
  max_speed = std::max(max_speed, o.max_speed);
  max_accel = std::max(max_accel, o.max_accel);
  speeds.insert(speeds.end(), o.speeds.begin(), o.speeds.end());
  open_frames += o.open_frames;
  open_six_players += o.open_six_players;
  players_in_view.insert(players_in_view.end(), o.players_in_view.begin(), o.players_in_view.end());
  turns.insert(turns.end(), o.turns.begin(), o.turns.end());
  zooms.insert(zooms.end(), o.zooms.begin(), o.zooms.end());
  accels.insert(accels.end(), o.accels.begin(), o.accels.end());
}

// Takes the frames of a segment in the order drawn, dt seconds apart; dt must not be zero. The
// framing figures need this frame alone, while speed needs one frame before it and acceleration
// two.
void FigureTally::add_frame(const ov::tCameraState& shown, const Ogre::Vector3& ball,
                            const std::vector<Ogre::Vector3>& nearest_players, double dt) {
  tFigures& f = figures_;
  ++f.frames;
  const tProjection b = project(shown, ball, aspect_);
  if (b.in_front && std::abs(b.x) <= 1.0 && std::abs(b.y) <= 1.0) ++f.ball_inside;
  if (b.in_front && std::abs(b.x) <= 0.8 && std::abs(b.y) <= 0.8) ++f.ball_central;
  // The box around the ball and its players, as a share of the width.
  bool in_front = b.in_front;
  double low = b.x;
  double high = b.x;
  // With no players given, as in a replay, the box is the ball alone: its span is 0 and the frame
  // counts as narrow if the ball is in front.
  for (const Ogre::Vector3& player : nearest_players) {
    const tProjection p = project(shown, player, aspect_);
    in_front = in_front && p.in_front;
    low = std::min(low, p.x);
    high = std::max(high, p.x);
  }
  // The picture is 2 wide in these coordinates, so half the difference is the share of the width.
  // From -0.3 to 0.5 gives 0.4, which is in range.
  const double span = 0.5 * (high - low);
  // Both limits belong to the range. A box with a point behind the camera is counted as wide,
  // whatever its span.
  if (in_front && span >= 0.2 && span <= 0.7)
    ++f.box_in_range;
  else if (in_front && span < 0.2)
    ++f.box_narrow;
  else
    ++f.box_wide;
  // The 9 stands in for a span that cannot be measured and lies far above the upper limit of 0.7.
  f.spans.push_back(in_front ? static_cast<float>(span) : 9.0f);

  // history_ is 0 with nothing to compare to, 1 with a previous frame, and 2 when omega_ holds a
  // turn rate as well.
  if (history_ > 0) {
    double turn[3];
    turn_between(previous_.orientation, shown.orientation, turn);
    const double moved = static_cast<double>(previous_.position.distance(shown.position));
    // A jump in angle or in place counts as a cut and gives no speed sample, as it would swamp the
    // maxima. The history restarts, and this frame becomes the first of the next stretch.
    if (length(turn) * DEGREES > CUT_DEGREES || moved > CUT_METRES) {
      ++f.cuts;
      history_ = 0;
    } else {
      f.turns.push_back(static_cast<float>(length(turn) * DEGREES));
      f.zooms.push_back(std::abs(shown.fov.valueDegrees() - previous_.fov.valueDegrees()));
      // The rate stays a vector so that a change of direction counts too. Going from 30 degrees a
      // second one way to 30 the other way is a change of 60, though the speed is the same.
      const double omega[3] = {turn[0] / dt, turn[1] / dt, turn[2] / dt};
      const double speed = length(omega) * DEGREES;
      ++f.speed_samples;
      f.max_speed = std::max(f.max_speed, speed);
      f.speeds.push_back(static_cast<float>(speed));
      // After a cut omega_ still holds the rate from before it, so the first turn that follows
      // must not be compared with it.
      if (history_ > 1) {
        const double change[3] = {(omega[0] - omega_[0]) / dt, (omega[1] - omega_[1]) / dt,
                                  (omega[2] - omega_[2]) / dt};
        const double accel = length(change) * DEGREES;
        ++f.accel_samples;
        f.max_accel = std::max(f.max_accel, accel);
        f.accels.push_back(static_cast<float>(accel));
        if (accel > 150.0 && std::getenv("CAMFIG_TRACE"))
          std::printf("trace accel %.1f deg/s^2 at %.1f deg/s\n", accel, speed);
      }
      std::copy(omega, omega + 3, omega_);
    }
  }
  // Stored after a cut as well, so that the next frame is measured against the new picture.
  previous_ = shown;
  history_ = std::min(history_ + 1, 2);
}

// Counts the given players inside the picture. It leaves the motion history alone, so it can
// follow add_frame for the same frame without disturbing the speeds.
void FigureTally::add_open_play(const ov::tCameraState& shown,
                                const std::vector<Ogre::Vector3>& others) {
  int inside = 0;
  for (const Ogre::Vector3& player : others) {
    const tProjection p = project(shown, player, aspect_);
    if (p.in_front && std::abs(p.x) <= 1.0 && std::abs(p.y) <= 1.0) ++inside;
  }
  ++figures_.open_frames;
  if (inside >= 6) ++figures_.open_six_players;
  figures_.players_in_view.push_back(static_cast<float>(inside));
}

namespace {

// Counts the seven-metre cameras started, and passes everything on.
class CountingCameras : public ov::ISevenMeterCameras {
 public:
  explicit CountingCameras(ov::MatchCameras& cameras) : cameras_(cameras) {}
  bool has_active_controller() const override { return cameras_.has_active_controller(); }
  void start_seven_meter_camera(ov::eFieldSide side, float blend) override {
    ++started;
    cameras_.start_seven_meter_camera(side, blend);
  }
  void end_seven_meter_camera(bool restore, float blend) override {
    cameras_.end_seven_meter_camera(restore, blend);
  }
  int started = 0;

 private:
  // Held by reference, so the cameras must outlive this object.
  ov::MatchCameras& cameras_;
};

}  // namespace

// Lists the home side and then the visitors, skipping a side that is not there. The order matters
// to the caller, which keeps positions by index and compares whole lists to notice a change.
std::vector<ov::PlayerModel*> players_on_court(ov::MatchModel& match) {
  std::vector<ov::PlayerModel*> players;
  for (ov::TeamModel* team : {match.get_home_team(), match.get_visitor_team()}) {
    if (!team) continue;
    for (ov::PlayerModel* p : team->get_field_players()) players.push_back(p);
    ov::PlayerModel* keeper = team->get_keeper();
    // A keeper who is already among the field players must not be listed twice, or he would take
    // two of the places nearest the ball.
    if (keeper && std::find(players.begin(), players.end(), keeper) == players.end())
      players.push_back(keeper);
  }
  return players;
}

// Plays one match until it is over or the tick limit is reached and returns the figures of each
// tally with the score and the number of seven-metre cameras started.
tMatchFigures measure_match(const tMeasureOptions& options) {
  // The match's cameras as the game builds them, over a scene camera that
  // interpolates like the rendered one and the ball as a frame draws it.
  ov::HeadlessSceneCamera scene_camera;
  ov::MatchCameraRig rig;
  ov::CameraManager& manager = rig.get_camera_manager(&scene_camera, nullptr, nullptr);
  FrameBallView ball_view;
  matchsim::CameraApplication application;

  matchsim::tMatchOptions plan;
  plan.home = options.home;
  plan.visitor = options.visitor;
  plan.seed = options.seed;
  plan.half_time_length = options.half_time_length;
  plan.scripts = ov::bind::python_script_host_factory();
  plan.services.application = &application;
  // The cameras need the game's scripts, which the game makes while it is
  // built: the application hands them out only once they exist.
  ov::MatchCameras* cameras = nullptr;
  // Created only after the cameras exist, because it wraps a reference to them.
  std::unique_ptr<CountingCameras> counting;
  qapf::SmartPtr<ov::sb::SandboxGame> game = matchsim::build_game(plan);
  ov::MatchModel& match = *game->get_match_model();
  ov::BallModel& ball = *match.get_ball();
  const ov::bind::tScriptMethods* methods =
      game->get_script_host() ? game->get_script_host()->get_script_methods() : nullptr;
  cameras = &rig.start_cameras(ball_view, methods);
  counting = std::make_unique<CountingCameras>(*cameras);
  application.cameras = counting.get();

  ball_view.start(ball);
  cameras->start_match_camera();

  tMatchFigures result;
  FigureTally broadcast(options.aspect);
  FigureTally seven(options.aspect);
  FigureTally shootout(options.aspect);
  enum { SHOWS_NONE, SHOWS_BROADCAST, SHOWS_SEVEN } shown_before = SHOWS_NONE;
  const ov::ICameraController* steering_before = nullptr;

  const float tick = game->get_seconds_per_tick();
  const double frame = 1.0 / options.fps;
  // Ends the run if the match never gets to its end. A half_time_length of 600 allows 600 x 240 +
  // 18000 = 162000 ticks. The cast comes first so that the product is formed in 64 bits.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(options.half_time_length) * 2u * 30u * 4u + 18000u;
  std::vector<ov::PlayerModel*> players = players_on_court(match);
  // Positions at the last two ticks, index by index with players. A drawn frame lies between the
  // two.
  std::vector<Ogre::Vector3> before(players.size());
  std::vector<Ogre::Vector3> after(players.size());
  for (std::size_t i = 0; i < players.size(); ++i)
    before[i] = after[i] = players[i]->get_position();
  Ogre::Vector3 ball_before = ball.get_position();
  Ogre::Vector3 ball_after = ball_before;
  std::vector<std::pair<float, Ogre::Vector3>> by_distance;
  std::vector<Ogre::Vector3> nearest;
  std::vector<Ogre::Vector3> others;
  // The ball as each frame drew it, for the replays.
  struct tDrawnFrame {
    ov::tBallViewState ball;
    std::vector<Ogre::Vector3> others;  // in open play; empty else
  };
  std::deque<tDrawnFrame> drawn;
  const std::size_t replay_frames = static_cast<std::size_t>(REPLAY_SECONDS * options.fps);
  FigureTally replay(options.aspect);
  double since_replay = 0.0;
  double pending = 0.0;
  while (result.ticks < limit && match.get_status().phase != ov::MP_OVER) {
    // Frame time is saved up and spent in whole ticks. With frames of 20 ms and ticks of 30 ms,
    // the first frame runs no tick and is drawn at 0.67 of one; the second has 40 ms, runs one
    // tick and is drawn at 0.33.
    pending += frame;
    while (pending >= static_cast<double>(tick)) {
      pending -= static_cast<double>(tick);
      // The old positions must be set aside before the update overwrites the game's state.
      ball_before = ball_after;
      before = after;
      game->update(tick);
      ++result.ticks;
      // Substitutions change who is on court.
      std::vector<ov::PlayerModel*> now = players_on_court(match);
      if (now != players) {
        players = now;
        // Both ends are set to the current place, so a player who has just come on does not slide
        // in from the spot of whoever held that index before.
        before.assign(players.size(), Ogre::Vector3::ZERO);
        after.assign(players.size(), Ogre::Vector3::ZERO);
        for (std::size_t i = 0; i < players.size(); ++i)
          before[i] = after[i] = players[i]->get_position();
      }
      for (std::size_t i = 0; i < players.size(); ++i) after[i] = players[i]->get_position();
      ball_after = ball.get_position();
      // The ball view takes the new tick before the cameras are updated, as they were started on
      // that view and should follow the ball of this tick.
      ball_view.take_tick(ball);
      manager.update(tick);
      // Leaves only the tick loop: the last frame is still drawn and measured before the outer
      // loop ends.
      if (match.get_status().phase == ov::MP_OVER) break;
    }
    const float alpha = static_cast<float>(pending / static_cast<double>(tick));
    ball_view.set_alpha(alpha);
    manager.interpolate(alpha);
    const ov::tCameraState& shown = scene_camera.interpolate(alpha);

    ov::ICameraController* active = manager.get_active_controller();
    // During a blend the camera being moved to counts as the one steering, so the blend's frames
    // go to its tally.
    ov::ICameraController* steering =
        manager.is_blending() ? manager.get_target_controller() : active;
    auto shows = SHOWS_NONE;
    if (steering && steering == cameras->get_seven_meter_camera())
      shows = SHOWS_SEVEN;
    else if (steering && steering == cameras->get_match_camera())
      shows = SHOWS_BROADCAST;
    // Another camera without a blend is a cut; a blend carries the picture
    // on.
    if (shows != shown_before || (steering != steering_before && !manager.is_blending())) {
      // All three restart, because a tally that was not fed for a while still holds a frame from
      // long before.
      broadcast.begin_segment();
      seven.begin_segment();
      shootout.begin_segment();
    }
    shown_before = shows;
    steering_before = steering;
    // Frames not from the broadcast camera are split by the state of the match, since the same
    // seven-metre camera serves the shootout and throws during play.
    FigureTally& tally = shows == SHOWS_BROADCAST ? broadcast
                         : match.get_status().phase == ov::MP_SHOOTOUT ||
                                 match.get_current_state_id() == ov::MS_7MDECISION
                             ? shootout
                             : seven;
    if (shows != SHOWS_NONE) {
      const Ogre::Vector3 ball_at = ball_before * (1.0f - alpha) + ball_after * alpha;
      by_distance.clear();
      for (std::size_t i = 0; i < players.size(); ++i) {
        const Ogre::Vector3 at = before[i] * (1.0f - alpha) + after[i] * alpha;
        // The middle of the body.
        const Ogre::Vector3 body(at.x, 1.0f, at.z);
        by_distance.emplace_back(body.squaredDistance(ball_at), body);
      }
      // Only the four nearest need sorting, and with fewer players all of them are used. Squared
      // distances give the same order without a root.
      const std::size_t n = std::min<std::size_t>(4, by_distance.size());
      std::partial_sort(by_distance.begin(), by_distance.begin() + static_cast<long>(n),
                        by_distance.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; });
      nearest.clear();
      for (std::size_t i = 0; i < n; ++i) nearest.push_back(by_distance[i].second);
      tally.add_frame(shown, ball_at, nearest, frame);
      if (&tally == &broadcast && match.get_current_state_id() == ov::MS_PLAYING) {
        // This is null when nobody holds the ball or the holder is not a player, and then no one
        // is left out below.
        const ov::PlayerModel* holder =
            dynamic_cast<const ov::PlayerModel*>(ball.get_ball_holder());
        others.clear();
        for (std::size_t i = 0; i < players.size(); ++i) {
          if (players[i] == holder) continue;
          const Ogre::Vector3 at = before[i] * (1.0f - alpha) + after[i] * alpha;
          others.emplace_back(at.x, 1.0f, at.z);
        }
        broadcast.add_open_play(shown, others);
      }
      static const bool trace_box = std::getenv("CAMFIG_TRACE_BOX") != nullptr;
      // Prints on every fifteenth tick to keep the output short.
      if (trace_box && &tally != &broadcast && result.ticks % 15 == 0) {
        std::printf("box tick %llu cam %.1f %.1f %.1f fov %.1f ball %.1f %.1f %.1f near",
                    static_cast<unsigned long long>(result.ticks), shown.position.x,
                    shown.position.y, shown.position.z, shown.fov.valueDegrees(), ball_at.x,
                    ball_at.y, ball_at.z);
        for (const Ogre::Vector3& p : nearest) {
          const tProjection q = project(shown, p, options.aspect);
          std::printf(" (%.1f %.1f: %.2f%s)", p.x, p.z, q.x, q.in_front ? "" : " behind");
        }
        std::printf("\n");
      }
      if (std::getenv("CAMFIG_TRACE")) {
        const tProjection b = project(shown, ball_at, options.aspect);
        // Prints only frames whose ball is outside the central area, by the same 0.8 limit that
        // add_frame uses.
        if (!b.in_front || std::abs(b.x) > 0.8 || std::abs(b.y) > 0.8)
          std::printf(
              "trace tick %llu shows %d ball %.1f %.1f %.1f ndc %.2f %.2f fov %.1f phase %d\n",
              static_cast<unsigned long long>(result.ticks), static_cast<int>(shows), ball_at.x,
              ball_at.y, ball_at.z, b.x, b.y, shown.fov.valueDegrees(),
              static_cast<int>(match.get_status().phase));
      }
    }
    manager.frame_update(static_cast<float>(frame));
    drawn.push_back({ball_view.get_interpolated_state(), {}});
    // The position is replaced by the mix used for the live figures, so live picture and replay
    // are measured against the same path of the ball.
    drawn.back().ball.position = ball_before * (1.0f - alpha) + ball_after * alpha;
    if (match.get_current_state_id() == ov::MS_PLAYING) {
      const ov::PlayerModel* holder = dynamic_cast<const ov::PlayerModel*>(ball.get_ball_holder());
      for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i] == holder) continue;
        const Ogre::Vector3 at = before[i] * (1.0f - alpha) + after[i] * alpha;
        drawn.back().others.emplace_back(at.x, 1.0f, at.z);
      }
    }
    // Keeps the queue at the length of one replay by dropping the oldest frame.
    if (drawn.size() > replay_frames) drawn.pop_front();
    since_replay += frame;
    // The pause menu's replay: the last seconds drawn again, from the
    // oldest, while the match waits.
    if (since_replay >= REPLAY_EVERY && drawn.size() == replay_frames &&
        match.get_current_state_id() == ov::MS_PLAYING) {
      // The time is reset only when a replay really runs, so one that falls due outside play waits
      // until play resumes.
      since_replay = 0.0;
      ++result.replays;
      replay.begin_segment();
      cameras->start_replay_camera(drawn.front().ball);
      for (const tDrawnFrame& at : drawn) {
        cameras->follow_replay(at.ball, static_cast<float>(frame));
        // No ticks run during a replay, so the camera is read at the full step that follow_replay
        // has just made.
        const ov::tCameraState& shown = scene_camera.interpolate(1.0f);
        replay.add_frame(shown, at.ball.position, {}, frame);
        // Frames recorded outside open play have an empty list and are left out, as they are in
        // the live figures.
        if (!at.others.empty()) replay.add_open_play(shown, at.others);
      }
      cameras->end_replay_camera();
      // The live camera comes back from wherever the replay left it, so its next frame must not be
      // compared with the one before the replay.
      broadcast.begin_segment();
      seven.begin_segment();
      shootout.begin_segment();
    }
  }
  result.replay = replay.get_figures();
  result.broadcast = broadcast.get_figures();
  result.seven_metre = seven.get_figures();
  result.shootout = shootout.get_figures();
  // Must be read before the counter is released below.
  result.seven_metre_throws = counting->started;
  result.home_goals = match.get_status().home.goals;
  result.visitor_goals = match.get_status().visitor.goals;
  // Taken down in reverse: the application drops its pointer before the counter goes, and the
  // cameras, which were given the game's script methods, stop before the game is released.
  application.cameras = nullptr;
  counting.reset();
  rig.stop_cameras();
  game = nullptr;
  return result;
}

}  // namespace camfig
