#pragma once
// Shared pieces of the simulation tests: the ball scene, a log capture and
// a recorder of ball events.

#include "BallScene.h"
#include "LogCapture.h"
#include "match/BallCollector.h"
#include "match/BallModel.h"
#include "match/BasicGame.h"
#include "match/Field.h"

#include "protofileformats.pb.h"

#include <qapf/LogStream.h>

#include <string>
#include <vector>

namespace vtest {

using scene::BallGame;
using scene::FakeMatch;
using scene::FakePlayer;
using scene::FakeTeam;
using scene::throw_ball;

struct tHeard {
  std::int32_t event;
  ov::BallCollector* collector;
};

class RecordingListener : public ov::BallListener {
 public:
  void on_goal(ov::BallModel*, ov::Goal* goal) override { goals.push_back(goal); }
  void on_ball_event(std::int32_t event, ov::BallCollector* collector) override {
    events.push_back({event, collector});
  }
  int count(std::int32_t event) const {
    int n = 0;
    for (const tHeard& h : events) n += h.event == event ? 1 : 0;
    return n;
  }
  std::vector<ov::Goal*> goals;
  std::vector<tHeard> events;
};

}  // namespace vtest
