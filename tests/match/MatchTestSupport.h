#pragma once
// Shared pieces of the simulation tests: the ball scene, a log capture, a
// recorder of ball events and a view that hears the ball's notifications.

#include "BallScene.h"
#include "LogCapture.h"
#include "ball/BallCollector.h"
#include "ball/BallModel.h"
#include "engine/BasicGame.h"
#include "engine/Field.h"
#include "engine/SoundGroupNotify.h"
#include "engine/View.h"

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

// Hears the ball's view notifications: sounds and holder changes.
class BallEar : public ov::View {
 public:
  explicit BallEar(qapf::SmartPtr<qapf::GenericModel> model) : View(std::move(model)) {}
  void notify(qapf::tNotifyViewParameter* p) override {
    if (auto* sound = dynamic_cast<ov::tSoundGroupNotifyParameter*>(p))
      sounds.push_back(sound->sound_group);
    if (auto* ball = dynamic_cast<ov::tNotifyBallParameter*>(p)) kinds.push_back(ball->kind);
  }
  void hide() override {}
  void show() override {}
  std::vector<int> sounds;
  std::vector<int> kinds;
};

// Gives the ball (and only the ball) a BallEar.
class EarSpace : public qapf::Environment::ViewSpace {
 public:
  qapf::SmartPtr<qapf::GenericView> create_view(qapf::SmartPtr<qapf::GenericModel> model) override {
    if (!dynamic_cast<ov::BallModel*>(model.get())) return nullptr;
    ear = new BallEar(model);
    return qapf::SmartPtr<qapf::GenericView>(ear);
  }
  BallEar* ear = nullptr;
};

}  // namespace vtest
