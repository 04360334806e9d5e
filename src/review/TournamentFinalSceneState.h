#pragma once
// The award scene after a won tournament: the arena with the podium and a
// camera swaying in front of it along a key-framed path, until the user
// confirms or goes back to the tournament's headquarters. A tweakable
// state: Ctrl+T opens its panel with the colours of the scene's two lights,
// kept in the state's tweak file.

#include "camera/PathCamera.h"
#include "gui/AppMessage.h"
#include "gui/TweakableAppstate.h"
#include "review/ReviewServices.h"

#include <qapf/SmartPtr.h>

#include <memory>

namespace ov {

class CameraManager;
class Ogre3DStadiumView;
namespace tweaking {
class LightSetupTweaking;
}

class TournamentFinalSceneState : public TweakableAppstate, public AppMessageListener {
  QAPF_TYPE_RECORD(TournamentFinalSceneState, TweakableAppstate)

 public:
  // Where the scene goes back to.
  static constexpr const char* NEXT_STATE = "TournamentHQ";

  explicit TournamentFinalSceneState(std::shared_ptr<tReviewServices> services);
  ~TournamentFinalSceneState() override;

  void on_activate() override;
  void on_deactivate() override;
  void on_pause() override;
  void on_resume() override;
  // The camera along its path and the arena's boards, once per tick.
  void update(float dt) override;
  void on_app_message(const AppMessage& message) override;
  // Return goes back.
  void key_released(const qInput::tKeyEvent& event) override;
  // The pad's "continue" or "cancel" goes back.
  void gamepad_button_released(const qInput::tGamepadButtonEvent& event) override;
  // The pointer shows and the widgets hide while the panel is open.
  void on_tweak_ui_toggled(bool visible) override;

  Ogre3DStadiumView* get_stadium_view() const { return stadium_view_.get(); }
  const cameraControl::PathFollowingCamController* get_camera_controller() const {
    return controller_.get();
  }
  CameraManager* get_camera_manager() const { return cameras_.get(); }
  // The lights' colours under the panel; null without a scene.
  tweaking::LightSetupTweaking* get_light_setup() const { return light_setup_.get(); }

 private:
  void leave();
  // Return on a keyboard, a pad's "continue" or "cancel" leave the scene.
  void leave_by(const tDeviceEvent& released);
  std::shared_ptr<tReviewServices> services_;
  qapf::SmartPtr<Ogre3DStadiumView> stadium_view_;
  std::unique_ptr<CameraManager> cameras_;
  std::unique_ptr<cameraControl::PathFollowingCamController> controller_;
  std::unique_ptr<cameraControl::CameraPath> path_;
  std::unique_ptr<tweaking::LightSetupTweaking> light_setup_;
  bool listening_ = false;
};

}  // namespace ov
