// Script module "std": the standard containers the game hands to scripts.
// The teams' player lists (PlayerVector, a ScriptPointerVector of
// ov::PlayerModel) are registered here once the player model is exposed.

#include <boost/python.hpp>

BOOST_PYTHON_MODULE(std) {}
