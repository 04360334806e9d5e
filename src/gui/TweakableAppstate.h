#pragma once
// A GUI state with a developer tweak panel. Its tuning values live in a
// tweak group stored in "<state name>_tweaks.xml" (a per-user copy, read
// when the state is constructed and written when it is left and when it is
// destroyed). While active it has a hidden panel that Ctrl+T (left Control
// held, then T) shows and hides. Subclasses bind variables with
// add_float_tweakable (or add_tweakable with any qapf tweakable) after the
// base's on_activate, and build their windows on get_tweak_ui(); values
// bound without a row are listed in the window "Values" when the panel
// opens.
#include "gui/AppGuiBaseState.h"
#include "gui/TweakPanel.h"

#include <qapf/TweakGroup.h>
#include <qapf/Tweakable.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ov {

class TweakableAppstate : public AppGuiBaseState {
  QAPF_TYPE_RECORD(TweakableAppstate, AppGuiBaseState)

 public:
  TweakableAppstate(const std::string& state_name, const std::string& layout_file);
  ~TweakableAppstate() override;

  void on_activate() override;
  void on_deactivate() override;
  void key_pressed(const qInput::tKeyEvent& event) override;
  void key_released(const qInput::tKeyEvent& event) override;
  // Overrides show the pointer and hide the layout while the panel is open.
  virtual void on_tweak_ui_toggled(bool /*visible*/) {}

  // Shows or hides the panel as Ctrl+T does (nothing without a panel).
  void toggle_tweak_ui();
  // A float bound to the value of that name (created from the getter when
  // missing); the stored text reaches the setter at once. Owned by the
  // state until it deactivates.
  void add_float_tweakable(const std::string& name, std::function<float()> getter,
                           std::function<void(float)> setter);
  // Any tweakable, owned by the state until it deactivates.
  qapf::tweaking::ITweakable& add_tweakable(std::unique_ptr<qapf::tweaking::ITweakable> tweakable);

  qapf::tweaking::TweakGroup& get_tweak_group() { return *tweak_group_; }
  // Null while the state is not active.
  guitweaking::TweakUI* get_tweak_ui() const { return tweak_ui_.get(); }
  const std::vector<std::unique_ptr<qapf::tweaking::ITweakable>>& get_tweakables() const {
    return tweakables_;
  }
  // "<state name>_tweaks.xml".
  static std::string tweak_file_name(const std::string& state_name);

 private:
  void save_tweaks();

  std::unique_ptr<qapf::tweaking::TweakGroup> tweak_group_;
  std::unique_ptr<guitweaking::TweakUI> tweak_ui_;
  std::vector<std::unique_ptr<qapf::tweaking::ITweakable>> tweakables_;
  ControlChord chord_;
};

}  // namespace ov
