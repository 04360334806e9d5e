// clip-preview: plays a motion clip on the player skeleton and draws the
// skeleton over time into PNG frames, for checking motion by eye. Each frame
// shows the body from the front (left) and from its right side (right), the
// view following the root; ground ticks every 0.25 m show the travel. Left
// limbs are blue, right limbs red; a foot flashes when its step event fires.
//
//   clip-preview <game folder> <clip> <out folder> [frames] [step seconds]
//
// Writes <clip>_NNN.png per frame and <clip>_sheet.png with up to 12 frames.

#include "Canvas.h"
#include "PngWriter.h"

#include <qomgal/AnimationPlayback.h>
#include <qomgal/AnimationPlaybackResource.h>
#include <qomgal/AnimationRepository.h>
#include <qomgal/AnimationTrack.h>
#include <qomgal/Skeleton.h>

#include <OgreBone.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

using preview::Canvas;
using preview::tColour;

constexpr int VIEW_W = 240, VIEW_H = 300;
constexpr float PIXELS_PER_METRE = 125.0f;
constexpr float GROUND_Y = 280.0f;
constexpr std::int32_t LEFT_FOOT = 2, RIGHT_FOOT = 3;

const tColour BACKGROUND{236, 236, 232}, GROUND{90, 90, 90}, CENTRE{45, 45, 45}, LEFT{40, 90, 210},
    RIGHT{205, 55, 40}, ROOT{30, 150, 60}, BALL{240, 150, 20};

tColour side_colour(const std::string& name) {
  if (name.find("Left") != std::string::npos) return LEFT;
  if (name.find("Right") != std::string::npos) return RIGHT;
  return CENTRE;
}

// Draws one view; `across` picks the screen axis (0: x, 2: z) of model space.
void draw_view(Canvas& c, Ogre::SkeletonInstance& skeleton, int across, bool left_step,
               bool right_step) {
  const Ogre::Vector3 root =
      skeleton.getBone(static_cast<unsigned short>(0))->_getDerivedPosition();
  const float centre = root[static_cast<std::size_t>(across)];
  auto sx = [&](const Ogre::Vector3& p) {
    return VIEW_W * 0.5f + (p[static_cast<std::size_t>(across)] - centre) * PIXELS_PER_METRE;
  };
  auto sy = [&](const Ogre::Vector3& p) { return GROUND_Y - p.y * PIXELS_PER_METRE; };

  c.line(0, GROUND_Y, VIEW_W, GROUND_Y, 2, GROUND);
  const float first = std::ceil((centre - 1.0f) / 0.25f) * 0.25f;
  for (float m = first; m < centre + 1.0f; m += 0.25f) {
    const float x = VIEW_W * 0.5f + (m - centre) * PIXELS_PER_METRE;
    c.line(x, GROUND_Y, x, GROUND_Y + 8, 2, GROUND);
  }
  // Far side first, so the near limbs stay on top.
  for (int pass = 0; pass < 2; ++pass)
    for (unsigned short h = 1; h < skeleton.getNumBones(); ++h) {
      Ogre::Bone* bone = skeleton.getBone(h);
      const tColour colour = side_colour(bone->getName());
      const bool far = across == 2 ? colour.r == LEFT.r : false;
      if ((pass == 0) != far) continue;
      // Bones hanging from the floor root (pelvis, opponent point) get no line.
      const Ogre::Bone* parent = static_cast<Ogre::Bone*>(bone->getParent());
      const Ogre::Vector3 a = parent->_getDerivedPosition();
      const Ogre::Vector3 b = bone->_getDerivedPosition();
      if (parent->getHandle() == 0) {
        if (bone->getName() != "OpponentMover") c.disc(sx(b), sy(b), 4, CENTRE);
        continue;
      }
      c.line(sx(a), sy(a), sx(b), sy(b), 4, colour);
      c.disc(sx(b), sy(b), 3, bone->getName() == "ball" ? BALL : CENTRE);
    }
  c.disc(sx(root), sy(root), 5, ROOT);
  auto flash = [&](const char* name, bool on, tColour colour) {
    if (on && skeleton.hasBone(name)) {
      const Ogre::Vector3 p = skeleton.getBone(name)->_getDerivedPosition();
      c.disc(sx(p), GROUND_Y, 9, colour);
    }
  };
  flash("LeftFoot", left_step, LEFT);
  flash("RightFoot", right_step, RIGHT);
}

int run(const std::string& folder, const std::string& clip, const std::string& out, int frames,
        float step) {
  Ogre::LogManager log;
  log.createLog("", true, false, true);
  Ogre::Root root("", "", "");
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  groups.addResourceLocation(folder + "/media/skel_info", "FileSystem", "player");
  groups.initialiseResourceGroup("player");

  qomgal::FileAnimationRepository repository(folder + "/data/motion");
  qomgal::AnimationTrack* track = repository.get_track(clip);
  if (!track) throw std::runtime_error("no clip " + clip + " in " + folder + "/data/motion");
  qomgal::Skeleton skeleton("player.skeleton");
  qomgal::AnimationPlaybackResource resource(track,
                                             skeleton.getBone(static_cast<unsigned short>(0)));
  qomgal::AnimationPlayback playback(&resource);
  if (frames <= 0) frames = static_cast<int>(track->frame_count());
  if (!(step > 0.0f)) step = track->frame_time;

  std::filesystem::create_directories(out);
  const int columns = 4, shown = std::min(frames, 12);
  const int rows = (shown + columns - 1) / columns;
  Canvas sheet(columns * 2 * VIEW_W, rows * VIEW_H, BACKGROUND);
  for (int f = 0; f < frames; ++f) {
    playback.apply_to_skeleton(skeleton, 1.0f);
    const bool left = playback.has_annotation_fired(LEFT_FOOT),
               right = playback.has_annotation_fired(RIGHT_FOOT);
    Canvas front(VIEW_W, VIEW_H, BACKGROUND), side(VIEW_W, VIEW_H, BACKGROUND);
    draw_view(front, skeleton, 0, left, right);
    draw_view(side, skeleton, 2, left, right);
    Canvas frame(2 * VIEW_W, VIEW_H, BACKGROUND);
    frame.paste(front, 0, 0);
    frame.paste(side, VIEW_W, 0);
    frame.line(VIEW_W, 0, VIEW_W, VIEW_H, 1, GROUND);
    char name[64];
    std::snprintf(name, sizeof name, "_%03d.png", f);
    preview::write_png(out + "/" + clip + name, frame.width(), frame.height(), frame.pixels());
    // The sheet takes frames spread evenly over the run.
    for (int s = 0; s < shown; ++s)
      if (s * frames / shown == f)
        sheet.paste(frame, (s % columns) * 2 * VIEW_W, (s / columns) * VIEW_H);
    playback.advance(step);
  }
  preview::write_png(out + "/" + clip + "_sheet.png", sheet.width(), sheet.height(),
                     sheet.pixels());
  std::cout << "clip-preview: " << frames << " frames of " << clip << " in " << out << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::cerr << "usage: clip-preview <game folder> <clip> <out folder> [frames] [step seconds]\n";
    return 2;
  }
  try {
    const int frames = argc > 4 ? std::stoi(argv[4]) : 0;
    const float step = argc > 5 ? std::stof(argv[5]) : 0.0f;
    return run(argv[1], argv[2], argv[3], frames, step);
  } catch (const std::exception& e) {
    std::cerr << "clip-preview: " << e.what() << "\n";
    return 1;
  }
}
