#pragma once
// Registers the replay, statistics and award-scene states over the
// application's GUI, input, renderer and sounds.

#include <memory>

namespace ov {

class GameGuiService;
class GameInputService;
class VovuvozaApplication;
struct tReviewServices;
namespace gui {
class IGuiHost;
}

// The review screens' services over the application: its game, renderer,
// running flag and clock, the devices and their messages, the flags, and
// the sound output's pause (the replay lets the paused match sounds go on).
std::shared_ptr<tReviewServices> make_game_review_services(VovuvozaApplication& application,
                                                           gui::IGuiHost* gui,
                                                           GameInputService& input);

void register_review_screens(VovuvozaApplication& application, GameGuiService& gui,
                             GameInputService& input);

}  // namespace ov
