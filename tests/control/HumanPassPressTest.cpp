// A human's presses of the pass key over many catches of a match: with a
// team-mate inside 90 degrees of the aim every press passes; without one
// the ball stays and the log says why.

#include "HumanKeys.h"
#include "HumanMatch.h"
#include "LogCapture.h"

#include "action/Pass.h"
#include "ball/BallModel.h"
#include "movement/Heading.h"
#include "player/Action.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vtest::HumanMatch;
using namespace vtest::keys;

bool passing(const ov::PlayerModel& p) {
  return p.get_current_action_id() == ov::action::AT_PASS ||
         p.get_next_action_id() == ov::action::AT_PASS;
}

// Ticks until the human's player holds the ball in open play; null when the
// match does not bring it to him in a minute.
ov::PlayerModel* until_the_human_holds_the_ball(HumanMatch& m) {
  for (int i = 0; i < 60 * 60; ++i) {
    ov::PlayerModel* p = m.steered();
    if (p && p->holds_ball() && m.match().get_current_state_id() == ov::MS_PLAYING) return p;
    m.tick();
  }
  return nullptr;
}

// The human's team-mate reaching for the ball, or null.
ov::PlayerModel* catcher(HumanMatch& m) {
  for (ov::PlayerModel* p : m.home().get_field_players())
    if (p->get_current_action_id() == ov::action::AT_CATCH && !p->holds_ball()) return p;
  return nullptr;
}

TEST(TeamPasses, EveryPressWithATeamMateInsideTheConePasses) {
  int with_mate = 0, without_mate = 0;
  std::vector<std::string> failed;
  for (const unsigned seed : {3u, 5489u, 11u, 27u}) {
    HumanMatch m(seed, true);
    ASSERT_TRUE(m.until_playing());
    for (int press = 0; press < 12; ++press) {
      ov::PlayerModel* giver = until_the_human_holds_the_ball(m);
      if (!giver) {
        // The computer keeps the ball from him: hand it over.
        giver = m.steered();
        ASSERT_NE(giver, nullptr);
        m.match().get_ball()->set_ball_holder(giver);
        m.tick();
        giver = m.steered();
      }
      // At the catch or up to a second after it.
      m.tick(press % 6 * 10);
      if (!giver->holds_ball() || m.steered() != giver ||
          m.match().get_current_state_id() != ov::MS_PLAYING)
        continue;
      const Ogre::Vector2 facing =
          ov::movement::direction_of_degrees(giver->get_motion().get_heading_angle());
      const Ogre::Vector3 aim(facing.x, 0.0f, facing.y);
      const bool mate =
          ov::TeamController::choose_in_cones(m.home().get_field_players(), giver,
                                              giver->get_position(), aim, false) != nullptr;
      vtest::LogCapture log;
      m.tap(KEY_PASS);
      bool passed = false;
      for (int i = 0; i < 90 && !passed; ++i) {
        m.tick();
        passed = passing(*giver) || !giver->holds_ball();
      }
      const std::string what = "seed " + std::to_string(seed) + " press " + std::to_string(press);
      if (mate) {
        ++with_mate;
        if (!passed) failed.push_back(what);
      } else {
        ++without_mate;
        EXPECT_TRUE(log.contains("Kein Pass receiver") || passed) << what;
      }
      m.tick(60);
    }
  }
  // The presses met team-mates in the cone often enough to count.
  EXPECT_GE(with_mate, 24);
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << with_mate
                              << " presses with a team-mate in the cone passed nothing, e.g. "
                              << failed.front();
  RecordProperty("with_mate", with_mate);
  RecordProperty("without_mate", without_mate);
}

// A press of the pass key while the human's own pass is still on its way
// to a team-mate is the next pass: once the team-mate has the ball (and the
// human with him) it passes on, or the log says that nobody stands in the
// cone. No press goes unanswered.
TEST(TeamPasses, APressWhileThePassFliesIsTheNextPass) {
  int presses = 0;
  std::vector<std::string> lost;
  for (const unsigned seed : {3u, 5489u, 11u, 27u}) {
    HumanMatch m(seed, true);
    ASSERT_TRUE(m.until_playing());
    for (int attempt = 0; attempt < 6; ++attempt) {
      ov::PlayerModel* giver = until_the_human_holds_the_ball(m);
      if (!giver) break;
      m.tap(KEY_PASS);
      ov::PlayerModel* next = nullptr;
      for (int i = 0; i < 60 && !next; ++i) {
        m.tick();
        next = catcher(m);
      }
      if (!next || m.match().get_current_state_id() != ov::MS_PLAYING) continue;
      ++presses;
      vtest::LogCapture log;
      m.tap(KEY_PASS);
      bool answered = false;
      for (int i = 0; i < 120 && !answered; ++i) {
        m.tick();
        answered = passing(*next) || log.contains("Kein Pass receiver");
      }
      if (!answered)
        lost.push_back("seed " + std::to_string(seed) + " attempt " + std::to_string(attempt));
      m.tick(60);
    }
  }
  EXPECT_GE(presses, 8);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << presses
                            << " presses while the pass flew were lost, e.g. " << lost.front();
}

// The aim of an arrow held while passing is the arrow as the camera shows
// it: at any yaw of the view, left aims to the picture's left.
TEST(TeamPasses, TheAimFollowsTheArrowAsTheCameraShowsIt) {
  for (const float yaw : {0.0f, 90.0f, 200.0f}) {
    SCOPED_TRACE(yaw);
    HumanMatch m(3, true);
    ASSERT_TRUE(m.until_playing());
    m.view.set_yaw(Ogre::Degree(yaw));
    ov::PlayerModel* p = m.steered();
    ASSERT_NE(p, nullptr);
    m.match().get_ball()->set_ball_holder(p);
    m.tick();
    m.press(KEY_LEFT);
    m.press(KEY_PASS);
    m.tick();
    Ogre::Vector2 aim = m.human().get_aim();
    m.release(KEY_PASS);
    m.release(KEY_LEFT);
    ASSERT_GT(aim.length(), 0.0f);
    aim.normalise();
    const Ogre::Vector2 left = -m.view.get_right();
    EXPECT_GT(aim.dotProduct(left), 0.95f) << aim << " " << left;
  }
}

}  // namespace
