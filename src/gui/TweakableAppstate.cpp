#include "gui/TweakableAppstate.h"

#include <MyGUI.h>
#include <qInput/Keyboard.h>
#include <qapf/LogStream.h>

namespace ov {

namespace {

// The window that lists values bound without a row of their own.
const char* const UNLISTED_GROUP = "Values";

}  // namespace

std::string TweakableAppstate::tweak_file_name(const std::string& state_name) {
  return state_name + "_tweaks.xml";
}

TweakableAppstate::TweakableAppstate(const std::string& state_name, const std::string& layout_file)
    : AppGuiBaseState(state_name, layout_file, false),
      tweak_group_(
          std::make_unique<qapf::tweaking::TweakGroup>(tweak_file_name(state_name), true)) {
  // A file whose values are no text at all cannot be refused here (nothing
  // is bound yet); a damaged one is logged and left out.
  try {
    tweak_group_->load();
  } catch (const std::exception& e) {
    g_log << tweak_file_name(state_name) << ": " << e.what() << qapf::logging::error;
  }
}

TweakableAppstate::~TweakableAppstate() {
  tweak_ui_.reset();
  tweakables_.clear();
  // The group's destructor writes the file once more.
}

void TweakableAppstate::on_activate() {
  AppGuiBaseState::on_activate();
  chord_.reset();
  if (MyGUI::Gui::getInstancePtr())
    tweak_ui_ = std::make_unique<guitweaking::TweakUI>(*tweak_group_);
}

void TweakableAppstate::save_tweaks() {
  try {
    tweak_group_->save();
  } catch (const std::exception& e) {
    g_log << e.what() << qapf::logging::error;
  }
}

void TweakableAppstate::on_deactivate() {
  save_tweaks();
  tweak_ui_.reset();
  tweakables_.clear();
  AppGuiBaseState::on_deactivate();
}

void TweakableAppstate::toggle_tweak_ui() {
  if (!tweak_ui_) return;
  const bool visible = !tweak_ui_->is_visible();
  if (visible) {
    tweak_ui_->show_unlisted_values(UNLISTED_GROUP);
    for (const auto& group : tweak_ui_->get_groups()) group.second->refresh_all();
  }
  tweak_ui_->set_visible(visible);
  on_tweak_ui_toggled(visible);
}

void TweakableAppstate::key_pressed(const qInput::tKeyEvent& event) {
  if (chord_.pressed(unmapped(device_event(event, true)), FK_TWEAK_PANEL)) toggle_tweak_ui();
  AppGuiBaseState::key_pressed(event);
}

void TweakableAppstate::key_released(const qInput::tKeyEvent& event) {
  chord_.released(unmapped(device_event(event, false)));
  AppGuiBaseState::key_released(event);
}

void TweakableAppstate::add_float_tweakable(const std::string& name, std::function<float()> getter,
                                            std::function<void(float)> setter) {
  const std::string start =
      getter ? qapf::tweaking::EncapsulatedTweakable<float>(nullptr, nullptr, getter)
                   .get_value_string()
             : std::string("0");
  qapf::tweaking::TweakValue* value = tweak_group_->get_value(name, start);
  // The tweakable applies the value's stored text through the setter as it
  // is made.
  tweakables_.push_back(std::make_unique<qapf::tweaking::EncapsulatedTweakable<float>>(
      value, std::move(setter), std::move(getter)));
}

qapf::tweaking::ITweakable& TweakableAppstate::add_tweakable(
    std::unique_ptr<qapf::tweaking::ITweakable> tweakable) {
  tweakables_.push_back(std::move(tweakable));
  return *tweakables_.back();
}

}  // namespace ov
