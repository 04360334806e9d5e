// clip-preview: plays a motion clip on the player skeleton and draws the
// skeleton over time into PNG frames, for checking motion by eye. Each frame
// shows the body from the front (left) and from its right side (right), the
// view following the root, at the reference body scale; ground ticks every
// 0.25 m show the travel. Left limbs are blue, right limbs red, the ball
// orange; a foot flashes when its step event fires.
//
//   clip-preview <game folder> <clip> <out folder> [frames] [step seconds]
//       <clip>_NNN.png per frame and <clip>_sheet.png with up to 12 frames
//   clip-preview <game folder> --all <out folder>
//       for every clip in data/motion: <clip>_sheet.png, and for clips with
//       step events <clip>_feet.png: the height of each foot's lowest sole
//       point over one cycle, the floor and the step events marked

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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

using preview::Canvas;
using preview::tColour;

constexpr int VIEW_W = 200, VIEW_H = 260;
constexpr float PIXELS_PER_METRE = 100.0f;
constexpr float GROUND_Y = 240.0f;
constexpr float BODY_SCALE = 0.85f;  // the reference body scale of the rig
constexpr std::int32_t LEFT_FOOT = 2, RIGHT_FOOT = 3;

const tColour BACKGROUND{236, 236, 232}, GROUND{90, 90, 90}, CENTRE{45, 45, 45}, LEFT{40, 90, 210},
    RIGHT{205, 55, 40}, ROOT{30, 150, 60}, BALL{240, 150, 20}, HEAD{120, 120, 120};

tColour side_colour(const std::string& name) {
  if (name.find("Left") != std::string::npos) return LEFT;
  if (name.find("Right") != std::string::npos) return RIGHT;
  return CENTRE;
}

// A bone's position at the reference scale (scaled about the root).
Ogre::Vector3 at_scale(Ogre::SkeletonInstance& skeleton, const Ogre::Bone* bone,
                       const Ogre::Vector3& local = Ogre::Vector3::ZERO) {
  const Ogre::Vector3 root =
      skeleton.getBone(static_cast<unsigned short>(0))->_getDerivedPosition();
  const Ogre::Vector3 p = bone->_getDerivedPosition() + bone->_getDerivedOrientation() * local;
  return root + (p - root) * BODY_SCALE;
}

// Draws one view; `across` picks the screen axis (0: x, 2: z) of model space.
void draw_view(Canvas& c, Ogre::SkeletonInstance& skeleton, int across, bool left_step,
               bool right_step) {
  const Ogre::Vector3 root =
      skeleton.getBone(static_cast<unsigned short>(0))->_getDerivedPosition();
  const float centre = root[static_cast<std::size_t>(across)];
  // Seen from the front the body's left (+X) is on the screen's right; seen
  // from its right side, its front (+Z) is.
  const float mirror = 1.0f;
  auto sx = [&](const Ogre::Vector3& p) {
    return VIEW_W * 0.5f +
           mirror * (p[static_cast<std::size_t>(across)] - centre) * PIXELS_PER_METRE;
  };
  auto sy = [&](const Ogre::Vector3& p) { return GROUND_Y - p.y * PIXELS_PER_METRE; };

  c.line(0, GROUND_Y, VIEW_W, GROUND_Y, 2, GROUND);
  const float first = std::ceil((centre - 1.2f) / 0.25f) * 0.25f;
  for (float m = first; m < centre + 1.2f; m += 0.25f) {
    const float x = VIEW_W * 0.5f + mirror * (m - centre) * PIXELS_PER_METRE;
    c.line(x, GROUND_Y, x, GROUND_Y + 8, 2, GROUND);
  }
  // Goal height (2 m) as a dashed mark at the edge.
  for (float x = 0; x < 12; x += 4) c.line(x, GROUND_Y - 200, x + 2, GROUND_Y - 200, 1, GROUND);
  if (skeleton.hasBone("Head")) {
    const Ogre::Vector3 head =
        at_scale(skeleton, skeleton.getBone("Head"), Ogre::Vector3(0, 0.11f, 0.02f));
    c.disc(sx(head), sy(head), 0.12f * PIXELS_PER_METRE, HEAD);
  }
  // Far side first, so the near limbs stay on top.
  for (int pass = 0; pass < 2; ++pass)
    for (unsigned short h = 1; h < skeleton.getNumBones(); ++h) {
      Ogre::Bone* bone = skeleton.getBone(h);
      const tColour colour = side_colour(bone->getName());
      const bool far = across == 2 ? colour.r == LEFT.r : false;
      if ((pass == 0) != far) continue;
      const Ogre::Bone* parent = static_cast<Ogre::Bone*>(bone->getParent());
      const Ogre::Vector3 a = at_scale(skeleton, parent), b = at_scale(skeleton, bone);
      if (bone->getName() == "OpponentMover") {
        c.disc(sx(b), sy(b), 4, ROOT);
        continue;
      }
      if (parent->getHandle() == 0) {
        c.disc(sx(b), sy(b), 4, CENTRE);
        continue;
      }
      if (bone->getName() == "ball") {
        c.disc(sx(b), sy(b), 0.095f * PIXELS_PER_METRE, BALL);
        continue;
      }
      c.line(sx(a), sy(a), sx(b), sy(b), 4, colour);
      c.disc(sx(b), sy(b), 3, CENTRE);
    }
  c.disc(sx(root), sy(root), 5, ROOT);
  auto flash = [&](const char* name, bool on, tColour colour) {
    if (on && skeleton.hasBone(name)) {
      const Ogre::Vector3 p = at_scale(skeleton, skeleton.getBone(name));
      c.disc(sx(p), GROUND_Y, 9, colour);
    }
  };
  flash("LeftFoot", left_step, LEFT);
  flash("RightFoot", right_step, RIGHT);
}

struct tPreview {
  Ogre::LogManager log;
  std::unique_ptr<Ogre::Root> root;
  std::unique_ptr<qomgal::FileAnimationRepository> repository;
  std::unique_ptr<qomgal::Skeleton> skeleton;

  explicit tPreview(const std::string& folder) {
    log.createLog("", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder + "/media/skel_info", "FileSystem", "player");
    groups.initialiseResourceGroup("player");
    repository = std::make_unique<qomgal::FileAnimationRepository>(folder + "/data/motion");
    skeleton = std::make_unique<qomgal::Skeleton>("player.skeleton");
  }
  ~tPreview() {
    skeleton.reset();
    root.reset();
  }

  qomgal::AnimationTrack& track(const std::string& clip) {
    qomgal::AnimationTrack* t = repository->get_track(clip);
    if (!t) throw std::runtime_error("no clip " + clip + " in data/motion");
    return *t;
  }

  // Frames of the clip (all, or `frames` at `step`), each passed to `use`.
  template <class F>
  void play(qomgal::AnimationTrack& t, int frames, float step, F use) {
    qomgal::AnimationPlaybackResource resource(&t,
                                               skeleton->getBone(static_cast<unsigned short>(0)));
    qomgal::AnimationPlayback playback(&resource);
    for (int f = 0; f < frames; ++f) {
      playback.apply_to_skeleton(*skeleton, 1.0f);
      const bool left = playback.has_annotation_fired(LEFT_FOOT),
                 right = playback.has_annotation_fired(RIGHT_FOOT);
      Canvas front(VIEW_W, VIEW_H, BACKGROUND), side(VIEW_W, VIEW_H, BACKGROUND);
      draw_view(front, *skeleton, 0, left, right);
      draw_view(side, *skeleton, 2, left, right);
      Canvas frame(2 * VIEW_W, VIEW_H, BACKGROUND);
      frame.paste(front, 0, 0);
      frame.paste(side, VIEW_W, 0);
      frame.line(VIEW_W, 0, VIEW_W, VIEW_H, 1, GROUND);
      use(f, frame);
      playback.advance(step);
    }
  }

  void sheet(const std::string& clip, const std::string& out, int frames, float step,
             bool every_frame) {
    qomgal::AnimationTrack& t = track(clip);
    if (frames <= 0) frames = static_cast<int>(t.frame_count());
    if (!(step > 0.0f)) step = t.frame_time;
    const int columns = 4, shown = std::min(frames, 12);
    const int rows = (shown + columns - 1) / columns;
    Canvas board(columns * 2 * VIEW_W, rows * VIEW_H, BACKGROUND);
    play(t, frames, step, [&](int f, const Canvas& frame) {
      if (every_frame) {
        char name[64];
        std::snprintf(name, sizeof name, "_%03d.png", f);
        preview::write_png(out + "/" + clip + name, frame.width(), frame.height(), frame.pixels());
      }
      for (int s = 0; s < shown; ++s)
        if (s * frames / shown == f)
          board.paste(frame, (s % columns) * 2 * VIEW_W, (s / columns) * VIEW_H);
    });
    preview::write_png(out + "/" + clip + "_sheet.png", board.width(), board.height(),
                       board.pixels());
  }

  // Height of each foot's lowest sole point (heel, toe pad, toe tip) over
  // the clip; false for a clip without step events.
  bool foot_plot(const std::string& clip, const std::string& out) {
    qomgal::AnimationTrack& t = track(clip);
    bool steps = false;
    for (const qomgal::tAnnotation& a : t.annotations)
      steps = steps || a.type == LEFT_FOOT || a.type == RIGHT_FOOT;
    if (!steps) return false;
    const int w = 480, h = 220, floor_y = 190;
    const float per_metre = 500.0f;  // 1 px = 2 mm
    Canvas c(w, h, BACKGROUND);
    for (float cm = 0; cm <= 30; cm += 5) {
      const float y = floor_y - cm * 0.01f * per_metre;
      c.line(0, y, w, y, 1, tColour{205, 205, 200});
    }
    c.line(0, floor_y, w, floor_y, 2, GROUND);
    float ankle = 0.0f;  // the ankle's height in the binding pose
    for (const Ogre::Node* b = skeleton->getBone("LeftFoot"); b; b = b->getParent())
      ankle += b->getInitialPosition().y;
    const Ogre::Vector3 toe = skeleton->getBone("LeftToeBase")->getInitialPosition();
    const int n = static_cast<int>(t.frame_count()) * 4;
    float last[2] = {0, 0};
    for (int f = 0; f <= n; ++f) {
      const float time = t.length * static_cast<float>(f) / static_cast<float>(n);
      qomgal::tPose pose;
      t.sample_pose(time, pose);
      qomgal::reset_skeleton(*skeleton);
      qomgal::apply_pose(pose, *skeleton);
      skeleton->getBone(static_cast<unsigned short>(0))->_update(true, false);
      const float x = static_cast<float>(w) * static_cast<float>(f) / static_cast<float>(n);
      int side = 0;
      for (const char* foot : {"LeftFoot", "RightFoot"}) {
        const Ogre::Bone* b = skeleton->getBone(foot);
        const Ogre::Bone* toes = static_cast<const Ogre::Bone*>(b->getChild(0));
        const float y = std::min(
            {at_scale(*skeleton, b, Ogre::Vector3(0, -ankle, -0.06f / BODY_SCALE)).y,
             at_scale(*skeleton, toes, Ogre::Vector3(0, -ankle - toe.y, 0)).y,
             at_scale(*skeleton, toes, Ogre::Vector3(0, -ankle - toe.y, 0.07f / BODY_SCALE)).y});
        const float py = floor_y - y * per_metre;
        if (f > 0)
          c.line(x - static_cast<float>(w) / static_cast<float>(n), last[side], x, py, 2,
                 side == 0 ? LEFT : RIGHT);
        last[side] = py;
        ++side;
      }
    }
    for (const qomgal::tAnnotation& a : t.annotations)
      if (a.type == LEFT_FOOT || a.type == RIGHT_FOOT) {
        const float x = static_cast<float>(w) * a.start / t.length;
        c.line(x, floor_y + 4, x, floor_y + 26, 3, a.type == LEFT_FOOT ? LEFT : RIGHT);
      }
    preview::write_png(out + "/" + clip + "_feet.png", c.width(), c.height(), c.pixels());
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::cerr << "usage: clip-preview <game folder> <clip> <out folder> [frames] [step seconds]\n"
                 "       clip-preview <game folder> --all <out folder>\n";
    return 2;
  }
  try {
    const std::string folder = argv[1], clip = argv[2], out = argv[3];
    std::filesystem::create_directories(out);
    tPreview p(folder);
    if (clip == "--all") {
      std::vector<std::string> clips;
      for (const auto& e : std::filesystem::directory_iterator(folder + "/data/motion"))
        if (e.path().extension() == ".qani") clips.push_back(e.path().stem().string());
      std::sort(clips.begin(), clips.end());
      int plots = 0;
      for (const std::string& c : clips) {
        p.sheet(c, out, 0, 0.0f, false);
        plots += p.foot_plot(c, out) ? 1 : 0;
      }
      std::cout << "clip-preview: " << clips.size() << " sheets and " << plots << " foot plots in "
                << out << "\n";
      return 0;
    }
    const int frames = argc > 4 ? std::stoi(argv[4]) : 0;
    const float step = argc > 5 ? std::stof(argv[5]) : 0.0f;
    p.sheet(clip, out, frames, step, true);
    std::cout << "clip-preview: " << clip << " in " << out << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "clip-preview: " << e.what() << "\n";
    return 1;
  }
}
