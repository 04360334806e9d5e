#pragma once
// Turns the tactical data into meta-roles and situations, tests every
// situation on a tick without a running move, picks one valid situation
// and one of its moves by chance, and runs that move until it ends.

#include "ai/Situation.h"
#include "ai/TacticalMove.h"

#include <memory>
#include <string>
#include <vector>

#include "protofileformats.pb.h"

namespace qapf {
class Environment;
class RandomNumberGenerator;
struct tArchive;
}  // namespace qapf

namespace ov {
namespace bind {
class BindingManager;
}

namespace ai {

class SituationInterpreter {
 public:
  enum eState : int { IS_IDLE = 0, IS_RUNNING = 1 };

  // `court` gives the zones and is the match the bindings read; `team` is
  // the team it works for. Draws come from the game's generator.
  SituationInterpreter(qapf::RandomNumberGenerator& random, const bind::BindingManager& catalogue,
                       bind::ITacticalMatch& match, bind::ITacticalTeam& team);
  ~SituationInterpreter();

  // Builds from checked data (see load_situations); a bound role naming no
  // meta-role raises InvalidStateException.
  void build(const proto::nDataModel& data);
  // Runs the move, or tests the situations and may start one. The context
  // is cleared before and after.
  void tick(float dt);
  // Cancels a running move and unbinds its roles.
  void cancel();

  void update_roles(bind::Context& context);
  void unbind_all();
  void choose_move(std::vector<nSituation*>& valid);
  void select_move(TacticalMove& move);
  // Starts the move at once when its situation holds on the court as it is
  // (roles bound to the nearest candidates). Else the situation is checked
  // again with its reasons logged after `heading`, nothing starts and the
  // result is false.
  bool start_move(TacticalMove& move, const std::string& heading);

  eState get_state() const { return state_; }
  TacticalMove* get_running_move() const { return running_; }
  const std::vector<std::unique_ptr<nSituation>>& get_situations() const { return situations_; }
  void set_manual(bool on) { manual_ = on; }
  void set_verbose(bool on) { verbose_ = on; }
  // Snapshots: the state and, for a running move, its situation and move,
  // the players bound to the situation's roles and the move's state. An
  // idle interpreter keeps nothing from one tick to the next.
  void write_replay_state(qapf::tArchive& archive) const;
  void read_replay_state(qapf::tArchive& archive, qapf::Environment* game);

 private:
  void begin_context();

  bool manual_ = false;
  bool verbose_ = false;
  eState state_ = IS_IDLE;
  TacticalMove* running_ = nullptr;
  qapf::RandomNumberGenerator& random_;
  const bind::BindingManager& catalogue_;
  bind::ITacticalMatch& match_;
  bind::ITacticalTeam& team_;
  proto::nDataModel data_;
  std::vector<std::unique_ptr<nRole>> meta_roles_;
  std::vector<std::unique_ptr<nSituation>> situations_;
  // The situations that hold at a hand-over; keeps its room.
  std::vector<nSituation*> valid_;
};

}  // namespace ai
}  // namespace ov
