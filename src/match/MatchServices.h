#pragma once
// The services of one match or shoot-out, with a stand-in for every one the
// set-up leaves out (see tMatchServices).

#include "match/MatchAgents.h"
#include "match/MatchControllers.h"
#include "match/MatchSetup.h"
#include "match/SevenMeterMotion.h"

#include <memory>

namespace ov {

class MatchServices {
 public:
  explicit MatchServices(const tMatchServices& given = tMatchServices());
  MatchServices(const MatchServices&) = delete;
  MatchServices& operator=(const MatchServices&) = delete;

  const tMatchServices& given() const { return given_; }
  IMatchAgents& agents() { return *agents_; }
  IMatchControllerFactory& controllers() { return *controllers_; }
  ISevenMeterMotion& motion() { return *motion_; }
  IMatchApplication* application() const { return given_.application; }

 private:
  tMatchServices given_;
  std::unique_ptr<StandInMatchAgents> own_agents_;
  std::unique_ptr<StandInControllerFactory> own_controllers_;
  std::unique_ptr<StandInSevenMeterMotion> own_motion_;
  IMatchAgents* agents_;
  IMatchControllerFactory* controllers_;
  ISevenMeterMotion* motion_;
};

}  // namespace ov
