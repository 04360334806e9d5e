#pragma once
// Registers the replay, statistics and award-scene states over the
// application's GUI, input and renderer.

namespace ov {

class GameGuiService;
class GameInputService;
class VovuvozaApplication;

void register_review_screens(VovuvozaApplication& application, GameGuiService& gui,
                             GameInputService& input);

}  // namespace ov
