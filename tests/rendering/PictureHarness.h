#pragma once
// Golden pictures: a camera's view rendered into a 320 x 240 texture and
// compared with a stored PNG per channel. Setting VELMORA_UPDATE_GOLDEN=1
// writes the pictures instead (and the test passes); nothing else does.

#include <OgreImage.h>

#include <string>

namespace Ogre {
class Camera;
}

namespace vtest {

struct tPictureDifference {
  long differing_pixels = 0;
  long pixels = 0;
  int largest_step = 0;  // the largest channel difference, 0..255
  bool same_size = true;
  double share() const { return pixels > 0 ? static_cast<double>(differing_pixels) / pixels : 1.0; }
};

// A pixel differs when any of its red, green and blue channels differs by
// more than `tolerance` steps of 255.
tPictureDifference compare_pictures(const Ogre::Image& actual, const Ogre::Image& expected,
                                    int tolerance = 8);
// Whether the pictures match: at most `max_share` of the pixels differ.
bool pictures_match(const tPictureDifference& d, double max_share = 0.005);

// The camera's view at 320 x 240, with the overlays.
Ogre::Image render_picture(Ogre::Camera* camera);

// Compares the camera's view with the golden picture `name` (or writes it,
// see above). Returns an empty text when they match, else what differs; the
// rendered picture is then kept in the test's temporary folder.
std::string check_golden_picture(Ogre::Camera* camera, const std::string& name);

}  // namespace vtest
