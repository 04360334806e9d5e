// What the match cameras show over a short computer match with the game's
// scripts, measured as tools/camerafigures measures whole matches.

#include "CameraFigures.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include <cmath>

namespace {

TEST(CameraFigures, ProjectionPlacesPointsInThePicture) {
  ov::tCameraState camera;
  camera.move_to_look_at(Ogre::Vector3(0, 0, 10), Ogre::Vector3(0, 0.0001f, 0));
  camera.fov = Ogre::Degree(90.0f);
  const struct {
    Ogre::Vector3 point;
    double x, y;
    bool in_front;
  } cases[] = {
      {{0, 0, 0}, 0.0, 0.0, true},       // the middle
      {{0, 10, 0}, 0.0, 1.0, true},      // the top edge at 90 degrees
      {{-20, 0, 0}, -1.125, 0.0, true},  // beyond the left edge at 16:9
      {{0, 0, 20}, 0.0, 0.0, false},     // behind
  };
  for (const auto& c : cases) {
    const camfig::tProjection p = camfig::project(camera, c.point, 16.0 / 9.0);
    EXPECT_EQ(p.in_front, c.in_front) << c.point;
    if (!c.in_front) continue;
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.point;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.point;
  }
}

TEST(CameraFigures, AStepOrATurnNoCameraMakesIsACutOutsideTheSpeeds) {
  camfig::FigureTally tally(16.0 / 9.0);
  ov::tCameraState s;
  const std::vector<Ogre::Vector3> none;
  // Panning at 30 degrees per second, then a cut, then panning again.
  for (int i = 0; i < 30; ++i) {
    tally.add_frame(s, Ogre::Vector3(0, 0, -10), none, 1.0 / 60.0);
    s.yaw(Ogre::Degree(0.5f), true);
  }
  s.yaw(Ogre::Degree(40.0f), true);
  for (int i = 0; i < 30; ++i) {
    tally.add_frame(s, Ogre::Vector3(0, 0, -10), none, 1.0 / 60.0);
    s.yaw(Ogre::Degree(0.5f), true);
  }
  const camfig::tFigures& f = tally.get_figures();
  EXPECT_EQ(f.frames, 60u);
  EXPECT_EQ(f.cuts, 1u);
  EXPECT_NEAR(f.max_speed, 30.0, 0.05);
  EXPECT_LT(f.max_accel, 1.0);
}

// Three short matches: the figures the broadcast camera must reach over
// whole matches hold over their frames too, but for the ball in the
// picture: over 5,400 frames half a second without the ball is 0.5 %, so a
// short match is held to 99 % and the 99.5 % of whole matches is measured
// over three of them with tools/camerafigures. The framing of the play is
// taken over the three (one match's long stoppage with the players bunched
// moves it by a tenth).
TEST(CameraFigures, TheBroadcastCameraKeepsTheBallAndMovesSmoothlyInAShortMatch) {
  ASSERT_EQ(chdir(vtest::stage_dir().c_str()), 0);
  camfig::tFigures f;
  camfig::tFigures replay;
  int replays = 0;
  for (unsigned seed : {11u, 12u, 13u}) {
    camfig::tMeasureOptions options;
    options.half_time_length = 45;
    options.seed = seed;
    const camfig::tMatchFigures m = camfig::measure_match(options);
    f.add(m.broadcast);
    replay.add(m.replay);
    replays += m.replays;
  }
  // The replay's camera follows the ball as the replay draws it.
  std::printf("replays %d, %llu frames, ball in view %.4f, six players in view %.4f\n", replays,
              static_cast<unsigned long long>(replay.frames), replay.share(replay.ball_inside),
              replay.open_frames > 0 ? static_cast<double>(replay.open_six_players) /
                                           static_cast<double>(replay.open_frames)
                                     : 0.0);
  ASSERT_GE(replays, 6);
  EXPECT_GE(replay.share(replay.ball_inside), 0.99);
  ASSERT_GT(f.frames, 15000u);
  EXPECT_GE(f.share(f.ball_inside), 0.99);
  EXPECT_GE(f.share(f.ball_central), 0.97);
  // The picture shows the holder's team-mates and opponents: six players
  // besides him in open play, and never so wide that the play is lost.
  std::printf(
      "open play %llu frames, six players in view %.4f, p99 turn %.3f zoom %.3f deg/frame\n",
      static_cast<unsigned long long>(f.open_frames),
      static_cast<double>(f.open_six_players) / static_cast<double>(f.open_frames),
      camfig::tFigures::percentile(f.turns, 0.99), camfig::tFigures::percentile(f.zooms, 0.99));
  ASSERT_GT(f.open_frames, 8000u);
  EXPECT_GE(static_cast<double>(f.open_six_players) / static_cast<double>(f.open_frames), 0.95);
  EXPECT_LE(f.share(f.box_wide), 0.05);
  // Turn and zoom per frame (p99): no more than with the four nearest
  // players framed, over these three matches (0.646 and 0.541 degrees; the
  // turn follows the play, not the framing).
  EXPECT_LE(camfig::tFigures::percentile(f.turns, 0.99), 0.65);
  EXPECT_LE(camfig::tFigures::percentile(f.zooms, 0.99), 0.56);
  EXPECT_LE(f.max_speed, 60.0);
  EXPECT_LE(f.max_accel, 180.0);
  EXPECT_LE(f.cuts, 10u);
}

// Two halves of five seconds end without a goal or close to it: a drawn
// match goes to a shoot-out, where nobody but the thrower and the keeper
// stands on the court and the teams wait at their benches. The
// seven-metre camera frames the throw and the players nearest the ball
// there too.
TEST(CameraFigures, TheSevenMetreCameraFramesTheShootOut) {
  ASSERT_EQ(chdir(vtest::stage_dir().c_str()), 0);
  camfig::tMeasureOptions options;
  options.half_time_length = 5;
  options.seed = 1;
  const camfig::tMatchFigures m = camfig::measure_match(options);
  const camfig::tFigures& f = m.shootout;
  ASSERT_GT(f.frames, 1000u) << "the match goes to a shoot-out";
  EXPECT_GE(f.share(f.ball_inside), 0.99);
  EXPECT_GE(f.share(f.ball_central), 0.97);
  EXPECT_GE(f.share(f.box_in_range), 0.90);
  EXPECT_LE(f.max_speed, 60.0);
  EXPECT_LE(f.max_accel, 180.0);
}

}  // namespace
