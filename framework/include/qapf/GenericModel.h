#pragma once
// Models: know their environment, their views (not held, in registration
// order) and their controllers (held, in the order added).
#include <vector>

#include "qapf/EnvironmentHolder.h"
#include "qapf/Notification.h"
#include "qapf/RefCounted.h"
#include "qapf/SmartPtr.h"
#include "qapf/WalkCursors.h"

namespace qapf {

struct tArchive;
class Game;
class GameModel;
class GenericView;
class GenericController;

class GenericModel : public GenericEnvironmentHolder, public virtual RefCounted {
  QAPF_TYPE_RECORD(GenericModel, GenericEnvironmentHolder)
 public:
  explicit GenericModel(Environment* environment);
  ~GenericModel() override;

  virtual void serialize(tArchive&) {}
  virtual void deserialize(tArchive&) {}
  // This model as a game model; null for others. The game's step asks every
  // model every tick, where a dynamic_cast costs more than the model's update.
  virtual GameModel* as_game_model() { return nullptr; }

  void add_view(GenericView* view);
  void remove_view(GenericView* view);
  // Hands the record to every view in registration order; the record stays
  // the caller's. A view removed during the walk is not called after its
  // removal and skips no other; views added during the walk are called too.
  void notify_views(tNotifyViewParameter* parameter);

  void add_controller(SmartPtr<GenericController> controller, bool quiet);
  void remove_controller(SmartPtr<GenericController> controller, bool quiet);
  // Room for that many controllers, so that adding them later allocates
  // nothing.
  void reserve_controllers(std::size_t count);

  // Leaves the environment at once; the model lives on while someone holds it.
  void detach();
  bool is_detached() const { return detached_; }

  int get_instance_id() const { return instance_id_; }
  void set_instance_id(int id) { instance_id_ = id; }
  // Model class id of the dynamic type from the class registry (0 unknown).
  int get_class_id() const;

  const std::vector<GenericView*>& get_views() const { return views_; }
  const std::vector<SmartPtr<GenericController>>& get_controllers() const { return controllers_; }

 private:
  bool detached_ = false;
  std::vector<GenericView*> views_;
  WalkCursors view_walks_;  // walks of views_ under way
  std::vector<SmartPtr<GenericController>> controllers_;
  int instance_id_ = -1;
};

// A model whose environment is of class G.
template <class G>
class SpecializedModel : public GenericModel {
  QAPF_TYPE_RECORD(SpecializedModel, GenericModel)
 public:
  using environment_type = G;
  explicit SpecializedModel(Environment* environment) : GenericModel(environment) {}
  G* get_specialized_environment() const { return dynamic_cast<G*>(get_environment()); }
};

// A model of a game: updated once per fixed step.
class GameModel : public SpecializedModel<Game> {
  QAPF_TYPE_RECORD(GameModel, SpecializedModel<Game>)
 public:
  explicit GameModel(Environment* environment) : SpecializedModel<Game>(environment) {}
  GameModel* as_game_model() override { return this; }
  virtual void update(float /*dt*/) {}
};

}  // namespace qapf
