#include "engine/BasicGame.h"

#include "common/Exceptions.h"
#include "engine/IGameController.h"
#include "engine/Separable.h"
#include "engine/View.h"

#include <qapf/LogStream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ov {

namespace {

// A walk over a copy of one of the game's lists, in the game's buffer for
// it (no allocation once the buffer has grown); the buffer is emptied when
// the walk ends, also by an exception, so that it keeps nothing alive. A
// nested walk while the buffer is busy copies into a list of its own.
template <typename T>
class tWalk {
 public:
  tWalk(helper::tWalkBuffer<T>& buffer, const std::vector<T>& list)
      : owner_(buffer.busy ? nullptr : &buffer), items_(owner_ ? buffer.items : local_) {
    if (owner_) owner_->busy = true;
    items_.assign(list.begin(), list.end());
  }
  tWalk(const tWalk&) = delete;
  tWalk& operator=(const tWalk&) = delete;
  ~tWalk() {
    items_.clear();
    if (owner_) owner_->busy = false;
  }
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }

 private:
  helper::tWalkBuffer<T>* owner_;
  std::vector<T> local_;
  std::vector<T>& items_;
};

// Whether the item is still in the list: a step may take out an item that
// a walk over a copy has yet to visit.
template <typename T, typename U>
bool still_listed(const std::vector<T>& list, const U& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool command_later(const helper::tQueuedCommand& a, const helper::tQueuedCommand& b) {
  if (a.command->tick != b.command->tick) return a.command->tick > b.command->tick;
  return a.order > b.order;
}

}  // namespace

BasicGame::BasicGame() : collision_manager_(std::make_unique<collision::CollisionManager>()) {
  use_view_factory(false);
  schedule_manager_.set_call_dispatcher([this](const helper::ScheduleManager::tCall& call) {
    dispatch_scheduled_call(call.model_id, call.kind, call.data);
  });
}

BasicGame::~BasicGame() {
  // The interpreter ends before any model is released; the collision world
  // goes before the models that own its objects.
  script_binding_.reset();
  command_queue_.clear();
  collision_manager_.reset();
  schedule_manager_.clear();
  record_helper_ = nullptr;
  release_contents();
}

void BasicGame::initialize(const std::map<std::string, std::string>& parameters) {
  qapf::Game::initialize(parameters);
  auto seed = parameters.find("seed");
  if (seed != parameters.end())
    random_.seed(static_cast<unsigned>(std::strtoul(seed->second.c_str(), nullptr, 10)));

  auto working_dir = parameters.find("working_dir");
  auto scripts_folder = parameters.find("scripts_folder");
  if (working_dir != parameters.end() && scripts_folder != parameters.end()) {
    if (script_host_factory_) script_binding_ = script_host_factory_();
    if (script_binding_)
      script_binding_->setup(working_dir->second, scripts_folder->second);
    else
      ov::g_log << "No script interpreter is available, so none is initialised."
                << qapf::logging::warn;
  } else {
    ov::g_log << "Parameters scripts_folder or/and working_dir arent set, so no intepreter is "
                 "initialised."
              << qapf::logging::warn;
  }

  record_helper_ = create_model<RecordHelper>();
}

int BasicGame::to_ticks(float seconds) const {
  const float ticks = std::ceil(seconds / seconds_per_tick_);
  // Out-of-range values (a damaged delay) are clamped, not undefined.
  if (std::isnan(ticks)) return 0;
  if (ticks >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (ticks <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(ticks);
}

void BasicGame::update(float dt) {
  ++tick_;
  if (record_helper_) record_helper_->update(dt);

  // Walk copies: a step may add or remove models, views or controllers;
  // one taken out is not visited any more, one added waits for the next tick.
  for (qapf::GenericView* view : tWalk<qapf::GenericView*>(view_walk_, get_views()))
    if (still_listed(get_views(), view))
      if (View* v = dynamic_cast<View*>(view)) v->pre_update(dt);

  // The walk's copy is the list the casts were found for: by position.
  refresh_model_casts();
  {
    std::size_t i = 0;
    for (const auto& model : tWalk<qapf::SmartPtr<qapf::GenericModel>>(model_walk_, get_models())) {
      Model* m = tick_models_[i++];
      if (m && !model->is_detached()) m->begin_tick();
    }
  }

  separate_players();
  collision_manager_->update(dt);

  // Dispatched through this class's raise_command: a due command is not
  // raised anew (a recording game would record it again).
  while (!command_queue_.empty() && command_queue_.front().command->tick <= tick_) {
    std::pop_heap(command_queue_.begin(), command_queue_.end(), command_later);
    qapf::SmartPtr<GameCommand> command = std::move(command_queue_.back().command);
    command_queue_.pop_back();
    BasicGame::raise_command(command, false);
  }

  update_controllers(dt);
  // The record helper is one of the models, but its claim time counts once
  // per tick, in the tick's first step: the models' walk leaves it alone.
  const float claim_time = record_helper_ ? record_helper_->hold_time : 0.0f;
  qapf::Game::update(dt);
  if (record_helper_) record_helper_->hold_time = claim_time;
  keep_bodies_apart();
  schedule_manager_.update(dt);

  for (qapf::GenericView* view : tWalk<qapf::GenericView*>(view_walk_, get_views()))
    if (still_listed(get_views(), view))
      if (View* v = dynamic_cast<View*>(view)) v->post_update(dt);
}

void BasicGame::refresh_model_casts() {
  const auto& models = get_models();
  bool same = models.size() == cast_models_.size();
  for (std::size_t i = 0; same && i < models.size(); ++i)
    same = models[i].get() == cast_models_[i].first &&
           models[i]->get_instance_id() == cast_models_[i].second;
  if (same) return;
  cast_models_.clear();
  tick_models_.clear();
  separables_.clear();
  for (const auto& model : models) {
    cast_models_.emplace_back(model.get(), model->get_instance_id());
    tick_models_.push_back(dynamic_cast<Model*>(model.get()));
    separables_.push_back(dynamic_cast<Separable*>(model.get()));
  }
}

void BasicGame::separate_players() {
  // The game's bodies in model order, with where they stand: only the two
  // bodies of a pair move, so each keeps its place here between pairs.
  refresh_model_casts();
  std::vector<Separable*>& bodies = separation_walk_;
  std::vector<Ogre::Vector3>& at = separation_at_;
  bodies.clear();
  at.clear();
  bodies.reserve(20);
  at.reserve(20);
  for (Separable* body : separables_)
    if (body && body->is_in_separation()) {
      bodies.push_back(body);
      at.push_back(body->get_separation_position());
    }

  const std::size_t count = bodies.size();
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t j = 0; j < count; ++j) {
      if (i == j) continue;
      // A metre or more apart along one axis is a metre or more apart (a
      // position that is not a number goes on to the distance below).
      if (std::abs(at[i].x - at[j].x) >= 1.0f || std::abs(at[i].z - at[j].z) >= 1.0f ||
          std::abs(at[i].y - at[j].y) >= 1.0f)
        continue;
      const Ogre::Vector3 d = at[i] - at[j];
      const float distance = std::max(d.length(), 0.1f);
      if (distance >= 1.0f) continue;
      const float c = 1.0f - distance;
      Separable* a = bodies[i];
      Separable* b = bodies[j];
      if (!a->is_separation_fixed()) {
        a->set_separation_position(at[i] + 0.5f * c * d);
        at[i] = a->get_separation_position();
      }
      if (!b->is_separation_fixed()) {
        b->set_separation_position(at[j] - 0.5f * c * d);
        at[j] = b->get_separation_position();
      }
      a->on_separation_contact(b);
      b->on_separation_contact(a);
    }
}

void BasicGame::keep_bodies_apart() {
  // The models' update may have added or removed models.
  refresh_model_casts();
  body_contact_.resolve(separables_);
}

bool BasicGame::raise_command(qapf::SmartPtr<GameCommand>& command, bool resolve_model) {
  if (!command) {
    ov::g_log << "A null game command was raised and dropped" << qapf::logging::warn;
    return false;
  }
  if (!command->model || resolve_model) {
    // The model pointer is only compared, never followed, before the look-up.
    const int id =
        command->model && resolve_model ? command->model->get_instance_id() : command->model_id;
    command->model = dynamic_cast<Model*>(get_model(id));
    if (command->model) command->model_id = command->model->get_instance_id();
  }
  // The target must still be this game's model with that id.
  if (!command->model || get_model(command->model_id) != command->model) {
    ov::g_log << "A game command for model " << command->model_id << " at tick " << command->tick
              << " was dropped: the model is not in the game" << qapf::logging::warn;
    command->model = nullptr;
    return false;
  }
  if (command->tick == tick_) {
    command->execute(command->model);
    return true;
  }
  if (command->tick > tick_) {
    push_command(command);
    return true;
  }
  raise_internal_error(__LINE__, __FILE__,
                       "A game command was raised that shall execute in the past!",
                       "Commando-System");
}

void BasicGame::push_command(qapf::SmartPtr<GameCommand> command) {
  command_queue_.push_back({std::move(command), next_command_order_++});
  std::push_heap(command_queue_.begin(), command_queue_.end(), command_later);
}

std::vector<helper::tQueuedCommand> BasicGame::take_command_queue() {
  std::vector<helper::tQueuedCommand> taken;
  taken.swap(command_queue_);
  return taken;
}

void BasicGame::put_back_command_queue(std::vector<helper::tQueuedCommand> queue) {
  command_queue_ = std::move(queue);
  std::make_heap(command_queue_.begin(), command_queue_.end(), command_later);
}

void BasicGame::dispatch_scheduled_call(std::int32_t model_id, std::int32_t kind,
                                        const std::string& data) {
  if (Model* model = dynamic_cast<Model*>(get_model(model_id)))
    model->on_scheduled_call(kind, data);
  else
    ov::g_log << "A scheduled call for model " << model_id
              << " was dropped: the model is not in the game" << qapf::logging::warn;
}

helper::ScheduleManager::tEntry& BasicGame::schedule_call(float delay, Model& model,
                                                          std::int32_t kind, std::string data) {
  const std::int32_t id = model.get_instance_id();
  return schedule_manager_.schedule_call(delay, id, kind, data);
}

void BasicGame::update_controllers(float dt) {
  for (const auto& controller :
       tWalk<qapf::SmartPtr<qapf::GenericController>>(controller_walk_, get_controllers())) {
    if (!still_listed(get_controllers(), controller)) continue;
    IGameController* game_controller = dynamic_cast<IGameController*>(controller.get());
    if (!game_controller)
      raise_internal_error(
          __LINE__, __FILE__,
          "A Controller couldnt be cast to IGameController, forgot virtual Dtor somewhere?",
          "update_controllers");
    game_controller->update(dt);
  }
}

void BasicGame::register_collidables() {
  for (const auto& model : get_models())
    if (collision::Collidable* collidable = dynamic_cast<collision::Collidable*>(model.get()))
      collision_manager_->add_object(collidable);
}

void BasicGame::get_debug_text(std::ostream& out) {
  char line[128];
  std::snprintf(line, sizeof(line), "Current tick: % 5d (% 8.3f sec) ", static_cast<int>(tick_),
                static_cast<double>(static_cast<float>(tick_) * seconds_per_tick_));
  out << line;
  std::snprintf(line, sizeof(line), "Command Queue length: % 3d ",
                static_cast<int>(command_queue_.size()));
  out << line << "\n";
  for (const auto& model : get_models())
    if (Model* m = dynamic_cast<Model*>(model.get())) {
      m->write_debug_text(out);
      out << "\n";
    }
}

}  // namespace ov
