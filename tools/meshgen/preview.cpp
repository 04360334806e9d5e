// content-preview: contact sheets of the generated 3D content, rendered with
// OGRE's GL render system (under Xvfb with Mesa in the build).
//
//   content-preview <stage> <out folder>
//
// Writes players.png (every nation's home, away and keeper kit from the
// front, side and back, and a posed body), heads.png (head poses, beards,
// eyes, hair), props.png (goal, ball, markers, fan, podium), court.png (the
// court from above) and arena.png (the broadcast view).
#include "Config.h"
#include "Image.h"
#include "PreviewScene.h"

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <chrono>
#include <filesystem>
#include <iostream>

using namespace Ogre;
using namespace preview;

int main(int argc, char** argv) {
  std::string stage, out;
  LogManager log;
  if (!start(argc, argv, "content-preview", stage, out, log)) return 2;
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
      const int rows = 8;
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
                << " ms (with read-back)\n";
      meshgen::write_png(arena, out + "/arena.png");
      r.look(Vector3(-14, 6, -10), Vector3(2, 0.5f, 14), 50);
      meshgen::write_png(r.shot(w, h), out + "/arena_goal.png");
      r.scene->destroyAllEntities();
      r.content->removeAndDestroyAllChildren();
      for (auto& p : players)
        for (auto& m : p.clones) MaterialManager::getSingleton().remove(m);
    }
    std::cout << "content-preview: sheets in " << out << "\n";
  } catch (const std::exception& e) {
    std::cerr << "content-preview: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
