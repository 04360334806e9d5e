// The sandboxes that run a small game of their own: the sound test, the
// stadium demo, the collision test, the AI goal test, the tactical moves,
// the pad players and the player on the court.

#include "sandboxes/GameSandboxes.h"

#include "ai/SituationInterpreter.h"
#include "ai/TacticalMove.h"
#include "ball/BallModel.h"
#include "camera/CameraManager.h"
#include "camera/InputCameraControllers.h"
#include "control/HumanControlServices.h"
#include "control/HumanPlayerControllers.h"
#include "data/TeamDatabase.h"
#include "data/TeamEntry.h"
#include "devices/DeviceMap.h"
#include "game/DeveloperGames.h"
#include "game/SandboxGame.h"
#include "game/TacticalMoveLoader.h"
#include "match/MatchControllers.h"
#include "match/MatchSetup.h"
#include "movement/MovementParametrics.h"
#include "player/PlayerModel.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DRenderer.h"
#include "scripting/PythonScriptHost.h"
#include "sound/SoundManager.h"

#include <qInput/Gamepad.h>
#include <qInput/GamepadProxy.h>
#include <qInput/InputManager.h>
#include <qInput/Keyboard.h>
#include <qapf/LogStream.h>

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace ov::sb {

namespace {

// A released key's fixed keys.
tFixedKeys released_keys(const qInput::tKeyEvent& event) {
  // The entry is set for the key the event is about, although it went up; callers act on a true
  // entry.
  return unmapped(device_event(event, false)).fixed;
}

// The camera's state looks from eye at target; a cut on the first call.
void look_from(Ogre3DCamera* camera, const Ogre::Vector3& eye, const Ogre::Vector3& target,
               float fov_degrees, bool cut) {
  if (!camera) return;
  // Starts from the current state, so settings other than the field of view and the placement
  // carry over.
  tCameraState state = camera->get_current_state();
  // Callers give degrees: 45 becomes about 0.785 radians.
  state.set_fov(Ogre::Radian(Ogre::Degree(fov_degrees)));
  state.move_to_look_at(eye, target);
  if (cut)
    camera->cut_to_state(state);
  else
    camera->set_state(state);
}

// Takes at most four axes and as many buttons as tPadState holds. What the pad lacks keeps its
// default, so a pad with two axes leaves axes[2] and axes[3] untouched, and a null pad gives a
// default state.
tPadState read_pad(const qInput::Gamepad* pad) {
  tPadState state;
  if (!pad) return state;
  for (int a = 0; a < 4 && a < pad->get_axis_count(); ++a)
    state.axes[static_cast<std::size_t>(a)] = pad->get_axis_value_with_dead_zone(a);
  for (int b = 0; b < static_cast<int>(state.buttons.size()) && b < pad->get_button_count(); ++b)
    state.buttons[static_cast<std::size_t>(b)] = pad->is_button_held(b);
  return state;
}

// A null or unknown code falls back to the first team of the database. The result is null without
// a database, without teams, or when the chosen team has no players; no further team is tried
// then.
const db::PlayerEntry* first_player(const db::TeamDatabase* teams, const char* code) {
  if (!teams) return nullptr;
  const db::TeamEntry* team = code ? teams->get_team(code) : nullptr;
  if (!team && !teams->get_teams().empty()) team = teams->get_teams().front();
  return team && !team->get_players().empty() ? team->get_players().front() : nullptr;
}

// --- sound test ---------------------------------------------------------------------

class SoundTestState : public DeveloperState {
 public:
  // The menu background behind nothing else.
  explicit SoundTestState(const tDeveloperServices& s)
      : DeveloperState("SoundTestState", s, false, false) {
    set_info_text_flag(true);
  }
  // Acts when a key goes up, so holding it down does not repeat the sound. Escape is tested first
  // and ends the program from here.
  void key_released(const qInput::tKeyEvent& event) override {
    DeveloperState::key_released(event);
    const tFixedKeys keys = released_keys(event);
    if (keys[FK_ESCAPE]) {
      quit();
    } else if (keys[FK_SANDBOX_SOUND]) {
      if (Sound* sound = get_services().sound)
        sound->play_sound_group(24, Ogre::Vector3::ZERO, 10.0f, 1.0f);
      // Counts and logs the request even when the services hold no sound, so the log shows that
      // the key arrived.
      ++plays_;
      g_log << "SoundTestState: sound group 24 (" << plays_ << ")" << qapf::logging::info;
    }
  }

 private:
  int plays_ = 0;
};

// --- the stadium demo ---------------------------------------------------------------

class MarlexState : public DeveloperState {
 public:
  explicit MarlexState(const tDeveloperServices& s) : DeveloperState("Marlex", s, false, false) {}
  void on_activate() override {
    DeveloperState::on_activate();
    // No parameters: no interpreter, the generator keeps its seed; never ticked.
    start_own_game(qapf::SmartPtr<BasicGame>(new MarlexSandbox()), {}, false);
    // One cut is enough, since this state does not move the camera afterwards.
    look_from(camera(), Ogre::Vector3(-26.0f, 14.0f, 24.0f), Ogre::Vector3(0.0f, 0.0f, 2.0f), 45.0f,
              true);
  }
};

// --- collision test -----------------------------------------------------------------

class CollisionTestState : public DeveloperState {
 public:
  explicit CollisionTestState(const tDeveloperServices& s)
      : DeveloperState("CollisionTest", s, false, false) {}
  // Takes the camera controller down before the base destructor stops the game, for a state
  // destroyed while active.
  ~CollisionTestState() override { drop_camera(); }

  void on_activate() override {
    DeveloperState::on_activate();
    Ogre3DCamera* cam = camera();
    // The game asks for the camera's axes through this callback instead of knowing the camera.
    // Right is the world X axis turned by the camera's orientation; with no camera both vectors
    // stay as the caller passed them.
    qapf::SmartPtr<CollisionSandbox> game(
        new CollisionSandbox([cam](Ogre::Vector3& right, Ogre::Vector3& up) {
          if (!cam) return;
          right = cam->get_orientation() * Ogre::Vector3::UNIT_X;
          up = cam->get_up_vector();
        }));
    controller_game_ = game.get();
    start_own_game(qapf::SmartPtr<BasicGame>(game.get()), game_parameters(), true);
    // Without a camera neither manager nor controller is made, and the frame methods below skip
    // them.
    if (cam) {
      cameras_ = std::make_unique<CameraManager>(nullptr, cam, input());
      free_ = std::make_unique<FreeCameraController>(cam, input());
      cameras_->set_active_controller(free_.get(), 0.0f);
    }
  }
  void on_deactivate() override {
    drop_camera();
    // Cleared before the base stops the game, so that steer_ball cannot reach a game that is gone.
    controller_game_ = nullptr;
    DeveloperState::on_deactivate();
  }
  // The camera manager is driven from three places: here with the tick's step, in render with the
  // interpolation factor, and in on_frame_end with the frame's seconds.
  void update(float dt) override {
    AppGuiBaseState::update(dt);
    if (cameras_) cameras_->update(dt);
  }
  void render(float interpolation) override {
    if (cameras_) cameras_->interpolate(interpolation);
  }
  void on_frame_end(float seconds) override {
    if (cameras_) cameras_->frame_update(seconds);
  }
  void key_pressed(const qInput::tKeyEvent& event) override {
    DeveloperState::key_pressed(event);
    steer_ball(unmapped(device_event(event, true)).fixed, true);
  }
  void key_released(const qInput::tKeyEvent& event) override {
    DeveloperState::key_released(event);
    steer_ball(unmapped(device_event(event, false)).fixed, false);
  }

 private:
  // The arrows and Space steer the ball; R, released, puts it back.
  void steer_ball(const tFixedKeys& keys, bool pressed) {
    // Null outside an activation, when key events have no ball to steer.
    BallController* ball = controller_game_ ? controller_game_->get_ball_controller() : nullptr;
    if (!ball) return;
    // Only the release resets, so holding the key does not put the ball back again and again.
    if (!pressed && keys[FK_RESET]) ball->reset_ball();
    // Pairs each fixed key with the ball's key. A press sets the ball key's state to true and the
    // release to false, so the ball is steered for as long as the key is down.
    const std::pair<eFixedKey, eBallKey> ball_keys[] = {{FK_BALL_UP, BK_UP},
                                                        {FK_BALL_DOWN, BK_DOWN},
                                                        {FK_BALL_LEFT, BK_LEFT},
                                                        {FK_BALL_RIGHT, BK_RIGHT},
                                                        {FK_BALL_LIFT, BK_SPACE}};
    for (const auto& [fixed, key] : ball_keys)
      if (keys[fixed]) ball->set_key_state(key, pressed);
  }

  // The manager holds a plain pointer to the controller, so it is told to let go before the
  // controller is destroyed. A second call, from the destructor after on_deactivate, finds both
  // pointers empty and does nothing.
  void drop_camera() {
    if (cameras_) cameras_->set_active_controller(nullptr, 0.0f);
    free_.reset();
    cameras_.reset();
  }
  // Does not own the game; the base's game_ keeps it alive, and on_deactivate clears this pointer
  // first.
  CollisionSandbox* controller_game_ = nullptr;
  std::unique_ptr<CameraManager> cameras_;
  std::unique_ptr<FreeCameraController> free_;
};

// --- the AI goal test ---------------------------------------------------------------

class GoalAITestState : public DeveloperState {
 public:
  explicit GoalAITestState(const tDeveloperServices& s) : DeveloperState("aitest", s, true) {}
  void on_activate() override {
    DeveloperState::on_activate();
    qapf::SmartPtr<AITestGame> game(new AITestGame());
    // Set before start_own_game, because the game is initialised inside that call. It is null when
    // the services offer no database.
    game->team_database = team_database();
    start_own_game(qapf::SmartPtr<BasicGame>(game.get()), game_parameters(), true);
    look_from(camera(), Ogre::Vector3(0.0f, 9.0f, 14.0f), Ogre::Vector3::ZERO, 50.0f, true);
  }
};

// --- tactical moves -----------------------------------------------------------------

class TacticalMoveSandbox : public DeveloperState {
 public:
  explicit TacticalMoveSandbox(const tDeveloperServices& s)
      : DeveloperState("tacticalmovesb", s, true) {}

  void on_activate() override {
    DeveloperState::on_activate();
    // Works on a copy, so whatever the sandbox's game does with the set-up leaves the
    // application's own untouched. Without one a default set-up is used.
    tMatchSetup setup = services_.match_setup ? *services_.match_setup : tMatchSetup();
    qapf::SmartPtr<SandboxGame> game = make_tactical_game(setup);
    // The input manager and the script host factory have to be in place before start_own_game
    // initialises the game.
    game->input_manager = input();
    game->set_script_host_factory(bind::python_script_host_factory());
    start_own_game(qapf::SmartPtr<BasicGame>(game.get()), game_parameters(), true);
    // The loader works on the game by reference, so it is made after the game has started and
    // dropped in on_deactivate before the base stops it.
    loader_ = std::make_unique<TacticalMoveLoader>(*game);
    moves_ = loader_->get_moves();
    build_move_windows();
    g_log << "tacticalmovesb: " << moves_.size() << " moves in " << get_windows().size()
          << " windows" << qapf::logging::info;
    look_from(camera(), Ogre::Vector3(0.0f, 10.0f, 20.0f), Ogre::Vector3(0.0f, 1.0f, -20.0f), 45.0f,
              true);
  }
  // The loader and the list of moves go while the game still exists. The windows, whose buttons
  // hold pointers to the moves, are cleared by the base call that follows.
  void on_deactivate() override {
    loader_.reset();
    moves_.clear();
    DeveloperState::on_deactivate();
  }
  void update(float dt) override {
    AppGuiBaseState::update(dt);
    // Sets the same view on every update, without a cut, so a camera moved by something else
    // returns to it.
    look_from(camera(), Ogre::Vector3(0.0f, 10.0f, 20.0f), Ogre::Vector3(0.0f, 1.0f, -20.0f), 45.0f,
              false);
  }
  // The pointer shows exactly while the panel does.
  void on_tweak_ui_toggled(bool visible) override { show_pointer(visible); }
  // A refused situation stops the sandbox's game (the window and the
  // camera go on); the next move that loads starts it again.
  bool load(ai::TacticalMove& move) {
    // No loader means the state is not active, so a late button press loads nothing.
    if (!loader_) return false;
    const bool started = loader_->load(move);
    g_log << "tacticalmovesb: " << move.get_situation().get_name() << ": " << move.get_name()
          << (started ? " started" : " refused") << qapf::logging::info;
    if (get_sandbox_host()) get_sandbox_host()->set_game_running(started);
    return started;
  }

 private:
  std::unique_ptr<TacticalMoveLoader> loader_;
  // One window per situation ("Situation: " and its name), in the order
  // of the situations, with a button per move that loads it.
  void build_move_windows() {
    // The windows are collected here first and each is set once, since set_window rebuilds the
    // whole panel group. Moves a1 of situation A, b1 of B and a2 of A give window A with a1 and
    // a2, then window B with b1.
    std::vector<tPanelWindow> windows;
    for (ai::TacticalMove* move : moves_) {
      const std::string name = "Situation: " + move->get_situation().get_name();
      auto it = std::find_if(windows.begin(), windows.end(),
                             [&](const tPanelWindow& w) { return w.name == name; });
      // Inserting may move the vector's storage, so the iterator is taken anew from the insert.
      if (it == windows.end()) it = windows.insert(windows.end(), tPanelWindow{name, {}});
      // The button keeps the move's pointer by value, as the loop variable is gone when it is
      // pressed.
      it->rows.push_back(tPanelRow::button(move->get_name(), [this, move] { load(*move); }));
    }
    for (tPanelWindow& w : windows) set_window(std::move(w));
  }

  // Plain pointers from the loader, cleared together with it.
  std::vector<ai::TacticalMove*> moves_;
};

// --- pad players --------------------------------------------------------------------

class SinglePlayerSandboxState : public DeveloperState, public qInput::InputDeviceListener {
 public:
  explicit SinglePlayerSandboxState(const tDeveloperServices& s) : DeveloperState("spsandbox", s) {}

  void on_activate() override {
    DeveloperState::on_activate();
    // Loaded before any pad is announced: on_gamepad_connected ignores a pad while the parametrics
    // or the game are missing.
    parametrics_ = movement::load_movement_parametrics();
    TweakBindings& t = *get_tweaks();
    // The names given here are the ones the window's rows refer to further down, so a name changed
    // in one place must change in the other.
    t.bind_float("ballcircle", ball_circle_angle_);
    t.bind_string("chatline", chat_line_);
    t.bind_string(
        "ballmaterial", [] { return std::string("Blue"); },
        [](std::string text) {
          g_log << "Ball material changed: " << text << qapf::logging::warn;
        });
    game_sp_ = new SinglePlayerSandbox();
    start_own_game(qapf::SmartPtr<BasicGame>(game_sp_.get()), {}, true);
    if (qInput::InputManager* manager = input()) {
      manager->add_device_listener(this);
      // Pads plugged in before the state opened count as plugged in now.
      for (qInput::Gamepad* p : manager->get_gamepads())
        on_gamepad_connected(qInput::GamepadProxy(p));
    }
    look_from(camera(), Ogre::Vector3(0.0f, 14.0f, 18.0f), Ogre::Vector3::ZERO, 45.0f, true);
    // The circle value is in radians: its slider ends at a full turn, about 6.283.
    set_window({"Testing",
                {tPanelRow::slider("Ball circle degree", "ballcircle", 0.0f, Ogre::Math::TWO_PI),
                 tPanelRow::button("Throw Ball", [this] { throw_ball_on_circle(); }),
                 tPanelRow::drop_down("Ball Material", "ballmaterial", {"Blue", "Green", "Red"}),
                 tPanelRow::free_edit("Chat line", "chatline"),
                 tPanelRow::button("Chat!", [this] { log_chat_line(); })}});
  }
  void on_deactivate() override {
    // Stops listening first, so that no pad can be added to a game that is being taken down.
    if (qInput::InputManager* manager = input()) manager->remove_device_listener(this);
    // The controllers go with the game.
    pad_controllers_.clear();
    // Gives up this state's reference only; the base still holds the game and stops it in the next
    // call.
    game_sp_ = nullptr;
    DeveloperState::on_deactivate();
    // Comes last, because the pad players were given a plain pointer to the parametrics and may
    // use it until the game has stopped.
    parametrics_.reset();
  }
  void update(float dt) override {
    AppGuiBaseState::update(dt);
    std::ostringstream text;
    if (game_sp_) game_sp_->get_debug_text(text);
    // Only the first pad throws balls; the others just steer their players.
    const qInput::Gamepad* first = pad(0);
    if (first && game_sp_) {
      const tPadState state = read_pad(first);
      g_log << "Newballpos: " << state.axes[0] << " " << state.axes[1] + 1.0f << " "
            << state.axes[2] << qapf::logging::info;
      // Tests a held button, so a new ball is thrown on each update while it stays down, not once
      // per press.
      if (state.buttons[0]) {
        // Two independent angles give x and z each between -3 and 3, so the points spread over a
        // square and not along a circle. With both at a quarter turn the ball starts at (3, 2, 3),
        // about 4.24 from the centre on the ground.
        const float t1 = Ogre::Math::RangeRandom(0.0f, Ogre::Math::TWO_PI);
        const float t2 = Ogre::Math::RangeRandom(0.0f, Ogre::Math::TWO_PI);
        game_sp_->throw_ball_from(Ogre::Vector3(3.0f * std::sin(t1), 2.0f, 3.0f * std::sin(t2)));
      }
    }
    if (Ogre3DRenderer* r = renderer()) r->add_debug_text(text.str());
  }
  // The tweak panel's buttons.
  void throw_ball_on_circle() {
    // Takes the angle from the bound value, so the slider decides where the ball starts.
    if (game_sp_) game_sp_->throw_ball_from(ball_circle_point(ball_circle_angle_));
  }
  void log_chat_line() { g_log << "Chat: " << chat_line_ << qapf::logging::info; }

  // Each pad gets a player made from the same database entry, the first player of the first team.
  // The controller is stored under the pad's id, which is how the disconnection finds it again.
  void on_gamepad_connected(const qInput::GamepadProxy& proxy) override {
    if (!game_sp_ || !parametrics_) return;
    // The callback below keeps this pointer and reads the pad anew on each call, so the controller
    // must go when the pad does; on_gamepad_disconnected sees to that.
    qInput::Gamepad* device = proxy.get_gamepad();
    pad_controllers_[proxy.get_id()] =
        game_sp_->add_pad_player(first_player(team_database(), nullptr), parametrics_.get(),
                                 [device] { return read_pad(device); });
  }
  void on_gamepad_disconnected(const qInput::GamepadProxy& proxy) override {
    const auto it = pad_controllers_.find(proxy.get_id());
    // A pad that connected while there was no game has no entry and is ignored.
    if (it == pad_controllers_.end() || !game_sp_) return;
    // The game lets go of the player while the map still holds the controller; only then is the
    // entry erased.
    game_sp_->remove_pad_player(it->second.get());
    pad_controllers_.erase(it);
  }

 private:
  qapf::SmartPtr<SinglePlayerSandbox> game_sp_;
  // Lent to the pad players as a plain pointer, so it has to outlive them.
  std::unique_ptr<movement::tMovementParametrics> parametrics_;
  std::map<qInput::GamepadId, qapf::SmartPtr<PlayerTransportatingController>> pad_controllers_;
  float ball_circle_angle_ = 0.0f;
  std::string chat_line_;
};

// --- the player on the court --------------------------------------------------------

class PlayerFieldSandboxState : public DeveloperState {
 public:
  explicit PlayerFieldSandboxState(const tDeveloperServices& s)
      : DeveloperState("PlayerFieldSandbox", s) {}

  void on_activate() override {
    DeveloperState::on_activate();
    field_ = new PlayerFieldSandbox();
    // Has to be set before start_own_game, which initialises the game.
    field_->team_database = team_database();
    start_own_game(qapf::SmartPtr<BasicGame>(field_.get()), {}, true);
    // The markers are made before the value is bound, since set_goal_area_value moves the box and
    // skips a marker that is null.
    sphere_ = create_sphere_marker("defaultBlue");
    box_ = create_box_marker("defaultRed");
    // Takes the cube's edge from 100 units to 1. The sphere's node is already scaled by its own
    // method.
    if (box_) box_->setScale(0.01f, 0.01f, 0.01f);
    add_ray_cube();
    add_keyboard_controller();
    get_tweaks()->bind_float(
        "value", [this] { return field_ ? field_->get_goal_area_value() : 0.0f; },
        [this](float v) { set_goal_area_value(v); });
    // Runs the current value through the setter once, so the box stands on the line before the
    // slider is touched.
    set_goal_area_value(field_->get_goal_area_value());
    // Over the side of the court whose goal-area line the marker is on.
    const Ogre::Vector2 p = field_->get_goal_area_point();
    // The point's y is the court's z. With p.y = 20 the camera stands at z = 8 and looks at z =
    // 15; with -20 both change sign, so the view follows the side.
    look_from(camera(), Ogre::Vector3(-14.0f, 14.0f, 0.4f * p.y),
              Ogre::Vector3(0.0f, 0.0f, 0.75f * p.y), 50.0f, true);
    set_window({"GoalAreaCircle",
                {tPanelRow::slider("Value", "value", 0.0f, 1.0f),
                 tPanelRow::button("Seite wechseln", [this] { switch_side(); })}});
  }
  // The pointer shows exactly while the panel does.
  void on_tweak_ui_toggled(bool visible) override { show_pointer(visible); }
  void on_deactivate() override {
    // The markers belong to the scene, not to the game, so they are removed here by hand. Null
    // ones are ignored, and clearing the pointers keeps a later call from touching destroyed
    // nodes.
    destroy_marker(sphere_);
    destroy_marker(box_);
    destroy_marker(ray_);
    sphere_ = box_ = ray_ = nullptr;
    // The controller goes with the game; the key map after it.
    field_ = nullptr;
    keyboard_map_.reset();
    DeveloperState::on_deactivate();
  }
  void update(float dt) override {
    std::ostringstream text;
    if (field_) field_->get_debug_text(text);
    if (Ogre3DRenderer* r = renderer()) r->add_debug_text(text.str());
    (void)dt;
  }
  void set_goal_area_value(float v) {
    if (!field_) return;
    field_->set_goal_area_value(v);
    // The point holds x and z on the ground, so its y becomes the box's z. The sphere stays at the
    // origin whatever the value.
    const Ogre::Vector2 p = field_->get_goal_area_point();
    if (sphere_) sphere_->setPosition(Ogre::Vector3::ZERO);
    if (box_) box_->setPosition(p.x, 0.0f, p.y);
  }
  // The "Seite wechseln" button.
  void switch_side() {
    if (!field_) return;
    field_->switch_side();
    // The value stays in use but now gives a point on the other side, so it is applied again to
    // move the box there.
    set_goal_area_value(field_->get_goal_area_value());
  }
  // One action per released key. The base hears the event first, and without a game nothing
  // follows.
  void key_released(const qInput::tKeyEvent& event) override {
    DeveloperState::key_released(event);
    if (!field_) return;
    const tFixedKeys keys = released_keys(event);
    if (keys[FK_SANDBOX_POSITION]) {
      // Logs the ground position only: the second number is z, and the height is left out.
      const Ogre::Vector3 p = field_->get_player()->get_position();
      g_log << "Position: Vector2(" << p.x << ", " << p.z << ")" << qapf::logging::info;
    } else if (keys[FK_RESET]) {
      field_->get_player()->set_position(Ogre::Vector3::ZERO);
    } else if (keys[FK_SANDBOX_BALL]) {
      field_->toggle_ball();
    }
  }

 private:
  // A tiny cube "RayNode" at the origin, for a ray's end.
  void add_ray_cube() {
    Ogre::SceneManager* sm = scene();
    if (!sm) return;
    // Entity and node have fixed names, and the scene manager refuses a second object of the same
    // name. The cube must therefore be destroyed in on_deactivate before the sandbox can open
    // again.
    Ogre::Entity* cube = sm->createEntity("RayEntity", Ogre::SceneManager::PT_CUBE);
    ray_ = sm->getRootSceneNode()->createChildSceneNode("RayNode");
    ray_->attachObject(cube);
    // Leaves an edge of 0.1 units.
    ray_->setScale(0.001f, 0.001f, 0.001f);
    ray_->setVisible(true, true);
  }
  // The keyboard's key map of "input/keyboard.ini" and a human controller
  // on it, in the game's controllers; it leaves the player at once, so
  // nobody is steered by the keyboard.
  void add_keyboard_controller() {
    qInput::InputManager* manager = input();
    // Without a keyboard, a game or a player no controller is made, and the sandbox runs on
    // without it.
    if (!manager || !manager->get_keyboard() || !field_ || !field_->get_player()) return;
    keyboard_map_ = std::make_shared<DeviceMap>(manager->get_keyboard(), true);
    human_services_.input_manager = manager;
    const std::shared_ptr<DeviceMap> map = keyboard_map_;
    // The callback keeps its own share of the map, so the map lives as long as these services do.
    // The index is ignored: every caller gets the same map.
    human_services_.device_map = [map](int) { return map; };
    tHumanControllerSetup setup;
    // Points at this state's member, which therefore has to outlive the controller.
    setup.services = &human_services_;
    setup.marker = 2;
    qapf::SmartPtr<PlayerModel> player(field_->get_player());
    qapf::SmartPtr<HumanPlayerController> human(new HumanPlayerController(player, setup));
    field_->add_controller(human.get());
    player->add_controller(qapf::SmartPtr<qapf::GenericController>(human.get()), false);
    human->set_model(nullptr, false);
  }

  qapf::SmartPtr<PlayerFieldSandbox> field_;
  // The scene manager owns the nodes; these are null when there is no scene and after
  // deactivation.
  Ogre::SceneNode* sphere_ = nullptr;
  Ogre::SceneNode* box_ = nullptr;
  Ogre::SceneNode* ray_ = nullptr;
  std::shared_ptr<DeviceMap> keyboard_map_;
  tHumanControlServices human_services_;
};

}  // namespace

// Appends to the list and leaves earlier entries alone. Each name equals the one its state passes
// to DeveloperState, which also names its tweak file, so the two must be changed together.
void add_game_sandboxes(const tDeveloperServices& services,
                        std::vector<std::pair<std::string, tStateFactory>>& out) {
  const auto add = [&](const char* name, auto make) {
    // The factory holds its own copy of the services, including keep_alive, so it can be called
    // long after this function has returned. No state is made until then, and each call makes a
    // new one.
    out.emplace_back(name, [services, make]() -> std::unique_ptr<qapf::BasicApplicationState> {
      return make(services);
    });
  };
  add("SoundTestState",
      [](const tDeveloperServices& s) { return std::make_unique<SoundTestState>(s); });
  add("Marlex", [](const tDeveloperServices& s) { return std::make_unique<MarlexState>(s); });
  add("CollisionTest",
      [](const tDeveloperServices& s) { return std::make_unique<CollisionTestState>(s); });
  add("aitest", [](const tDeveloperServices& s) { return std::make_unique<GoalAITestState>(s); });
  add("tacticalmovesb",
      [](const tDeveloperServices& s) { return std::make_unique<TacticalMoveSandbox>(s); });
  add("spsandbox",
      [](const tDeveloperServices& s) { return std::make_unique<SinglePlayerSandboxState>(s); });
  add("PlayerFieldSandbox",
      [](const tDeveloperServices& s) { return std::make_unique<PlayerFieldSandboxState>(s); });
}

}  // namespace ov::sb
