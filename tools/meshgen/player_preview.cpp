// player-preview: pictures of the players as the game dresses them, lit by
// the match's two lights and its ambient, for the contact sheet:
//
//   player-preview <stage> <out folder>
//
// player_lods.png     four nations, front, back and three-quarter, at each
//                     level of detail (columns of three per level)
// head_shapes.png     the twelve head shapes bare, front and three-quarter
// hair_styles.png     the eight hair styles, three-quarter front and back
// skin_tones.png      the six skin tones with eyes, brows, lips and beards
// hand_ball.png       the throwing hand holding the ball, and the other hand
// broadcast_faces.png players as the broadcast camera sees them at
//                     1280x720 (cut out and shown four times enlarged)
#include "Image.h"
#include "PreviewScene.h"

#include <OgreDefaultHardwareBufferManager.h>

#include <functional>
#include <iostream>

using namespace Ogre;
using namespace preview;

namespace {

const char* const SHAPES[] = {"shape_jaw_square",  "shape_jaw_narrow",  "shape_chin_long",
                              "shape_chin_strong", "shape_nose_broad",  "shape_nose_hooked",
                              "shape_brow_heavy",  "shape_ears_out",    "shape_skull_long",
                              "shape_face_long",   "shape_cheeks_high", "shape_head_round"};
const char* const STYLES[] = {"hair_short", "hair_medium",  "hair_long",   "hair_shaved",
                              "hair_curly", "hair_flattop", "hair_parted", "hair_afro"};
const char* const COLOURS[] = {"hair_black.png", "hair_brown.png", "hair_blond.png",
                               "hair_red.png"};

// The match's lights: the camera's light from over the viewer's shoulder
// and the warm, weaker second light; the hall's ambient.
void match_lights(tRenderer& r, const Vector3& view) {
  r.scene->setAmbientLight(ColourValue(0.2f, 0.2f, 0.2f));
  r.light->setDiffuseColour(0.8f, 0.8f, 0.8f);
  Vector3 d = view + Vector3(-0.35f, -0.45f, 0);
  r.light->getParentSceneNode()->setDirection(d.normalisedCopy(), Node::TS_WORLD);
  static Light* second = nullptr;
  if (!second) {
    second = r.scene->createLight("second_light");
    second->setType(Light::LT_DIRECTIONAL);
    second->setDiffuseColour(0.3275f, 0.28f, 0.1725f);
    SceneNode* n = r.scene->getRootSceneNode()->createChildSceneNode();
    n->attachObject(second);
    n->setDirection(Vector3(6, -2, -3).normalisedCopy(), Node::TS_WORLD);
  }
}

void look_from(tRenderer& r, float degrees, float distance, float height, float at_height,
               float fov) {
  const Vector3 dir(std::sin(Degree(degrees).valueRadians()), 0,
                    std::cos(Degree(degrees).valueRadians()));
  const Vector3 from = dir * distance + Vector3(0, height, 0);
  const Vector3 at(0, at_height, 0);
  r.look(from, at, fov);
  match_lights(r, (at - from).normalisedCopy());
}

// Every entity of the player at one level of detail.
void force_lod(tPlayer& p, unsigned short level) {
  p.body->setMeshLodBias(1.0f, level, level);
  p.head->setMeshLodBias(1.0f, level, level);
  for (auto* child : p.head->getAttachedObjects())
    if (auto* e = dynamic_cast<Entity*>(child)) e->setMeshLodBias(1.0f, level, level);
}

void clear(tRenderer& r, tPlayer& p) {
  r.scene->destroyAllEntities();
  r.content->removeAndDestroyAllChildren();
  for (auto& m : p.clones) MaterialManager::getSingleton().remove(m);
}

struct tPoser {
  MeshPtr head;
  VertexPoseKeyFrame* key = nullptr;
  explicit tPoser(const std::string&) {
    head = MeshManager::getSingleton().load("player_head.mesh", "General");
    Animation* anim = head->createAnimation("preview_pose", 0);
    key = anim->createVertexTrack(0, VAT_POSE)->createVertexPoseKeyFrame(0);
    for (unsigned short i = 0; i < head->getPoseList().size(); ++i) key->addPoseReference(i, 0.0f);
  }
  void pose(tPlayer& p, const std::map<std::string, float>& weights) {
    const auto& list = head->getPoseList();
    for (unsigned short i = 0; i < list.size(); ++i) {
      const auto it = weights.find(list[i]->getName());
      key->updatePoseReference(i, it == weights.end() ? 0.0f : it->second);
    }
    p.head->getAnimationState("preview_pose")->setEnabled(true);
    p.head->getAnimationState("preview_pose")->setTimePosition(0);
  }
  ~tPoser() {
    head->removeAnimation("preview_pose");
    head.reset();
  }
};

// A sheet of heads, two views of each (yaw0 and yaw1, degrees): `dress`
// makes the k-th player.
meshgen::Image head_sheet(tRenderer& r, int count, int w, int h, float yaw0, float yaw1,
                          float distance, const std::function<tPlayer(int)>& dress) {
  meshgen::Image sheet(w * count, h * 2, {1, 1, 1, 1});
  for (int k = 0; k < count; ++k) {
    tPlayer p = dress(k);
    for (int v = 0; v < 2; ++v) {
      look_from(r, v == 0 ? yaw0 : yaw1, distance, 1.75f, 1.71f, 27);
      paste(sheet, r.shot(w, h), k * w, v * h);
    }
    clear(r, p);
  }
  return sheet;
}

void label(meshgen::Image& sheet, const std::string& text, int x, int y) {
  sheet.draw_text(text, float(x), float(y), 14, {0.1f, 0.1f, 0.1f, 1});
}

}  // namespace

int main(int argc, char** argv) {
  std::string stage, out;
  LogManager log;
  if (!start(argc, argv, "player-preview", stage, out, log)) return 2;
  try {
    tRenderer r(stage, 64, 64);
    tPoser poser(stage);
    const char* nations[] = {"CRO", "GER", "NOR", "ESP"};
    // Levels of detail: rows of nations; per level front, back, three-quarter.
    {
      const int w = 180, h = 300, top = 24;
      meshgen::Image sheet(w * 9, top + h * 4, {1, 1, 1, 1});
      for (int l = 0; l < 3; ++l)
        label(sheet, "LOD " + std::to_string(l), l * 3 * w + w * 3 / 2, 12);
      for (int n = 0; n < 4; ++n) {
        tPlayer p = make_player(r, nations[n], n == 2 ? 'G' : 'H', n == 3, 4 + n * 5, n + 1,
                                STYLES[n * 2], n - 1);
        poser.pose(p, {{SHAPES[n * 3], 1.0f}});
        for (int l = 0; l < 3; ++l) {
          force_lod(p, static_cast<unsigned short>(l));
          const float views[3] = {0, 180, 35};
          for (int v = 0; v < 3; ++v) {
            look_from(r, views[v], 3.6f, 1.25f, 0.95f, 34);
            paste(sheet, r.shot(w, h), (l * 3 + v) * w, top + n * h);
          }
        }
        clear(r, p);
      }
      meshgen::write_png(sheet, out + "/player_lods.png");
    }
    // Head shapes, bare, front and three-quarter; hair styles, three-quarter
    // front and back; skin tones with beards, front and three-quarter.
    meshgen::write_png(head_sheet(r, 12, 150, 170, 0, 50, 0.62f,
                                  [&](int k) {
                                    tPlayer p = make_player(r, "GER", 'H', false, 9, k % 6, "", -1);
                                    poser.pose(p, {{SHAPES[k], 1.0f}});
                                    return p;
                                  }),
                       out + "/head_shapes.png");
    meshgen::write_png(
        head_sheet(r, 8, 170, 180, 35, 160, 0.75f,
                   [&](int k) {
                     tPlayer p = make_player(r, "SWE", 'H', false, 9, k % 6, STYLES[k], -1);
                     if (p.hair)
                       set_unit(p.hair->getSubEntity(0)->getMaterial(), "albedo", COLOURS[k % 4]);
                     poser.pose(p, {{SHAPES[(k * 5) % 12], 1.0f}});
                     return p;
                   }),
        out + "/hair_styles.png");
    meshgen::write_png(head_sheet(r, 6, 200, 220, 0, -40, 0.7f,
                                  [&](int k) {
                                    tPlayer p = make_player(r, "FRA", 'H', false, 9, k,
                                                            STYLES[(k * 3) % 8], k % 5 - 1);
                                    poser.pose(p, {{SHAPES[(k * 7) % 12], 1.0f}, {"smile", 0.4f}});
                                    return p;
                                  }),
                       out + "/skin_tones.png");
    // The throwing hand with the ball at its bone, and the other hand.
    {
      const int w = 360, h = 360;
      meshgen::Image sheet(w * 3, h, {1, 1, 1, 1});
      tPlayer p = make_player(r, "DEN", 'H', false, 7, 2, "hair_short", -1);
      SkeletonInstance* sk = p.body->getSkeleton();
      for (unsigned short i = 0; i < sk->getNumBones(); ++i)
        sk->getBone(i)->setManuallyControlled(true);
      sk->getBone("RightArm")->pitch(Degree(-100));
      sk->getBone("RightForeArm")->pitch(Degree(-40));
      Entity* ball = r.scene->createEntity("ball.mesh");
      p.body->attachObjectToBone("ball", ball);
      p.body->getParentSceneNode()->_update(true, true);
      sk->_updateTransforms();
      const Vector3 hand = p.body->getParentSceneNode()->convertLocalToWorldPosition(
          sk->getBone("RightHand")->_getDerivedPosition());
      const Vector3 left = p.body->getParentSceneNode()->convertLocalToWorldPosition(
          sk->getBone("LeftHand")->_getDerivedPosition());
      const Vector3 views[3] = {hand + Vector3(-0.5f, 0.1f, 0.5f),
                                hand + Vector3(-0.2f, -0.3f, -0.6f),
                                left + Vector3(0.35f, -0.05f, 0.25f)};
      for (int v = 0; v < 3; ++v) {
        const Vector3 at = v < 2 ? hand : left + Vector3(0, -0.07f, 0);
        r.look(views[v], at, 40);
        match_lights(r, (at - views[v]).normalisedCopy());
        paste(sheet, r.shot(w, h), v * w, 0);
      }
      clear(r, p);
      meshgen::write_png(sheet, out + "/hand_ball.png");
    }
    // From the broadcast camera: players at 24 m under a 30-degree view
    // at 1280x720, cut out around their heads and shown four times larger.
    {
      const int w = 1280, h = 720, cut = 90, zoom = 4;
      meshgen::Image sheet(cut * zoom * 4, cut * zoom, {1, 1, 1, 1});
      for (int n = 0; n < 4; ++n) {
        tPlayer p = make_player(r, nations[n], 'H', false, 10 + n, n + 1, STYLES[n], n - 1);
        poser.pose(p, {{SHAPES[n * 2 + 1], 1.0f}});
        const float yaw = -20.0f + float(n) * 25.0f;
        look_from(r, yaw, 24.0f, 9.0f, 1.4f, 30);
        const meshgen::Image full = r.shot(w, h);
        // The head lies above the picture's centre.
        const int cx = w / 2 - cut / 2, cy = h / 2 - cut / 2 - 20;
        for (int y = 0; y < cut * zoom; ++y)
          for (int x = 0; x < cut * zoom; ++x)
            sheet.set(n * cut * zoom + x, y, full.get(cx + x / zoom, cy + y / zoom));
        clear(r, p);
      }
      meshgen::write_png(sheet, out + "/broadcast_faces.png");
    }
  } catch (const std::exception& e) {
    std::cerr << "player-preview: " << e.what() << "\n";
    return 1;
  }
  std::cout << "player-preview: pictures in " << out << "\n";
  return 0;
}
