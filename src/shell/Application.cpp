/*
 * Builds the running program from its options and drives it: the constructor brings up the OGRE
 * root, the sound and the log file, execute() runs the loop, and initialize() reads the settings,
 * opens the window, starts the GUI, input and music services and pushes the first state. From then
 * on the hooks pre_update() to on_frame_end() tick the game, move the views, draw and measure. The
 * settings exist twice, and apply_settings() turns the edited ones into the active ones. Teardown
 * goes from the states through the services to the window.
 */
#include "shell/Application.h"

#include "engine/BasicGame.h"
#include "engine/ScriptHost.h"
#include "game/MatchBuilder.h"
#include "play/AppMatchState.h"
#include "player/PlayerTweaks.h"
#include "rendering/ArenaViews.h"
#include "rendering/MVCDebugRenderer.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DCamera.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/OgreRootGuard.h"
#include "rendering/SdlWindow.h"
#include "shell/CrashHandler.h"
#include "shell/OptionEntries.h"
#include "shell/Platform.h"
#include "shell/UserFiles.h"
#include "sound/SoundManager.h"

#include <qapf/DateTime.h>
#include <qapf/LogOutputter.h>
#include <qapf/LogStream.h>
#include <qapf/Paths.h>
#include <qapf/TweakVariable.h>

#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

namespace ov {

bool g_verbose = false;

namespace {

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long count_nodes(const Ogre::Node* node) {
  long count = 1;
  for (const Ogre::Node* child : node->getChildren()) count += count_nodes(child);
  return count;
}

long count_resources_of(Ogre::ResourceManager& manager) {
  long count = 0;
  for (auto it = manager.getResourceIterator(); it.hasMoreElements(); it.moveNext()) ++count;
  return count;
}

// The arena's looks from the applied settings: the one way from the options
// to the stadium views.
tArenaSettings arena_settings_of(const tSettings& settings) {
  tArenaSettings arena;
  arena.field_mirror = settings.reflection;
  arena.mirror_detail = settings.reflection_detail;
  arena.fan_detail = settings.supporter_density;
  return arena;
}

}  // namespace

VovuvozaApplication::VovuvozaApplication(const qapf::CommandlineParser& parser, tOptions options)
    : qapf::BasicApplication(30, 30, options.counter, options.counter_frequency),
      parser_(parser),
      options_(std::move(options)),
      user_folder_(qapf::get_app_data_path()),
      gui_(std::make_unique<NullGuiService>()),
      input_(std::make_unique<NullInputService>()),
      music_(std::make_unique<NullMusicService>()) {
  started_at_ = options_.process_start > 0.0 ? options_.process_start : now_seconds();
  if (options_.window) {
    // The sound output opens on its own thread while OGRE starts.
    std::optional<audio::SoundEngineOpening> sound_output;
    if (!options_.sound) sound_output.emplace();
    OgreRootGuard::tOptions root;
    root.user_folder = user_folder_;
    root_guard_ = std::make_unique<OgreRootGuard>(root);
    if (sound_output) sound_ = std::make_unique<Sound>(sound_output->take());
  }
  log_file_ = std::make_unique<qapf::logging::TextOutputter>(user_folder_ + "vovuvoza_app.log");
  ov::g_log.add_outputter(log_file_.get(), false);
  ov::g_log << "Velmora Log - Build: " << get_version_string() << qapf::logging::info;
  ov::g_log << "Build Time: " << __DATE__ << " " << __TIME__ << qapf::logging::info;
}

// The order matters: the timing files and the services can still log errors, so the log outputter
// leaves last, and the sound and the OGRE root outlive the renderers and the window freed by
// release_services(). After a normal shutdown() that call finds its work done and returns at once;
// here it covers a run that ended by an exception.
VovuvozaApplication::~VovuvozaApplication() {
  // The states may use the GUI, the renderers and the game: they go first.
  release_states();
  write_timing_files();
  release_services();
  sound_.reset();
  root_guard_.reset();
  // g_log was given the plain pointer, so it must let go before log_file_ is destroyed with the
  // members.
  ov::g_log.remove_outputter(log_file_.get());
}

double VovuvozaApplication::clock_seconds() {
  return now_seconds();
}

// A null service is ignored, here and in the two setters below, which keeps the null object in
// place and the pointer usable. Services belong here before execute(), since initialize() starts
// whatever is set.
void VovuvozaApplication::set_gui_service(std::unique_ptr<IGuiService> service) {
  if (service) gui_ = std::move(service);
}
void VovuvozaApplication::set_input_service(std::unique_ptr<IInputService> service) {
  if (service) input_ = std::move(service);
}
void VovuvozaApplication::set_music_service(std::unique_ptr<IMusicService> service) {
  if (service) music_ = std::move(service);
}
// A second factory under the same name replaces the first. initialize() hands the map to
// register_states(), so factories belong here before execute().
void VovuvozaApplication::set_state_factory(const std::string& name, StateFactory factory) {
  factories_[name] = std::move(factory);
}

// With a window the quit goes the way of its close button: pre_render() sees the quit event and
// on_frame_end() stops the loop at the end of that pass. Without a window there is no event to
// wait for, and the loop is stopped directly.
void VovuvozaApplication::request_quit() {
  if (window_) {
    SdlWindow::request_quit();
    return;
  }
  // 0.0 means no quit yet, so repeated requests keep the time of the first.
  if (quit_time_ == 0.0) quit_time_ = now_seconds();
  stop();
}

void VovuvozaApplication::quit_with_status(int status) {
  exit_status_ = status;
  request_quit();
}

// Returns 2 for a usage error, 1 for another standard exception and otherwise the status given to
// quit_with_status(). With "dont-catch-exceptions" they pass out of this function untouched.
int VovuvozaApplication::execute() {
  if (parser_.has_option("dont-catch-exceptions")) {
    run(false);
    return exit_status_;
  }
  try {
    try {
      run(false);
    } catch (const std::bad_alloc&) {
      log_memory_usage();
      throw;
    }
  } catch (const tUsageError& e) {
    ov::g_log << e.what() << qapf::logging::error;
    std::fprintf(stderr, "velmora: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    handle_unexpected_exception(e.what());
    return 1;
  }
  return exit_status_;
}

void VovuvozaApplication::handle_unexpected_exception(const std::string& text) {
  ov::g_log << "Unexpected exception: " << text << qapf::logging::error;
  // The error can come before create_renderer(), in which case the crash folder is written with a
  // null window.
  Ogre::RenderWindow* window = renderer_ ? renderer_->get_window() : nullptr;
  const tCrashReport report = write_crash_folder(text, window, user_folder_);
  ov::g_log << "Crash folder: " << report.folder << qapf::logging::error;
  report_crash(text, report);
}

void VovuvozaApplication::initialize() {
  // The display is opened once for the query of its modes and the window.
  std::optional<platform::DisplayHold> display;
  if (options_.window) display.emplace();

  // 1. Settings: the file, the command line, what the machine supports.
  const std::string config = user_folder_ + "config.ini";
  // The command line is read over the file, and clamp_settings() further down then checks the
  // outcome of both, so an option wins over the file but not over the machine's limits.
  read_settings_file(config, settings);
  // A mistyped option's value is refused with a warning (the log and the
  // standard error output); the setting stands as it was.
  std::vector<std::string> unreadable = read_command_line_settings(parser_, settings);
  quit_after_frames_ = read_int_option(parser_, "quit-after-frames", 0, unreadable);
  // The developer option "game-speed": ticks of the current game per update
  // (tests run a game faster while the menus keep their pace).
  game_speed_ = std::clamp(read_int_option(parser_, "game-speed", 1, unreadable), 1, 16);
  // The values are thrown away here; the two options are read so that an unreadable value is
  // reported with the others.
  for (const char* test_option : {"match-half-seconds", "match-overtime"})
    read_int_option(parser_, test_option, 0, unreadable);
  g_verbose = read_bool_option(parser_, "verbose", g_verbose, unreadable);
  dummy_mode_ = read_bool_option(parser_, "dummy-mode", false, unreadable);
  for (const std::string& refused : unreadable)
    std::fprintf(stderr, "velmora: %s; ignored\n", refused.c_str());
  const tDisplayLimits limits =
      options_.window ? platform::query_display_limits() : tDisplayLimits();
  refused_ = clamp_settings(settings, limits);
  refused_.insert(refused_.begin(), unreadable.begin(), unreadable.end());
  for (const std::string& refused : refused_)
    ov::g_log << "Setting refused, the default stands: " << refused << qapf::logging::warn;
  if (parser_.has_option("seed")) {
    const std::string seed = parser_.get_option("seed", "");
    fixed_seed_given_ = parse_seed(seed, fixed_seed_);
    if (fixed_seed_given_)
      ov::g_log << "Random seed fixed: " << fixed_seed_ << qapf::logging::info;
    else
      ov::g_log << "Setting refused, the clock seeds the game: seed=" << seed
                << qapf::logging::warn;
  }

  // 2. Tweak values.
  load_tweak_values();

  // 3. Version.
  if (parser_.has_option("version")) {
    write_settings_file(config, settings);
    platform::show_message("Version", get_version_string(), false);
    // _Exit() runs no destructors and need not write out buffered output, so standard output is
    // flushed by hand.
    std::fflush(stdout);
    std::_Exit(0);
  }

  // 4. The texts of the chosen language; a missing or damaged file ends
  // the start here.
  gui_->load_language();

  // 5. Window and renderer; the settings are saved once a window opened
  // with them (a refused mode is not).
  if (options_.window) create_renderer();
  if (!settings_saved_) settings_saved_ = write_settings_file(config, settings);

  // 6 to 8. GUI, input, music.
  gui_->start(renderer_ ? renderer_->get_window() : nullptr,
              renderer_ ? renderer_->get_scene_manager() : nullptr);
  input_->start(renderer_ ? renderer_->get_window_handle() : 0, this);
  music_->start(settings);

  // 9, 16, 17. Teams, formations and the default match set-up.
  if (options_.match_data) {
    match_data_ = std::make_unique<sb::MatchBuilder>();
    sb::tMatchPlan plan;
    plan.half_time_length = 60;
    match_setup = match_data_->make_setup(plan);
  }
  match_setup.half_time_length = 60;
  // The tweak variables as "data/tweaking.cfg" left them (step 2).
  match_setup.tunables = player_tweaks::current_tunables();
  if (renderer_) match_setup.services.primary_camera = renderer_->get_camera();
  // 18.
  if (parser_.has_option("disable-passive-play")) match_setup.passive_play = false;

  // 10.
  set_time_scale(1.0f);

  // 19 to 22. The edited settings, the options entries, the tournaments.
  edited_settings = settings;
  register_options();
  load_tournament_list();

  // 23. Every state; the start-up state becomes active at once.
  register_states(*this, factories_);
  const std::string start = parser_.get_option("start-state", options_.start_state);
  // Checked before the push so that a wrong name ends in the usage error, which execute() turns
  // into a message and exit status 2.
  if (!has_state(start)) {
    std::string names;
    for (const std::string& name : state_names()) names += " " + name;
    throw tUsageError("--start-state: there is no state \"" + start +
                      "\" to start in (states:" + names + ")");
  }
  do_push_state(start);

  // 24.
  reset_timer();
}

void VovuvozaApplication::create_renderer() {
  // Used for the wanted mode and again for the fallback. The window comes first because the
  // renderer is given its handle.
  const auto open = [this](const tSettings& s) {
    window_ = std::make_unique<SdlWindow>("Velmora", static_cast<unsigned>(s.resolution_width),
                                          static_cast<unsigned>(s.resolution_height), s.fullscreen);
    Ogre::NameValuePairList parameters;
    for (const auto& [key, value] : make_window_parameters(s)) parameters[key] = value;
    parameters["parentWindowHandle"] = window_->parent_window_handle();
    renderer_ = std::make_unique<Ogre3DRenderer>(parameters);
    // The window the system gave may differ from the one asked for.
    renderer_->window_resized(window_->get_width(), window_->get_height());
  };
  try {
    open(settings);
  } catch (const std::exception& e) {
    renderer_.reset();
    window_.reset();
    ov::g_log << "The window could not open with the settings (" << e.what()
              << "); the default window stands and is not saved" << qapf::logging::warn;
    // Keeps the player's other choices and changes just the size, full screen and fsaa. If this
    // second attempt throws too, the exception goes on to execute().
    tSettings fallback = settings;
    const tSettings defaults;
    fallback.resolution_width = defaults.resolution_width;
    fallback.resolution_height = defaults.resolution_height;
    fallback.fullscreen = false;
    fallback.fsaa = 0;
    open(fallback);
    // From here on the program must see the mode that is really open, since apply_settings()
    // compares against it.
    settings = fallback;
    settings_saved_ = true;  // nothing of the refused mode reaches the file
  }
  renderer_->set_texture_quality(settings.texture_quality);
  MVCRendererOgre3D::tConstruction construction;
  construction.renderer = renderer_.get();
  construction.dummy_mode = dummy_mode_;
  construction.arena = arena_settings_of(settings);
  construction.sound = get_sound();
  main_renderer_ = new MVCRendererOgre3D(construction);
  // Every game the window shows gets the views of its arena, ball and crowd.
  register_arena_views(*main_renderer_);
  debug_renderer_ = new MVCDebugRenderer(main_renderer_.get());
}

// The music stops first, then the states leave while the GUI, the game and the renderers still
// exist. Dropping the game before release_services() lets set_game() detach it from both
// renderers.
void VovuvozaApplication::shutdown() {
  music_->shutdown();
  // Whatever is still on the stack leaves before the services it uses.
  pop_all_states();
  set_game(nullptr);
  release_services();
  save_tweak_values();
}

// Called by shutdown() and again by the destructor. The flag is set before the work, so a second
// call does nothing even if the first one failed halfway. An exception is logged and goes no
// further, since it must not leave a noexcept function.
void VovuvozaApplication::release_services() noexcept {
  if (released_) return;
  released_ = true;
  try {
    // The game lets go of the debug renderer, and the main renderer of the game, before any of the
    // three is released. The debug renderer was built on the main one and therefore goes first.
    if (game_ && debug_attached_ && debug_renderer_)
      game_->detach_view_space(debug_renderer_.get());
    if (main_renderer_) main_renderer_->set_game(nullptr);
    game_ = nullptr;
    debug_renderer_ = nullptr;
    main_renderer_ = nullptr;
    // The GUI and the input were started with the window's handles, so they shut down while the
    // renderer and the window still stand.
    gui_->shutdown();
    input_->shutdown();
    renderer_.reset();
    window_.reset();
  } catch (const std::exception& e) {
    ov::g_log << "Shut-down: " << e.what() << qapf::logging::error;
  }
}

void VovuvozaApplication::write_timing_files() noexcept {
  try {
    write_file_atomically(user_folder_ + "overall_logic_timings.csv", logic_timings_.to_csv());
    write_file_atomically(user_folder_ + "overall_render_timings.csv", render_timings_.to_csv());
  } catch (const std::exception& e) {
    ov::g_log << "Timing files: " << e.what() << qapf::logging::error;
  }
}

// The debug renderer must leave the old game before the pointer changes and join the new one after
// it, or it would stay attached to a game that is no longer shown. Null is allowed and leaves the
// renderers without a game.
void VovuvozaApplication::set_game(qapf::SmartPtr<BasicGame> game) {
  if (game_ && debug_attached_ && debug_renderer_) game_->detach_view_space(debug_renderer_.get());
  game_ = game;
  if (main_renderer_) main_renderer_->set_game(game_.get());
  if (game_ && debug_attached_ && debug_renderer_) game_->attach_view_space(debug_renderer_.get());
}

// Changes the window just when size or full screen differ, then makes the result both the active
// and the edited settings, so the options show what really took effect. Without a window the
// values are simply taken over and saved.
void VovuvozaApplication::apply_settings() {
  music_->set_music_mode(2);
  tSettings next = edited_settings;
  bool refused = false;
  if (renderer_ && window_) {
    if (next.resolution_width != settings.resolution_width ||
        next.resolution_height != settings.resolution_height ||
        next.fullscreen != settings.fullscreen) {
      tDisplayLimits limits = platform::query_display_limits();
      // The clamp works on a copy, because a refusal here leads to the default window and not to
      // the clamped values.
      tSettings checked = next;
      refused = !clamp_settings(checked, limits).empty();
      if (refused) {
        ov::g_log << "Window size " << next.resolution_width << "x" << next.resolution_height
                  << " refused; the default window stands" << qapf::logging::warn;
        next.resolution_width = tSettings().resolution_width;
        next.resolution_height = tSettings().resolution_height;
        next.fullscreen = false;
      }
      // Out of full screen before the size changes, into it after: the
      // display's mode follows the window's new size.
      if (!next.fullscreen && window_->is_fullscreen()) window_->set_fullscreen(false);
      window_->set_size(static_cast<unsigned>(next.resolution_width),
                        static_cast<unsigned>(next.resolution_height));
      if (next.fullscreen && !window_->is_fullscreen() && !window_->set_fullscreen(true)) {
        ov::g_log << "Full screen refused; the game stays in a window" << qapf::logging::warn;
        next.fullscreen = false;
      }
      renderer_->window_resized(window_->get_width(), window_->get_height());
      gui_->window_resized(window_->get_width(), window_->get_height());
    }
    renderer_->set_texture_quality(next.texture_quality);
  }
  // Kept for the save below. Say 1280x720 is active and 9000x9000 is refused: the window takes the
  // default size, but config.ini keeps 1280x720.
  const tSettings previous = settings;
  settings = next;
  edited_settings = next;
  // The next match's stadium takes the crowd and the mirror as applied.
  if (main_renderer_) main_renderer_->set_arena_settings(arena_settings_of(settings));
  register_options();
  // A refused size is not saved: the file keeps the size it had.
  tSettings saved = settings;
  if (refused) {
    saved.resolution_width = previous.resolution_width;
    saved.resolution_height = previous.resolution_height;
    saved.fullscreen = previous.fullscreen;
  }
  write_settings_file(user_folder_ + "config.ini", saved);
  music_->set_music_mode(0);
}

std::map<std::string, std::string> VovuvozaApplication::get_game_parameters() const {
  return make_game_parameters(parser_.get_exe_dir(), get_random_seed());
}

// Without a fixed seed each call reads the clock anew, so two calls can give different seeds; with
// one, the same number comes back each time.
std::uint32_t VovuvozaApplication::get_random_seed() const {
  return fixed_seed_given_ ? fixed_seed_ : tick_count_ms();
}

void VovuvozaApplication::load_tournament_list() {
  // The qualifier picks the free function; the bare name would find this member, which hides it.
  tournament_names_ = ov::load_tournament_list(user_folder_);
}

void VovuvozaApplication::load_tweak_values() {
  // A bad file is logged and the exception not passed on, so neither the start nor a reload by key
  // fails because of it.
  try {
    qapf::tweaking::load_tweak_variables();
  } catch (const std::exception& e) {
    ov::g_log << "data/tweaking.cfg: " << e.what() << qapf::logging::error;
  }
}

void VovuvozaApplication::save_tweak_values() {
  try {
    qapf::tweaking::save_tweak_variables();
  } catch (const std::exception& e) {
    ov::g_log << "data/tweaking.cfg: " << e.what() << qapf::logging::error;
  }
}

void VovuvozaApplication::log_memory_usage() {
  ov::g_log << memory_log_line(read_memory_usage()) << qapf::logging::info;
}

// Fills what can be counted and leaves the rest at -1. The scene figures are sums over all scene
// managers and go from -1 to 0 after the test for the OGRE root, so a run without graphics shows
// "not counted" and not an empty scene.
tResourceCounts VovuvozaApplication::count_resources() const {
  tResourceCounts counts;
  counts.resident = read_memory_usage().resident;
  const struct mallinfo2 heap = mallinfo2();
  // uordblks covers the blocks in use inside the allocator's arenas, hblkhd those it got by mmap;
  // big blocks would be missing without the second.
  counts.heap = heap.uordblks + heap.hblkhd;
  counts.open_files = count_open_files();
  counts.widgets = gui_->count_widgets();
  if (!root_guard_ || !Ogre::Root::getSingletonPtr()) return counts;
  Ogre::Root& root = Ogre::Root::getSingleton();
  counts.scene_nodes = 0;
  counts.scene_objects = 0;
  for (const auto& [name, scene] : root.getSceneManagers()) {
    counts.scene_nodes += count_nodes(scene->getRootSceneNode());
    for (const auto& [type, factory] : root.getMovableObjectFactories())
      counts.scene_objects += static_cast<long>(scene->getMovableObjects(type).size());
  }
  counts.meshes = count_resources_of(Ogre::MeshManager::getSingleton());
  counts.materials = count_resources_of(Ogre::MaterialManager::getSingleton());
  counts.textures = count_resources_of(Ogre::TextureManager::getSingleton());
  return counts;
}

void VovuvozaApplication::pre_update(float dt) {
  if (renderer_) renderer_->clear_debug_text();
  // The game's tick.
  ++logic_counter_;
  const double tick_start = now_seconds();
  const double tick_cpu_start = thread_cpu_seconds();
  // A state change the game asked for ends the update's ticks.
  for (int i = 0; i < game_speed_ && game_ && game_running; ++i) {
    // A request that was already waiting does not hold back the first tick, so each update moves a
    // running game at least once.
    if (i > 0 && get_pending_request().kind != qapf::SR_NONE) break;
    game_->update(dt);
  }
  if (main_renderer_) main_renderer_->draw_player_collision(dt);
  logic_timings_.add(static_cast<float>(logic_counter_),
                     static_cast<float>(now_seconds() - tick_start));
  // Added up and not assigned, so that several updates between two renders are covered;
  // on_frame_end() takes the sum off the frame's own time and clears it after the render.
  ticks_cpu_ += thread_cpu_seconds() - tick_cpu_start;
  // The sound.
  if (Sound* sound = get_sound()) {
    sound->update(dt);
    if (main_renderer_ && main_renderer_->get_camera()) {
      const Ogre3DCamera& camera = *main_renderer_->get_camera();
      const tCameraState& state = camera.get_interpolated_state();
      // An OGRE camera looks along its negative z axis, so turning that axis by the orientation
      // gives the listener's direction of view.
      sound->set_listener_position(state.get_position(),
                                   state.get_orientation() * Ogre::Vector3::NEGATIVE_UNIT_Z);
    }
  }
  // An error raised anywhere is shown over whatever state is on top.
  if (!pending_error_text_.empty()) {
    // The text is copied and cleared before the call, so an error raised while the message is
    // being shown is kept for the next update.
    const std::wstring text = pending_error_text_;
    pending_error_text_.clear();
    gui_->show_message(text);
  }
}

void VovuvozaApplication::post_update(float /*dt*/) {}

void VovuvozaApplication::pre_render(float /*interpolation*/) {
  if (!window_) return;
  const SdlWindow::tEvents events = window_->pump();
  if (events.quit) window_closed_ = true;
  if (events.resized && renderer_) {
    renderer_->window_resized(events.width, events.height);
    gui_->window_resized(events.width, events.height);
  }
}

void VovuvozaApplication::post_render(float interpolation) {
  const double cpu_start = thread_cpu_seconds();
  // While the game is halted no new tick arrives, so a changing interpolation value would make the
  // figures sway between the last two states; 1 holds them still.
  const float factor = game_running ? interpolation : 1.0f;
  if (game_) game_->update_views(factor);
  if (main_renderer_ && main_renderer_->get_camera())
    main_renderer_->get_camera()->interpolate(factor);
  views_cpu_ = thread_cpu_seconds() - cpu_start;
}

void VovuvozaApplication::on_frame_end(float seconds) {
  // 1. Input.
  input_->update();
  ++frame_counter_;
  // 2. Screenshot.
  if (screenshot_requested_) {
    // Cleared before the attempt, so a failed screenshot is not tried again in each frame.
    screenshot_requested_ = false;
    take_screenshot(screenshot_without_gui_);
  }
  // 3. A closed window ends the loop after this pass.
  if (window_closed_) {
    if (quit_time_ == 0.0) quit_time_ = now_seconds();
    stop();
  }
  // 4. The camera's per-frame step.
  const double camera_start = thread_cpu_seconds();
  if (main_renderer_ && main_renderer_->get_camera())
    main_renderer_->get_camera()->frame_update(seconds);
  // 5. The GUI's frame.
  const double gui_start = thread_cpu_seconds();
  gui_->frame(seconds);
  if (renderer_) {
    // Ours: everything since the last render call but the game's ticks.
    const double now = thread_cpu_seconds();
    // The mark is 0 until a first render has set it, so that frame gives no sample. If 9 ms of CPU
    // time have passed since the mark and 3 ms of them were ticks, ours is 6 ms, which still
    // contains the views' and the GUI's shares.
    if (frame_cpu_mark_ > 0.0)
      frame_cpu_.add(views_cpu_ + (gui_start - camera_start), now - gui_start,
                     now - frame_cpu_mark_ - ticks_cpu_);
  }
  // 6. Render.
  if (renderer_) {
    const double render_start = now_seconds();
    renderer_->update_stats();
    Ogre::Root::getSingleton().renderOneFrame();
    render_timings_.add(static_cast<float>(frame_counter_),
                        static_cast<float>(now_seconds() - render_start));
    frame_cpu_mark_ = thread_cpu_seconds();
    ticks_cpu_ = 0.0;
    if (first_frame_seconds_ == 0.0) {
      first_frame_seconds_ = now_seconds() - started_at_;
      ov::g_log << "First frame after " << first_frame_seconds_ << " s" << qapf::logging::info;
    }
  }
  // Developer option: close the window after so many frames, as its close
  // button does.
  if (quit_after_frames_ > 0 && frame_counter_ == static_cast<std::uint64_t>(quit_after_frames_)) {
    // The frame count is tested for equality, so the request is made once and not again in the
    // frames it takes to close.
    if (window_)
      SdlWindow::request_quit();
    else {
      quit_time_ = now_seconds();
      stop();
    }
  }
  // 7. After a quit request every state is popped.
  qapf::BasicApplication::on_frame_end(seconds);
  // What the process holds, whenever another state is on top.
  const qapf::BasicApplicationState* top = get_current_state();
  // The name is compared as well as the address, because a new state can be allocated where a
  // freed one stood.
  if (top && (top != counted_top_ || top->get_name() != counted_top_name_)) {
    // The summary still carries the old name: these frames belong to the state that has just left
    // the top. It must be taken before the name is replaced below.
    if (frame_cpu_.size() > 0)
      ov::g_log << frame_cpu_.take_summary(counted_top_name_) << qapf::logging::info;
    counted_top_ = top;
    counted_top_name_ = top->get_name();
    // What the states before freed goes back to the system: a match frees
    // its game and views when it ends, and the allocator would otherwise
    // keep the room it spread over its arenas (about 9 MB more after each
    // of the first matches of a long run).
    malloc_trim(0);
    ov::g_log << resource_log_line(counted_top_name_, count_resources()) << " at "
              << now_seconds() - started_at_ << " s" << qapf::logging::info;
  }
  // 8. The memory line: on the first frame, then every 10 seconds.
  memory_countdown_ -= seconds;
  if (memory_countdown_ <= 0.0f) {
    memory_countdown_ = 10.0f;
    log_memory_usage();
  }
}

// Renders a frame of its own to have the picture in the window, then writes it to a file. Returns
// the path, or an empty string when there is no renderer or a standard exception ends the attempt.
std::string VovuvozaApplication::take_screenshot(bool without_gui) {
  if (!renderer_ || !renderer_->get_window()) return std::string();
  try {
    const std::string path = qapf::get_pictures_path("Screenshots") +
                             qapf::DateTime::now().format("velmora-%Y-%m-%d_%H_%i_%s.png");
    if (without_gui) gui_->set_in_scene(false);
    Ogre::Root::getSingleton().renderOneFrame();
    renderer_->get_window()->writeContentsToFile(path);
    if (without_gui) gui_->set_in_scene(true);
    last_screenshot_ = path;
    ov::g_log << "Screenshot " << path << qapf::logging::info;
    return path;
  } catch (const std::exception& e) {
    // The failure may have come while the GUI was hidden, so it is brought back here too.
    if (without_gui) gui_->set_in_scene(true);
    ov::g_log << "Screenshot failed: " << e.what() << qapf::logging::error;
    return std::string();
  }
}

void VovuvozaApplication::on_key_pressed(const tActionEvent& key, bool control) {
  if (key.fixed[FK_SCREENSHOT]) {
    screenshot_requested_ = true;
    screenshot_without_gui_ = control;
  }
}

// The options entries over the active and the edited settings.
void VovuvozaApplication::register_options() {
  // The pointers and the functions below refer to this object and its services, so the entries
  // must not be used after it is gone. They look up gui_, music_ and input_ at the time of the
  // call and thus reach a service that was replaced since.
  tOptionContext context;
  context.manager = &configuration;
  context.active = &settings;
  context.edited = &edited_settings;
  const bool window = options_.window;
  context.video_modes = [window] {
    return window ? platform::query_display_limits().modes : std::vector<tVideoMode>();
  };
  context.text = [this](const std::string& key) { return gui_->get_text(key); };
  context.volumes = [this](float master, float effects, float music) {
    music_->set_volumes(master, effects, music);
  };
  context.device_names = [this] { return input_->get_device_names(); };
  context.select_input_device = [this](const std::string& value) {
    input_->select_input_device("input_devices", value);
  };
  context.bind_input_action = [this](const std::string& action, const std::string& value) {
    input_->bind_input_action(action, value);
  };
  register_option_entries(context);
}

void VovuvozaApplication::dispatch_app_message(int type, const DeviceMap* device_map) {
  messages.dispatch(AppMessage(type, device_map));
}

void VovuvozaApplication::on_key_released(const tActionEvent& key, bool control) {
  if (key.fixed[FK_RETURN]) dispatch_app_message(AM_CONFIRM, nullptr);
  if (key.fixed[FK_ESCAPE]) dispatch_app_message(AM_BACK, nullptr);
  if (key.fixed[FK_RESET] && control && game_) {
    ScriptHost* scripts = game_->get_script_host();
    if (scripts && scripts->reload())
      ov::g_log << "Scripts of the running game restarted" << qapf::logging::info;
    else
      ov::g_log << "Script reload: the running game has no started scripts" << qapf::logging::warn;
  }
  if (key.fixed[FK_WIREFRAME] && renderer_ && renderer_->get_camera()) {
    Ogre::Camera* camera = renderer_->get_camera();
    camera->setPolygonMode(camera->getPolygonMode() == Ogre::PM_WIREFRAME ? Ogre::PM_SOLID
                                                                          : Ogre::PM_WIREFRAME);
  }
  if (key.fixed[FK_DEBUG_INFO]) {
    if (control)
      load_tweak_values();
    else if (g_verbose && renderer_)
      renderer_->show_debug_info(!renderer_->is_debug_info_shown());
  }
  if (key.fixed[FK_FREE_CAMERA] || key.fixed[FK_TRACKING_CAMERA]) {
    // The debug cameras of a running match.
    auto* match = dynamic_cast<AppMatchState*>(get_current_state());
    // With another state on top the cast gives null, and the key just leaves a log line.
    if (!match || !match->toggle_debug_camera(key.fixed[FK_TRACKING_CAMERA]))
      ov::g_log << "The free and tracking cameras serve a running match" << qapf::logging::info;
  }
  if (key.fixed[FK_COLLISION_VIEW] && g_verbose && debug_renderer_) {
    if (game_) {
      if (debug_attached_)
        game_->detach_view_space(debug_renderer_.get());
      else
        game_->attach_view_space(debug_renderer_.get());
    }
    // Flipped even without a game: set_game() looks at the flag and attaches the debug renderer to
    // the next game.
    debug_attached_ = !debug_attached_;
    // The 3D views' own debug display (the players' AI text, boxes and
    // ball-hand spheres) goes with the collision drawing.
    if (main_renderer_) main_renderer_->set_show_debug_views(debug_attached_);
    dispatch_app_message(AM_DEBUG_TOGGLE, nullptr);
  }
}

}  // namespace ov
