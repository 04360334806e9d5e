// content-preview: contact sheets of the generated 3D content, rendered with
// OGRE's GL render system (under Xvfb with Mesa in the build).
//
//   content-preview <stage> <out folder>
//
// Writes players.png (every nation's home, away and keeper kit from the
// front, side and back), bodies.png (posed bodies, head poses), closeup.png,
// props.png (goal, ball, fan, podium), court<n>.png (the court from above),
// arena.png and arena_goal.png (the broadcast view), and, lit as the game
// lights a match (a light turning with the camera, the sun, the ambient):
// heads.png (every head pose and every hairstyle the staged content holds),
// lods.png (four nations front, back and three-quarter at every level of
// detail), hand.png (the hands holding the ball in staged throws, a free
// throw and a dribble), fans.png (the fan in his five looks), crowd.png (the crowd at eye level),
// hall.png (from the centre circle looking up), award.png (the award scene along the path camera)
// and the walk-on and the shoot-out from the broadcast camera and close up (walkon-*.png,
// shootout-*.png at 1024x768 and 1280x720), and saves.png (the keeper's saves on the players'
// meshes).
#include "ClipPoses.h"
#include "Config.h"
#include "Image.h"

#include <qomgal/AnimationTrack.h>
#include <qomgal/AnimationTrackSerializer.h>
#include <qomgal/Pose.h>

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace Ogre;

struct tRenderer {
  Root* root = nullptr;
  RenderWindow* window = nullptr;
  SceneManager* scene = nullptr;
  Camera* camera = nullptr;
  SceneNode* camera_node = nullptr;
  std::map<std::pair<int, int>, TexturePtr> targets;
  Light* light = nullptr;
  Light* camera_light = nullptr;  // the game's: turns with the camera
  Light* sun = nullptr;
  SceneNode* content = nullptr;  // what a shot shows

  tRenderer(const std::string& stage, int w, int h) {
    root = new Root("", "", "");
    const std::string plugins = OGRE_PLUGIN_DIR;
    root->loadPlugin(plugins + "/RenderSystem_GL");
    root->loadPlugin(plugins + "/Codec_STBI");
    root->setRenderSystem(root->getAvailableRenderers().front());
    root->initialise(false);
    NameValuePairList params;
    params["hidden"] = "true";
    window = root->createRenderWindow("preview", 64, 64, false, &params);
    ResourceGroupManager& rg = ResourceGroupManager::getSingleton();
    const std::string media = stage + "/media/";
    for (const char* dir : {"materials", "meshes", "skel_info", "textures/high"}) {
      rg.addResourceLocation(media + dir, "FileSystem", "General");
      for (const auto& e : std::filesystem::recursive_directory_iterator(media + dir))
        if (e.is_directory()) rg.addResourceLocation(e.path().string(), "FileSystem", "General");
    }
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
    camera_node->setFixedYawAxis(true);
    camera_light = scene->createLight("camera_light");
    camera_light->setType(Light::LT_DIRECTIONAL);
    camera_light->setDiffuseColour(0.8f, 0.8f, 0.8f);
    camera_node->attachObject(camera_light);
    sun = scene->createLight("game_sun");
    sun->setType(Light::LT_DIRECTIONAL);
    sun->setDiffuseColour(ColourValue(0.655f, 0.56f, 0.345f) * 0.5f);
    SceneNode* sn = scene->getRootSceneNode()->createChildSceneNode();
    sn->attachObject(sun);
    sn->setDirection(Vector3(6, -2, -3).normalisedCopy(), Node::TS_WORLD);
    game_lights(false);
    (void)w;
    (void)h;
  }

  // The game's lights (as in a match and the award scene) or the even
  // studio light of the kit sheets.
  void game_lights(bool game) {
    light->setVisible(!game);
    camera_light->setVisible(game);
    sun->setVisible(game);
    scene->setAmbientLight(game ? ColourValue(0.2f, 0.2f, 0.2f) : ColourValue(0.45f, 0.45f, 0.48f));
  }

  TexturePtr target(int w, int h) {
    TexturePtr& t = targets[{w, h}];
    if (!t) {
      t = TextureManager::getSingleton().createManual(
          "preview_rt" + std::to_string(targets.size()), "General", TEX_TYPE_2D, uint(w), uint(h),
          0, PF_BYTE_RGBA, TU_RENDERTARGET, nullptr, false, 4);
      Viewport* vp = t->getBuffer()->getRenderTarget()->addViewport(camera);
      vp->setBackgroundColour(ColourValue(0.78f, 0.8f, 0.83f));
      vp->setOverlaysEnabled(false);
    }
    camera->setAspectRatio(Real(w) / Real(h));
    return t;
  }

  ~tRenderer() {
    targets.clear();
    delete root;
  }

  void look(const Vector3& from, const Vector3& at, float fov_degrees) {
    camera->setProjectionType(PT_PERSPECTIVE);
    camera->setFOVy(Degree(fov_degrees));
    camera_node->setPosition(from);
    camera_node->lookAt(at, Node::TS_WORLD);
  }

  meshgen::Image shot(int w = 120, int h = 180) {
    TexturePtr t = target(w, h);
    RenderTarget* rt = t->getBuffer()->getRenderTarget();
    rt->update();
    std::vector<uint8> data(std::size_t(w * h * 4));
    PixelBox box(uint32(w), uint32(h), 1, PF_BYTE_RGBA, data.data());
    rt->copyContentsToMemory(box, box);
    meshgen::Image image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8* p = &data[std::size_t((y * w + x) * 4)];
        image.set(x, y, {float(p[0]) / 255, float(p[1]) / 255, float(p[2]) / 255, 1});
      }
    return image;
  }
};

void paste(meshgen::Image& sheet, const meshgen::Image& shot, int x0, int y0) {
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) sheet.set(x0 + x, y0 + y, shot.get(x, y));
}

struct tPlayer {
  Entity* body;
  Entity* head;
  SceneNode* node;
  std::vector<MaterialPtr> clones;
};

int unique = 0;

MaterialPtr clone(const std::string& name) {
  return MaterialManager::getSingleton().getByName(name)->clone(name + "/preview" +
                                                                std::to_string(++unique));
}

void set_unit(const MaterialPtr& m, const std::string& unit, const std::string& texture) {
  m->getTechnique(0)->getPass(0)->getTextureUnitState(unit)->setTextureName(texture);
}

tPlayer make_player(tRenderer& r, const std::string& code, char set, bool keeper, int number,
                    int skin, const std::string& hair, int beard) {
  tPlayer p;
  SceneManager* s = r.scene;
  p.body = s->createEntity(keeper ? "goalkeeper_body.mesh" : "player_body.mesh");
  p.head = s->createEntity("player_head.mesh");
  p.node = r.content->createChildSceneNode();
  p.node->attachObject(p.body);
  p.node->setScale(Vector3(0.85f));
  p.body->attachObjectToBone("Neck", p.head);
  const std::string suffix = keeper ? "_goal" : "";
  MaterialPtr shirt = clone(keeper ? "player/trikot_texture_goal" : "player/trikot_texture");
  set_unit(shirt, "albedo", "trikot_" + code + "_" + set + suffix + ".png");
  set_unit(shirt, "identity", "TeamNumbers" + code + "_" + set + ".png");
  const int cell = number - 1;
  shirt->getTechnique(0)->getPass(0)->getVertexProgramParameters()->setNamedConstant(
      "IdentityOffset", Vector3(float(cell % 4) * 0.25f, float(cell / 4) * 0.125f, 0));
  MaterialPtr skinm = clone("player/skinn_texture");
  set_unit(skinm, "albedo", "skin_" + std::to_string(skin) + ".png");
  MaterialPtr headm = clone("head/base");
  set_unit(headm, "albedo", "face_" + std::to_string(skin) + ".png");
  if (beard >= 0) {
    set_unit(headm, "identity", "beard.png");
    const Vector3 offsets[4] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}};
    headm->getTechnique(0)->getPass(0)->getVertexProgramParameters()->setNamedConstant(
        "IdentityOffset", offsets[beard]);
  }
  p.body->getSubEntity("trikot")->setMaterial(shirt);
  p.body->getSubEntity("body")->setMaterial(skinm);
  p.head->setMaterial(headm);
  for (const char* pad : {"schoner_knee_left", "schoner_knee_right", "schoner_elbow_left",
                          "schoner_elbow_right", "schoner_hand_left", "schoner_hand_right"})
    if (!keeper)
      p.body->getSubEntity(pad)->setVisible(std::string(pad).find("knee") != std::string::npos);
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
    const char* colours[4] = {"brown", "black", "blond", "red"};
    set_unit(hm, "albedo", std::string("hair_") + colours[number % 4] + ".png");
    h->setMaterial(hm);
    p.head->attachObjectToBone("hair", h);
  }
  p.clones = {shirt, skinm, headm, eyem};
  return p;
}

// Bends elbows, knees and shoulders to show the joints.
void strike_pose(Entity* body) {
  SkeletonInstance* sk = body->getSkeleton();
  for (unsigned short i = 0; i < sk->getNumBones(); ++i)
    sk->getBone(i)->setManuallyControlled(true);
  sk->getBone("LeftArm")->roll(Degree(70));
  sk->getBone("LeftForeArm")->pitch(Degree(-100));
  sk->getBone("RightArm")->pitch(Degree(-150));
  sk->getBone("RightForeArm")->pitch(Degree(-70));
  sk->getBone("LeftUpLeg")->pitch(Degree(-70));
  sk->getBone("LeftLeg")->pitch(Degree(100));
  sk->getBone("RightLeg")->pitch(Degree(30));
  sk->getBone("Spine1")->yaw(Degree(25));
}

// Rows of fans at the game's default fan detail (0.25 of 15 rows).
constexpr int CROWD_ROWS = 3;

// The crowd as the stadium view places it: rows of fans per block from
// the blocks' bones, the back rows sparser, a random look each (a fixed
// seed, so that the sheets repeat).
void place_crowd(tRenderer& r, int rows) {
  SkeletonPtr blocks = static_pointer_cast<Skeleton>(
      SkeletonManager::getSingleton().load("stadium_big.skeleton", "General"));
  blocks->reset();
  struct tBlock {
    const char* name;
    Vector3 step;
    int seats;
    Vector3 facing;
  } table[12] = {{"top_left", {-0.7f, 0.5f, 1.2f}, 10, {0, 0, -1}},
                 {"top_right", {-0.7f, 0.5f, 1.2f}, 10, {0, 0, -1}},
                 {"down_left", {0.7f, 0.5f, -1.2f}, 10, {0, 0, 1}},
                 {"down_right", {0.7f, 0.5f, -1.2f}, 10, {0, 0, 1}},
                 {"left_small_up", {1.2f, 0.5f, 0.7f}, 10, {-1, 0, 0}},
                 {"left_big_up", {1.2f, 0.5f, 0.7f}, 12, {-1, 0, 0}},
                 {"left_big_down", {1.2f, 0.5f, 0.7f}, 12, {-1, 0, 0}},
                 {"left_small_down", {1.2f, 0.5f, 0.7f}, 10, {-1, 0, 0}},
                 {"right_small_up", {-1.2f, 0.5f, 0.7f}, 10, {1, 0, 0}},
                 {"right_big_up", {-1.2f, 0.5f, 0.7f}, 12, {1, 0, 0}},
                 {"right_big_down", {-1.2f, 0.5f, 0.7f}, 12, {1, 0, 0}},
                 {"right_small_down", {-1.2f, 0.5f, 0.7f}, 10, {1, 0, 0}}};
  unsigned seed = 5;
  const auto unit = [&]() {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xffff) / 65535.0f;
  };
  for (const tBlock& b : table) {
    const Vector3 pos = blocks->getBone(b.name)->_getDerivedPosition();
    const Quaternion q(Vector3::UNIT_Y.crossProduct(b.facing), Vector3::UNIT_Y, b.facing);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < b.seats; ++j) {
        const float t = float(i) / float(rows), prob = 0.7f * t * t + 0.2f * t;
        if (prob > unit()) continue;
        const float o = unit() * 0.4f - 0.2f;
        const Vector3 cell = b.facing.z == 0 ? Vector3(float(i), float(i), float(j) + o)
                                             : Vector3(float(j) + o, float(i), float(i));
        Entity* fan = r.scene->createEntity("fan_male.mesh");
        fan->setMaterialName("fans/male0/" + std::to_string(int(unit() * 4.99f)));
        SceneNode* n =
            r.content->createChildSceneNode(pos + b.step * cell - Vector3(0, 0.864f, 0), q);
        n->setScale(Vector3(0.096f * (0.9f + 0.2f * unit())));
        n->attachObject(fan);
      }
  }
}

void clear(tRenderer& r, std::vector<MaterialPtr>& clones) {
  r.scene->destroyAllEntities();
  r.content->removeAndDestroyAllChildren();
  for (auto& m : clones) MaterialManager::getSingleton().remove(m);
  clones.clear();
}

Vector3 around(float degrees) {
  const float a = Degree(degrees).valueRadians();
  return {std::sin(a), 0, std::cos(a)};
}

// A pose animation over every pose of a head mesh, made before its entities.
Animation* pose_animation(const MeshPtr& head) {
  Animation* anim = head->createAnimation("sheet_pose", 0);
  VertexPoseKeyFrame* key = anim->createVertexTrack(0, VAT_POSE)->createVertexPoseKeyFrame(0);
  for (unsigned short i = 0; i < head->getPoseList().size(); ++i) key->addPoseReference(i, 0.0f);
  return anim;
}

void show_pose(Entity* head, Animation* anim, int pose) {
  auto* key = static_cast<VertexPoseKeyFrame*>(anim->getVertexTrack(0)->getKeyFrame(0));
  const auto n = head->getMesh()->getPoseList().size();
  for (unsigned short i = 0; i < n; ++i) key->updatePoseReference(i, i == pose ? 1.0f : 0.0f);
  head->getAnimationState("sheet_pose")->setEnabled(true);
  head->getAnimationState("sheet_pose")->setTimePosition(0);
}

// Every head pose and every hairstyle of the staged content, side by side.
void head_sheet(tRenderer& r, const std::string& stage, const std::vector<std::string>& codes,
                const std::string& out) {
  const int w = 160, h = 200, columns = 8;
  MeshPtr head_mesh = MeshManager::getSingleton().load("player_head.mesh", "General");
  Animation* anim = pose_animation(head_mesh);
  const auto& poses = head_mesh->getPoseList();
  // Hairstyles: every sub-mesh of every staged hair mesh.
  std::vector<std::pair<std::string, unsigned>> hairs;
  for (const auto& e : std::filesystem::directory_iterator(stage + "/media/meshes/player")) {
    const std::string n = e.path().filename().string();
    if (n.rfind("hair", 0) != 0 || e.path().extension() != ".mesh") continue;
    MeshPtr m = MeshManager::getSingleton().load(n, "General");
    for (unsigned i = 0; i < m->getNumSubMeshes(); ++i) hairs.push_back({n, i});
  }
  std::sort(hairs.begin(), hairs.end());
  const int cells = int(poses.size()) + 1 + int(hairs.size());
  const int rows = (cells + columns - 1) / columns;
  meshgen::Image sheet(w * columns, h * rows, {1, 1, 1, 1});
  int cell = 0;
  const auto shoot = [&](tPlayer& p, float yaw) {
    p.body->getSkeleton()->reset();
    r.look(Vector3(0, 1.74f, 0) + around(yaw) * 0.85f, Vector3(0, 1.72f, 0), 24);
    paste(sheet, r.shot(w, h), (cell % columns) * w, (cell / columns) * h);
    ++cell;
  };
  // The plain head, then each pose alone, then each hairstyle alone.
  for (int k = -1; k < int(poses.size()); ++k) {
    tPlayer p = make_player(r, codes[std::size_t((k + 1) % codes.size())], 'H', false, 7,
                            (k + 1) % 4, "", -1);
    if (k >= 0) show_pose(p.head, anim, k);
    shoot(p, 25);
    clear(r, p.clones);
  }
  for (const auto& [mesh, sub] : hairs) {
    tPlayer p = make_player(r, codes[0], 'H', false, 7, cell % 4, "", -1);
    Entity* hair = r.scene->createEntity(mesh);
    for (unsigned i = 0; i < hair->getNumSubEntities(); ++i)
      hair->getSubEntity(i)->setVisible(i == sub);
    MaterialPtr hm = clone("player/base_hair");
    set_unit(hm, "albedo", "hair_brown.png");
    hair->getSubEntity(sub)->setMaterial(hm);
    p.clones.push_back(hm);
    p.head->attachObjectToBone("hair", hair);
    shoot(p, 35);
    clear(r, p.clones);
  }
  head_mesh->removeAnimation("sheet_pose");
  meshgen::write_png(sheet, out + "/heads.png");
  std::cout << "content-preview: " << poses.size() << " head poses, " << hairs.size()
            << " hairstyles\n";
}

// One player of each of four nations from the front, the back and three
// quarters, at every level of detail the body mesh holds (nearest first).
void lod_sheet(tRenderer& r, const std::vector<std::string>& codes, const std::string& out) {
  const int w = 150, h = 225;
  MeshPtr body = MeshManager::getSingleton().load("player_body.mesh", "General");
  const int lods = std::max<int>(1, body->getNumLodLevels());
  meshgen::Image sheet(w * 3 * lods, h * 4, {1, 1, 1, 1});
  for (int k = 0; k < 4; ++k) {
    tPlayer p = make_player(r, codes[std::size_t(k * 3 % codes.size())], 'H', false, 4 + k, k,
                            k % 2 ? "hair_short" : "hair_medium", k - 1);
    for (int lod = 0; lod < lods; ++lod) {
      p.body->setMeshLodBias(1.0f, ushort(lod), ushort(lod));
      p.head->setMeshLodBias(1.0f, ushort(lod), ushort(lod));
      const float yaws[3] = {0, 180, -40};
      for (int v = 0; v < 3; ++v) {
        r.look(Vector3(0, 1.05f, 0) + around(yaws[v]) * 3.9f + Vector3(0, 0.25f, 0),
               Vector3(0, 0.97f, 0), 30);
        paste(sheet, r.shot(w, h), (lod * 3 + v) * w, k * h);
      }
    }
    clear(r, p.clones);
  }
  meshgen::write_png(sheet, out + "/lods.png");
  std::cout << "content-preview: " << lods << " levels of detail\n";
}

// The hands that hold the ball, posed by staged clips: in both hands
// before a throw's wind-up and in a free throw's wait (from the front and
// from the left), the throwing hand cocked overhead (from behind and from
// the side), and the dribbling hand on the ball; the ball at the "ball"
// bone as the clips carry it.
void hand_sheet(tRenderer& r, const std::vector<std::string>& codes, const std::string& stage,
                const std::string& out) {
  const int w = 400, h = 300;
  struct tView {
    const char* clip;
    float time, side, height;  // clip time, camera's side around the body, height above the ball
  };
  const tView views[] = {
      {"throw_stand_front", 0.0f, 20.0f, 0.1f},     {"free_kick_stand_idle", 0.5f, 0.0f, 0.12f},
      {"free_kick_stand_idle", 0.5f, 70.0f, 0.12f}, {"throw_stand_front", 0.5f, 250.0f, 0.1f},
      {"throw_stand_front", 0.5f, 310.0f, 0.15f},   {"dribble_stand", 0.0f, 300.0f, 0.3f}};
  meshgen::Image sheet(w * 3, h * 2, {1, 1, 1, 1});
  for (std::size_t v = 0; v < std::size(views); ++v) {
    std::ifstream file(stage + "/data/motion/" + views[v].clip + ".qani", std::ios::binary);
    std::unique_ptr<qomgal::AnimationTrack> clip = qomgal::AnimationTrackSerializer::read(file);
    // A body of its own for each pose: an entity works out its bones'
    // matrices once a frame, and these shots are one frame.
    tPlayer p = make_player(r, codes[0], 'H', false, 9, 1, "hair_short", -1);
    // Bounds that follow the pose: the throwing arm reaches out of the binding one.
    p.body->setUpdateBoundingBoxFromSkeleton(true);
    SkeletonInstance* skeleton = p.body->getSkeleton();
    for (unsigned short i = 0; i < skeleton->getNumBones(); ++i)
      skeleton->getBone(i)->setManuallyControlled(true);
    qomgal::tPose pose;
    clip->sample_pose(views[v].time, pose);
    qomgal::reset_skeleton(*skeleton);
    qomgal::apply_pose(pose, *skeleton);
    skeleton->_updateTransforms();
    p.node->_update(true, false);
    // The ball as the game draws it: at the bone, unscaled.
    const Vector3 at = p.body->getParentNode()->_getFullTransform() *
                       skeleton->getBone("ball")->_getDerivedPosition();
    r.content->createChildSceneNode(at)->attachObject(r.scene->createEntity("ball.mesh"));
    r.look(at + around(views[v].side) * 0.62f + Vector3(0, views[v].height, 0), at, 35);
    paste(sheet, r.shot(w, h), int(v % 3) * w, int(v / 3) * h);
    clear(r, p.clones);
  }
  meshgen::write_png(sheet, out + "/hand.png");
}

// The fan in his five looks, from the front and three quarters, at the
// crowd's scale.
void fan_sheet(tRenderer& r, const std::string& out) {
  const int w = 200, h = 260;
  meshgen::Image sheet(w * 5, h * 2, {1, 1, 1, 1});
  std::vector<MaterialPtr> none;
  for (int k = 0; k < 5; ++k) {
    Entity* fan = r.scene->createEntity("fan_male.mesh");
    fan->setMaterialName("fans/male0/" + std::to_string(k));
    // Each on a seat of his own (0.7 m apart along x), which dresses him.
    const Vector3 seat(0.35f + 0.7f * float(k), 0, 0);
    SceneNode* n = r.content->createChildSceneNode(seat);
    n->setScale(Vector3(0.096f));
    n->attachObject(fan);
    for (int v = 0; v < 2; ++v) {
      r.look(seat + Vector3(0, 0.8f, 0) + around(v == 0 ? 0.0f : 40.0f) * 2.4f,
             seat + Vector3(0, 0.72f, 0.1f), 32);
      paste(sheet, r.shot(w, h), k * w, v * h);
    }
    clear(r, none);
  }
  meshgen::write_png(sheet, out + "/fans.png");
}

Entity* arena(tRenderer& r, int field) {
  Entity* stadium = r.scene->createEntity("stadium_big.mesh");
  r.content->createChildSceneNode()->attachObject(stadium);
  stadium->getSubEntity("Stadion_meshes|field_mesh|field_mesh")
      ->setMaterialName("stadion_big/field_texture" + std::to_string(field));
  return stadium;
}

// The crowd at eye level, the hall from the centre circle looking up, and
// the award scene along the path camera (t = 0, 7.5, 15, 22.5 s).
void hall_sheets(tRenderer& r, const std::string& out) {
  std::vector<MaterialPtr> none;
  const int w = 1024, h = 768;
  arena(r, 0);
  place_crowd(r, CROWD_ROWS);
  // From the front row's aisle of the left side stand, along the rows.
  r.look(Vector3(16.6f, 2.6f, -1.2f), Vector3(19.0f, 2.6f, -14.0f), 55);
  meshgen::write_png(r.shot(w, h), out + "/crowd.png");
  r.look(Vector3(-14.5f, 1.7f, 27.0f), Vector3(-3.0f, 3.2f, 29.0f), 50);
  meshgen::write_png(r.shot(w, h), out + "/crowd_end.png");
  // From the centre circle, a person's eyes, looking up at the roof.
  r.look(Vector3(0, 1.7f, 0), Vector3(0, 16.0f, 12.0f), 75);
  meshgen::write_png(r.shot(w, h), out + "/hall.png");
  r.look(Vector3(0, 1.7f, -6), Vector3(20.0f, 12.0f, 10.0f), 75);
  meshgen::write_png(r.shot(w, h), out + "/hall_side.png");
  clear(r, none);
  // The award scene: the stadium without a match (the fourth floor), the
  // podium at the centre, the path camera's narrow view.
  arena(r, 3);
  place_crowd(r, CROWD_ROWS);
  Entity* podium = r.scene->createEntity("podest.mesh");
  r.content->createChildSceneNode()->attachObject(podium);
  meshgen::Image sheet(512 * 2, 384 * 2, {1, 1, 1, 1});
  for (int k = 0; k < 4; ++k) {
    const float t = 7.5f * float(k), a = Math::TWO_PI * t / 30;
    const Vector3 eye(5, 0.5f * std::sin(a) + 1.75f, std::cos(a) + 1);
    r.look(eye, Vector3(0, 1.5f, 0), 20);
    if (k == 0) meshgen::write_png(r.shot(w, h), out + "/award.png");
    paste(sheet, r.shot(512, 384), (k % 2) * 512, (k / 2) * 384);
  }
  meshgen::write_png(sheet, out + "/award_path.png");
  clear(r, none);
}

// Legs and arms in a walking step (phase 0 or 1 swaps the sides).
void walk_pose(Entity* body, int phase) {
  SkeletonInstance* sk = body->getSkeleton();
  for (unsigned short i = 0; i < sk->getNumBones(); ++i)
    sk->getBone(i)->setManuallyControlled(true);
  const float s = phase == 0 ? 1.0f : -1.0f;
  sk->getBone("LeftUpLeg")->pitch(Degree(-22 * s));
  sk->getBone("RightUpLeg")->pitch(Degree(18 * s));
  sk->getBone(phase == 0 ? "RightLeg" : "LeftLeg")->pitch(Degree(25));
  sk->getBone("LeftArm")->pitch(Degree(15 * s));
  sk->getBone("RightArm")->pitch(Degree(-15 * s));
}

// The walk-on and the shoot-out as the match shows them: the broadcast
// camera's view and a close-up at eye level, at 1024x768 and 1280x720. Every
// player wears a head shape of his own, hair and beard.
void moment_sheets(tRenderer& r, const std::vector<std::string>& codes, const std::string& out) {
  std::vector<MaterialPtr> clones;
  MeshPtr head_mesh = MeshManager::getSingleton().load("player_head.mesh", "General");
  Animation* anim = pose_animation(head_mesh);
  int shape = 0;
  const auto first_shape = [&] {
    const auto& poses = head_mesh->getPoseList();
    for (unsigned short i = 0; i < poses.size(); ++i)
      if (poses[i]->getName().rfind("shape_", 0) == 0) return int(i);
    return 0;
  }();
  const char* hairs[8] = {"hair_short",  "hair_curly",   "hair_long", "hair_shaved",
                          "hair_parted", "hair_flattop", "hair_afro", "hair_medium"};
  const auto player = [&](const std::string& code, char set, bool keeper, int k, const Vector3& at,
                          float yaw) {
    tPlayer p = make_player(r, code, set, keeper, keeper ? 1 : 2 + k, (k * 5 + 1) % 6 % 4,
                            hairs[(k * 3 + (set == 'G')) % 8], (k + 2) % 6 - 1);
    show_pose(p.head, anim, first_shape + (shape++ % 12));
    p.node->setPosition(at);
    p.node->setOrientation(Quaternion(Degree(yaw), Vector3::UNIT_Y));
    clones.insert(clones.end(), p.clones.begin(), p.clones.end());
    return p;
  };
  const auto shoot = [&](const std::string& name, const Vector3& far_eye, const Vector3& far_at,
                         float far_fov, const Vector3& eye, const Vector3& at, float fov) {
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      r.look(far_eye, far_at, far_fov);
      meshgen::write_png(r.shot(w, h), out + "/" + name + "-broadcast-" + size + ".png");
      r.look(eye, at, fov);
      meshgen::write_png(r.shot(w, h), out + "/" + name + "-closeup-" + size + ".png");
    }
  };
  // The walk-on: both teams come on in two rows facing the main stand, one
  // either side of the ball on the centre spot.
  arena(r, 0);
  place_crowd(r, CROWD_ROWS);
  for (int k = 0; k < 7; ++k) {
    for (int team = 0; team < 2; ++team) {
      const float z = (team == 0 ? -1.0f : 1.0f) * (1.3f + 1.2f * float(k));
      tPlayer p = player(codes[std::size_t(team * 8)], team == 0 ? 'H' : 'G', false, k + 7 * team,
                         Vector3(0.3f * float(k % 2), 0, z), -90);
      walk_pose(p.body, (k + team) % 2);
    }
  }
  r.content->createChildSceneNode(Vector3(0, 0.11f, 0))
      ->attachObject(r.scene->createEntity("ball.mesh"));
  shoot("walkon", Vector3(-23, 9.5f, 0), Vector3(0, 0.9f, 0), 24, Vector3(-1.4f, 1.74f, -0.6f),
        Vector3(0.1f, 1.64f, -2.4f), 30);
  clear(r, clones);
  // The shoot-out: the thrower at the seven-metre line with the ball up,
  // the keeper on his line; the teams wait at the benches.
  arena(r, 0);
  place_crowd(r, CROWD_ROWS);
  tPlayer thrower = player(codes[0], 'H', false, 3, Vector3(0, 0, 13), 0);
  strike_pose(thrower.body);
  thrower.body->getSkeleton()->getBone("Spine1")->yaw(Degree(-25));
  thrower.body->getSkeleton()->getBone("LeftUpLeg")->pitch(Degree(45));
  thrower.body->getSkeleton()->getBone("LeftLeg")->pitch(Degree(-60));
  thrower.body->getSkeleton()->getBone("RightLeg")->pitch(Degree(-30));
  thrower.node->_update(true, true);
  thrower.body->getSkeleton()->getBone(std::uint16_t(0))->_update(true, false);
  const Vector3 hand = thrower.node->_getFullTransform() *
                       thrower.body->getSkeleton()->getBone("RightHand")->_getDerivedPosition();
  r.content->createChildSceneNode(hand + Vector3(0, 0.1f, 0))
      ->attachObject(r.scene->createEntity("ball.mesh"));
  tPlayer keeper = player(codes[8], 'H', true, 5, Vector3(0, 0, 19.4f), 180);
  SkeletonInstance* ks = keeper.body->getSkeleton();
  for (unsigned short i = 0; i < ks->getNumBones(); ++i)
    ks->getBone(i)->setManuallyControlled(true);
  ks->getBone("LeftArm")->roll(Degree(55));
  ks->getBone("RightArm")->roll(Degree(-55));
  ks->getBone("LeftUpLeg")->roll(Degree(12));
  ks->getBone("RightUpLeg")->roll(Degree(-12));
  shoot("shootout", Vector3(-20, 8, 12), Vector3(0, 1.0f, 16), 26, Vector3(1.3f, 1.8f, 15.6f),
        Vector3(-0.2f, 1.6f, 13.0f), 28);
  clear(r, clones);
  head_mesh->removeAnimation("sheet_pose");
}

// The keeper's saves on the players' meshes, in the goal as the thrower
// sees them: a row per clip, six frames 0.1 s apart.
void save_sheet(tRenderer& r, const std::string& stage, const std::vector<std::string>& codes,
                const std::string& out) {
  const int w = 240, h = 180, frames = 6;
  const char* clips[4] = {"keeper_block_l", "keeper_block_tl", "keeper_block_bl", "keeper_block_b"};
  meshgen::Image sheet(w * frames, h * 4, {1, 1, 1, 1});
  arena(r, 0);
  for (int row = 0; row < 4; ++row) {
    tPlayer keeper = make_player(r, codes[std::size_t(row * 3 % codes.size())], 'H', true, 1, row,
                                 "hair_short", row - 1);
    keeper.node->setPosition(0, 0, 19.6f);
    keeper.node->setOrientation(Quaternion(Degree(180), Vector3::UNIT_Y));
    r.look(Vector3(0.6f, 1.3f, 13.0f), Vector3(0, 1.0f, 19.6f), 26);
    meshgen::pose_clip_frames(stage, clips[row], frames, 0.1f, *keeper.body,
                              [&](int f) { paste(sheet, r.shot(w, h), f * w, row * h); });
    keeper.node->detachAllObjects();
    r.scene->destroyEntity(keeper.body);
    r.scene->destroyEntity(keeper.head);
    for (auto& m : keeper.clones) MaterialManager::getSingleton().remove(m);
  }
  std::vector<MaterialPtr> none;
  clear(r, none);
  meshgen::write_png(sheet, out + "/saves.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: content-preview <stage> <out folder>\n";
    return 2;
  }
  const std::string stage = argv[1], out = argv[2];
  std::filesystem::create_directories(out);
  LogManager log;
  log.createLog((std::filesystem::temp_directory_path() / "content-preview.log").string(), true,
                false, false);
  std::vector<std::string> codes;
  {
    // The kits' team codes, from the staged trikot textures.
    for (const auto& e :
         std::filesystem::directory_iterator(stage + "/media/textures/high/player/trikots")) {
      const std::string n = e.path().filename().string();
      if (n.size() == 16 && n.rfind("trikot_", 0) == 0 && n.substr(10) == "_H.png")
        codes.push_back(n.substr(7, 3));
    }
    std::sort(codes.begin(), codes.end());
  }
  try {
    const int cw = 120, ch = 180;
    tRenderer r(stage, cw, ch);
    // Players: a row per nation: home front/side/back, away front/side/back, keeper front/back.
    {
      const int columns = 9;
      meshgen::Image sheet(cw * columns, ch * int(codes.size()), {1, 1, 1, 1});
      int row = 0;
      for (const std::string& code : codes) {
        int col = 0;
        for (int kit = 0; kit < 3; ++kit) {
          const bool keeper = kit == 2;
          tPlayer p = make_player(
              r, code, kit == 1 ? 'G' : 'H', keeper, keeper ? 1 : 7 + row, row % 4,
              row % 3 == 0 ? "hair_short" : (row % 3 == 1 ? "hair_medium" : "hair_long"),
              row % 5 - 1);
          const int views = keeper ? 3 : 3;
          for (int v = 0; v < views; ++v) {
            const float a = v == 0 ? 0.0f : (v == 1 ? 90.0f : 180.0f);
            const Vector3 dir(std::sin(Degree(a).valueRadians()), 0,
                              std::cos(Degree(a).valueRadians()));
            r.look(Vector3(0, 1.05f, 0) + dir * 4.2f + Vector3(0, 0.3f, 0), Vector3(0, 0.98f, 0),
                   30);
            paste(sheet, r.shot(), col * cw, row * ch);
            ++col;
          }
          r.scene->destroyAllEntities();
          r.content->removeAndDestroyAllChildren();
          for (auto& m : p.clones) MaterialManager::getSingleton().remove(m);
        }
        ++row;
      }
      meshgen::write_png(sheet, out + "/players.png");
    }
    // Posed bodies and heads close up.
    {
      meshgen::Image sheet(cw * 8, ch * 2, {1, 1, 1, 1});
      // The pose animation exists before the head entities, as in the game.
      MeshPtr head_mesh = MeshManager::getSingleton().load("player_head.mesh", "General");
      Animation* anim = head_mesh->createAnimation("preview_pose", 0);
      VertexPoseKeyFrame* key = anim->createVertexTrack(0, VAT_POSE)->createVertexPoseKeyFrame(0);
      const auto& pose_list = head_mesh->getPoseList();
      for (unsigned short i = 0; i < pose_list.size(); ++i) key->addPoseReference(i, 0.0f);
      for (int k = 0; k < 4; ++k) {
        tPlayer p =
            make_player(r, codes[std::size_t(k)], 'H', false, 10 + k, k, "hair_medium", k - 1);
        strike_pose(p.body);
        for (int v = 0; v < 2; ++v) {
          const float a = v == 0 ? 35.0f : -120.0f;
          const Vector3 dir(std::sin(Degree(a).valueRadians()), 0,
                            std::cos(Degree(a).valueRadians()));
          r.look(Vector3(0, 1.0f, 0) + dir * 4.5f + Vector3(0, 0.5f, 0), Vector3(0, 0.95f, 0), 32);
          paste(sheet, r.shot(), (k * 2 + v) * cw, 0);
        }
        // Head close up with a pose.
        const char* poses[4] = {"smile", "mouth_open", "brows_up", "jaw_wide"};
        p.body->getSkeleton()->reset();
        for (unsigned short i = 0; i < pose_list.size(); ++i)
          key->updatePoseReference(i, pose_list[i]->getName() == poses[k] ? 1.0f : 0.0f);
        p.head->getAnimationState("preview_pose")->setEnabled(true);
        p.head->getAnimationState("preview_pose")->setTimePosition(0);
        for (int v = 0; v < 2; ++v) {
          const float a = v == 0 ? 0.0f : 60.0f;
          const Vector3 dir(std::sin(Degree(a).valueRadians()), 0,
                            std::cos(Degree(a).valueRadians()));
          r.look(Vector3(0, 1.76f, 0) + dir * 0.75f, Vector3(0, 1.76f, 0), 22);
          paste(sheet, r.shot(), (k * 2 + v) * cw, ch);
        }
        r.scene->destroyAllEntities();
        r.content->removeAndDestroyAllChildren();
        for (auto& m : p.clones) MaterialManager::getSingleton().remove(m);
      }
      head_mesh->removeAnimation("preview_pose");
      head_mesh.reset();
      meshgen::write_png(sheet, out + "/bodies.png");
    }
    // Close-ups: field player and keeper from the front, side, back and three-quarter.
    {
      const int w = 300, h = 450;
      meshgen::Image sheet(w * 4, h * 2, {1, 1, 1, 1});
      for (int k = 0; k < 2; ++k) {
        tPlayer p = make_player(r, codes[std::size_t(5 + k)], 'H', k == 1, k == 1 ? 12 : 24, 1 + k,
                                "hair_short", 0);
        for (int v = 0; v < 4; ++v) {
          const float a = v == 0 ? 0.0f : (v == 1 ? 90.0f : (v == 2 ? 180.0f : -35.0f));
          const Vector3 dir(std::sin(Degree(a).valueRadians()), 0,
                            std::cos(Degree(a).valueRadians()));
          r.look(Vector3(0, 1.0f, 0) + dir * 3.6f + Vector3(0, 0.2f, 0), Vector3(0, 0.97f, 0), 32);
          paste(sheet, r.shot(w, h), v * w, k * h);
        }
        r.scene->destroyAllEntities();
        r.content->removeAndDestroyAllChildren();
        for (auto& m : p.clones) MaterialManager::getSingleton().remove(m);
      }
      meshgen::write_png(sheet, out + "/closeup.png");
    }
    // Props: goal, ball, fans, podium.
    {
      const int w = 400, h = 300;
      meshgen::Image sheet(w * 4, h, {1, 1, 1, 1});
      Entity* stadium = r.scene->createEntity("stadium_big.mesh");
      r.content->createChildSceneNode()->attachObject(stadium);
      r.look(Vector3(-4.5f, 2.2f, 14.5f), Vector3(0, 1.0f, 19.6f), 45);
      paste(sheet, r.shot(w, h), 0, 0);
      r.scene->destroyAllEntities();
      r.content->removeAndDestroyAllChildren();
      Entity* ball = r.scene->createEntity("ball.mesh");
      r.content->createChildSceneNode()->attachObject(ball);
      r.look(Vector3(0.15f, 0.2f, 0.5f), Vector3(0, 0, 0), 30);
      paste(sheet, r.shot(w, h), w, 0);
      r.scene->destroyAllEntities();
      r.content->removeAndDestroyAllChildren();
      for (int k = 0; k < 5; ++k) {
        Entity* fan = r.scene->createEntity("fan_male.mesh");
        fan->setMaterialName("fans/male0/" + std::to_string(k));
        SceneNode* n = r.content->createChildSceneNode(Vector3(float(k - 2) * 0.7f, 0, 0));
        n->setScale(Vector3(0.096f));
        n->attachObject(fan);
      }
      r.look(Vector3(1.0f, 1.8f, 3.4f), Vector3(0, 0.6f, 0), 45);
      paste(sheet, r.shot(w, h), 2 * w, 0);
      r.scene->destroyAllEntities();
      r.content->removeAndDestroyAllChildren();
      Entity* podium = r.scene->createEntity("podest.mesh");
      r.content->createChildSceneNode()->attachObject(podium);
      r.look(Vector3(3.0f, 3.0f, 9.0f), Vector3(0, 0.5f, 0), 45);
      paste(sheet, r.shot(w, h), 3 * w, 0);
      r.scene->destroyAllEntities();
      r.content->removeAndDestroyAllChildren();
      meshgen::write_png(sheet, out + "/props.png");
    }
    // The court from above, orthographic, 4 cm a pixel.
    {
      Entity* stadium = r.scene->createEntity("stadium_big.mesh");
      r.content->createChildSceneNode()->attachObject(stadium);
      for (unsigned i = 0; i < stadium->getNumSubEntities(); ++i)
        if (stadium->getSubEntity(i)->getSubMesh()->getMaterialName().find("field") ==
            std::string::npos)
          stadium->getSubEntity(i)->setVisible(false);
      const int w = 1100, h = 600;
      r.target(w, h);
      r.camera->setProjectionType(PT_ORTHOGRAPHIC);
      r.camera->setOrthoWindow(44, 24);
      r.camera_node->setPosition(0, 30, 0);
      r.camera_node->setOrientation(Quaternion(Degree(-90), Vector3::UNIT_X) *
                                    Quaternion(Degree(90), Vector3::UNIT_Z));
      r.camera_node->setOrientation(Quaternion(Degree(90), Vector3::UNIT_Y) *
                                    Quaternion(Degree(-90), Vector3::UNIT_X));
      meshgen::Image court(w, h);
      for (int n = 0; n < 4; ++n) {
        stadium->getSubEntity("Stadion_meshes|field_mesh|field_mesh")
            ->setMaterialName("stadion_big/field_texture" + std::to_string(n));
        paste(court, r.shot(w, h), 0, 0);
        meshgen::write_png(court, out + "/court" + std::to_string(n) + ".png");
      }
      r.scene->destroyAllEntities();
      r.content->removeAndDestroyAllChildren();
    }
    // The arena from the broadcast camera: 14 players, the ball, the crowd.
    {
      Entity* stadium = r.scene->createEntity("stadium_big.mesh");
      r.content->createChildSceneNode()->attachObject(stadium);
      stadium->getSubEntity("Stadion_meshes|field_mesh|field_mesh")
          ->setMaterialName("stadion_big/field_texture0");
      place_crowd(r, CROWD_ROWS);
      std::vector<tPlayer> players;
      for (int k = 0; k < 14; ++k) {
        const bool keeper = k == 0 || k == 7;
        players.push_back(make_player(r, codes[std::size_t(k < 7 ? 0 : 8)],
                                      k < 7 || keeper ? 'H' : 'G', keeper, 2 + k % 7, k % 4,
                                      "hair_short", -1));
        const float side = k < 7 ? 1.0f : -1.0f;
        const float x = keeper ? 0.0f : -7.5f + 3.0f * float(k % 7);
        const float z = keeper ? side * 18.5f : side * (6.5f + 2.0f * float((k * 3) % 3));
        players.back().node->setPosition(x, 0, z);
        players.back().node->setOrientation(
            Quaternion(Degree(side > 0 ? 180.0f : 0.0f), Vector3::UNIT_Y));
      }
      Entity* ball = r.scene->createEntity("ball.mesh");
      r.content->createChildSceneNode(Vector3(0.5f, 1.2f, 3.0f))->attachObject(ball);
      const int w = 1280, h = 720;
      r.look(Vector3(-30, 13, 0), Vector3(0, 0, 0), 40);
      r.shot(w, h);
      const auto t0 = std::chrono::steady_clock::now();
      meshgen::Image arena = r.shot(w, h);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      std::cout << "content-preview: broadcast picture 1280x720 in " << ms
                << " ms (with read-back), "
                << r.target(w, h)->getBuffer()->getRenderTarget()->getStatistics().batchCount
                << " draws\n";
      meshgen::write_png(arena, out + "/arena.png");
      r.look(Vector3(-14, 6, -10), Vector3(2, 0.5f, 14), 50);
      meshgen::write_png(r.shot(w, h), out + "/arena_goal.png");
      r.scene->destroyAllEntities();
      r.content->removeAndDestroyAllChildren();
      for (auto& p : players)
        for (auto& m : p.clones) MaterialManager::getSingleton().remove(m);
    }
    // Lit as the game lights its scenes.
    r.game_lights(true);
    head_sheet(r, stage, codes, out);
    lod_sheet(r, codes, out);
    hand_sheet(r, codes, stage, out);
    fan_sheet(r, out);
    hall_sheets(r, out);
    moment_sheets(r, codes, out);
    save_sheet(r, stage, codes, out);
    std::cout << "content-preview: sheets in " << out << "\n";
  } catch (const std::exception& e) {
    std::cerr << "content-preview: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
