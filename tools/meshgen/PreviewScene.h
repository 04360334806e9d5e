/*
 * Renders posed, dressed models off screen and hands the pixels back as images. A tool calls start
 * first, so that the log exists before tRenderer builds the OGRE root. make_player then hangs
 * figures under the renderer's content node, strike_pose may bend a body, look aims the camera,
 * and shot draws a frame that paste copies into a sheet. One camera serves render targets of
 * different sizes, so its view carries over from shot to shot until look changes it.
 */
#pragma once
// The content previews' scene: an OGRE root with the GL render system on a
// hidden window, the staged media, a light, a camera and render targets,
// and players dressed as the game's body factory dresses them.
#include "Image.h"

#include <Ogre.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace preview {

using namespace Ogre;

// Owns root alone; the window, scene, camera, light and nodes belong to OGRE and die with it.
struct tRenderer {
  Root* root = nullptr;
  RenderWindow* window = nullptr;
  SceneManager* scene = nullptr;
  Camera* camera = nullptr;
  SceneNode* camera_node = nullptr;
  // Keyed by width and height, so repeated shots of one size reuse a texture.
  std::map<std::pair<int, int>, TexturePtr> targets;
  Light* light = nullptr;
  SceneNode* content = nullptr;  // what a shot shows

  tRenderer(const std::string& stage, int w, int h) {
    root = new Root("", "", "");
    const std::string plugins = OGRE_PLUGIN_DIR;
    root->loadPlugin(plugins + "/RenderSystem_GL");
    root->loadPlugin(plugins + "/Codec_STBI");
    // The list is filled by the GL plugin loaded above, and a render system must be chosen before
    // initialise.
    root->setRenderSystem(root->getAvailableRenderers().front());
    // False: no automatic window, so that the hidden one can be made by hand. Its 64 by 64 size
    // doesn't limit the shots, which go to textures.
    root->initialise(false);
    NameValuePairList params;
    params["hidden"] = "true";
    window = root->createRenderWindow("preview", 64, 64, false, &params);
    ResourceGroupManager& rg = ResourceGroupManager::getSingleton();
    const std::string media = stage + "/media/";
    // A location doesn't cover its subfolders, so each one is added by itself and files are found
    // by bare name. A missing folder makes the iterator throw.
    for (const char* dir : {"materials", "meshes", "skel_info", "textures/high"}) {
      rg.addResourceLocation(media + dir, "FileSystem", "General");
      for (const auto& e : std::filesystem::recursive_directory_iterator(media + dir))
        if (e.is_directory()) rg.addResourceLocation(e.path().string(), "FileSystem", "General");
    }
    // Runs once the locations are known, and after the window has brought up the GL context; this
    // parses the material scripts that clone relies on.
    rg.initialiseAllResourceGroups();
    scene = root->createSceneManager();
    scene->setAmbientLight(ColourValue(0.45f, 0.45f, 0.48f));
    light = scene->createLight("sun_light");
    light->setType(Light::LT_DIRECTIONAL);
    light->setDiffuseColour(0.8f, 0.8f, 0.78f);
    SceneNode* ln = scene->getRootSceneNode()->createChildSceneNode();
    ln->attachObject(light);
    ln->setDirection(Vector3(-0.3f, -1.0f, -0.6f).normalisedCopy(), Node::TS_WORLD);
    content = scene->getRootSceneNode()->createChildSceneNode();
    camera = scene->createCamera("camera_scene");
    camera->setNearClipDistance(0.05f);
    camera_node = scene->getRootSceneNode()->createChildSceneNode();
    camera_node->attachObject(camera);
    // Keeps the horizon level when lookAt turns the node.
    camera_node->setFixedYawAxis(true);
    (void)w;
    (void)h;
  }

  TexturePtr target(int w, int h) {
    // The lookup inserts the empty entry at once, so targets.size() already counts it: the first
    // texture is preview_rt1, the next preview_rt2.
    TexturePtr& t = targets[{w, h}];
    if (!t) {
      t = TextureManager::getSingleton().createManual(
          "preview_rt" + std::to_string(targets.size()), "General", TEX_TYPE_2D, uint(w), uint(h),
          0, PF_BYTE_RGBA, TU_RENDERTARGET, nullptr, false, 4);
      Viewport* vp = t->getBuffer()->getRenderTarget()->addViewport(camera);
      vp->setBackgroundColour(ColourValue(0.78f, 0.8f, 0.83f));
      vp->setOverlaysEnabled(false);
    }
    // Set on each call, not just at creation, because the camera is shared: 120 by 180 gives
    // 0.667. h must not be 0.
    camera->setAspectRatio(Real(w) / Real(h));
    return t;
  }

  ~tRenderer() {
    // The textures must be released while the managers behind them still exist, hence before root.
    targets.clear();
    delete root;
  }

  void look(const Vector3& from, const Vector3& at, float fov_degrees) {
    camera->setProjectionType(PT_PERSPECTIVE);
    camera->setFOVy(Degree(fov_degrees));
    // Position first, since lookAt works out the direction from where the node stands; from and at
    // must differ.
    camera_node->setPosition(from);
    camera_node->lookAt(at, Node::TS_WORLD);
  }

  meshgen::Image shot(int w = 120, int h = 180) {
    TexturePtr t = target(w, h);
    RenderTarget* rt = t->getBuffer()->getRenderTarget();
    // No render loop runs here, so the target is drawn only by this call.
    rt->update();
    std::vector<uint8> data(std::size_t(w * h * 4));
    PixelBox box(uint32(w), uint32(h), 1, PF_BYTE_RGBA, data.data());
    rt->copyContentsToMemory(box, box);
    meshgen::Image image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Four bytes a pixel, row by row: at w = 120, pixel (5, 2) starts at byte (2 * 120 + 5) *
        // 4 = 980.
        const uint8* p = &data[std::size_t((y * w + x) * 4)];
        // Alpha is forced to 1, whatever the target holds.
        image.set(x, y, {float(p[0]) / 255, float(p[1]) / 255, float(p[2]) / 255, 1});
      }
    return image;
  }
};

inline void paste(meshgen::Image& sheet, const meshgen::Image& shot, int x0, int y0) {
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) sheet.set(x0 + x, y0 + y, shot.get(x, y));
}

// The entities and the node belong to the scene manager; dropping a tPlayer removes nothing from
// the scene.
struct tPlayer {
  Entity* body;
  Entity* head;
  Entity* hair = nullptr;
  SceneNode* node;
  std::vector<MaterialPtr> clones;
};

// Shared by all includers and never reset, as OGRE refuses two materials of one name.
inline int unique = 0;

// Copies a material so that one player's changes leave the others alone. The name must be known to
// OGRE already, since the lookup's result is used unchecked.
inline MaterialPtr clone(const std::string& name) {
  return MaterialManager::getSingleton().getByName(name)->clone(name + "/preview" +
                                                                std::to_string(++unique));
}

inline void set_unit(const MaterialPtr& m, const std::string& unit, const std::string& texture) {
  m->getTechnique(0)->getPass(0)->getTextureUnitState(unit)->setTextureName(texture);
}

// number counts from 1; an empty hair means none; beard is 0 to 3, or negative for none. Code
// "abc", set '1' and a keeper give "trikot_abc_1_goal.png".
inline tPlayer make_player(tRenderer& r, const std::string& code, char set, bool keeper, int number,
                           int skin, const std::string& hair, int beard) {
  tPlayer p;
  SceneManager* s = r.scene;
  p.body = s->createEntity(keeper ? "goalkeeper_body.mesh" : "player_body.mesh");
  p.head = s->createEntity("player_head.mesh");
  p.node = r.content->createChildSceneNode();
  p.node->attachObject(p.body);
  p.node->setScale(Vector3(0.85f));
  // The head rides on the bone, so it follows the pose and the node's scale, as do the eyes and
  // hair attached to it.
  p.body->attachObjectToBone("Neck", p.head);
  const std::string suffix = keeper ? "_goal" : "";
  MaterialPtr shirt = clone(keeper ? "player/trikot_texture_goal" : "player/trikot_texture");
  set_unit(shirt, "albedo", "trikot_" + code + "_" + set + suffix + ".png");
  set_unit(shirt, "identity", "TeamNumbers" + code + "_" + set + ".png");
  // The numbers lie in a grid of 4 columns and 8 rows: 10 is cell 9, column 1, row 2, so the
  // offset is (0.25, 0.25). Numbers 1 to 32 fit.
  const int cell = number - 1;
  shirt->getTechnique(0)->getPass(0)->getVertexProgramParameters()->setNamedConstant(
      "IdentityOffset", Vector3(float(cell % 4) * 0.25f, float(cell / 4) * 0.125f, 0));
  MaterialPtr skinm = clone("player/skinn_texture");
  set_unit(skinm, "albedo", "skin_" + std::to_string(skin) + ".png");
  MaterialPtr headm = clone("head/base");
  set_unit(headm, "albedo", "face_" + std::to_string(skin) + ".png");
  if (beard >= 0) {
    set_unit(headm, "identity", "beard.png");
    // The four beards share one picture in a 2 by 2 grid, each offset moving by half of it.
    const Vector3 offsets[4] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}};
    headm->getTechnique(0)->getPass(0)->getVertexProgramParameters()->setNamedConstant(
        "IdentityOffset", offsets[beard]);
  }
  p.body->getSubEntity("trikot")->setMaterial(shirt);
  p.body->getSubEntity("body")->setMaterial(skinm);
  p.head->setMaterial(headm);
  // Field players show the knee pads and hide those on elbows and hands; a keeper's parts stay as
  // loaded.
  for (const char* pad : {"schoner_knee_left", "schoner_knee_right", "schoner_elbow_left",
                          "schoner_elbow_right", "schoner_hand_left", "schoner_hand_right"})
    if (!keeper)
      p.body->getSubEntity(pad)->setVisible(std::string(pad).find("knee") != std::string::npos);
  // Two entities, because one can hang from only one bone; they share a material, so the scroll
  // below moves both.
  Entity* eye_l = s->createEntity("player_eye.mesh");
  Entity* eye_r = s->createEntity("player_eye.mesh");
  MaterialPtr eyem = clone("eye/base");
  eyem->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setTextureScroll(0, 0.5f);
  eye_l->setMaterial(eyem);
  eye_r->setMaterial(eyem);
  p.head->attachObjectToBone("eye_left", eye_l);
  p.head->attachObjectToBone("eye_right", eye_r);
  if (!hair.empty()) {
    Entity* h = s->createEntity(hair + ".mesh");
    MaterialPtr hm = clone("player/base_hair");
    set_unit(hm, "albedo", "hair_brown.png");
    h->setMaterial(hm);
    p.head->attachObjectToBone("hair", h);
    p.hair = h;
  }
  p.clones = {shirt, skinm, headm, eyem};
  return p;
}

// Bends elbows, knees and shoulders to show the joints.
inline void strike_pose(Entity* body) {
  SkeletonInstance* sk = body->getSkeleton();
  // Manual control keeps OGRE's animation update from resetting the bones to the binding pose
  // before the frame is drawn.
  for (unsigned short i = 0; i < sk->getNumBones(); ++i)
    sk->getBone(i)->setManuallyControlled(true);
  // These turns add to the bone's present rotation: a second call on the same body would take this
  // arm from 70 to 140 degrees.
  sk->getBone("LeftArm")->roll(Degree(70));
  sk->getBone("LeftForeArm")->pitch(Degree(-100));
  sk->getBone("RightArm")->pitch(Degree(-150));
  sk->getBone("RightForeArm")->pitch(Degree(-70));
  sk->getBone("LeftUpLeg")->pitch(Degree(-70));
  sk->getBone("LeftLeg")->pitch(Degree(100));
  sk->getBone("RightLeg")->pitch(Degree(30));
  sk->getBone("Spine1")->yaw(Degree(25));
}

// A preview tool's start: "<tool> <stage> <out folder>" read into stage and
// out, the out folder made, OGRE's log written to the temporary folder.
// False (after the usage line) on other arguments.
inline bool start(int argc, char** argv, const std::string& tool, std::string& stage,
                  std::string& out, LogManager& log) {
  if (argc != 3) {
    std::cerr << "usage: " << tool << " <stage> <out folder>\n";
    return false;
  }
  stage = argv[1];
  out = argv[2];
  // An existing folder is fine; a failure throws.
  std::filesystem::create_directories(out);
  // The first true makes this the default log, which OGRE's own messages go to.
  log.createLog((std::filesystem::temp_directory_path() / (tool + ".log")).string(), true, false,
                false);
  return true;
}

}  // namespace preview
