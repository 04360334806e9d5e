// Checks what authoring the 3D content can break: every file loads through
// OGRE in the resource group that will look it up, every name the views ask
// for exists, skinning data is exact, triangles and normals are sound, and
// the budgets hold.
#include "TestPaths.h"
#include "protofileformats.pb.h"

#include <qomgal/AnimationTrack.h>
#include <qomgal/AnimationTrackSerializer.h>
#include <qomgal/Pose.h>

#include <OgreBone.h>
#include <OgreConfigFile.h>
#include <OgreDataStream.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreGpuProgramManager.h>
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Ogre::Vector3;

const std::vector<std::string> QUALITIES = {"low", "medium", "high", "dev"};

// The game's resource locations (media folder, group), with "Q" for each
// texture quality.
const std::vector<std::pair<std::string, std::string>> LOCATIONS = {
    {"materials/common", "General"},
    {"textures/Q/common", "General"},
    {"meshes/common", "General"},
    {"materials/ball", "ball"},
    {"meshes/ball", "ball"},
    {"textures/Q/ball", "ball"},
    {"materials/stadium", "stadiums"},
    {"meshes/stadium/podest", "stadiums"},
    {"materials/podest", "stadiums"},
    {"meshes/stadium/stadium_big", "stadium_big"},
    {"textures/Q/stadium/stadium_big", "stadium_big"},
    {"textures/Q/podest", "stadium_big"},
    {"meshes/player", "player"},
    {"materials/player", "player"},
    {"skel_info", "player"},
    {"skel_info/head", "player"},
    {"textures/Q/player", "player"},
    {"textures/Q/player/trikots", "trikots"},
    {"textures/Q/player/trikots/TeamNumbers", "trikots"},
    {"meshes/fan", "fan"},
    {"materials/fan", "fan"},
    {"textures/Q/fan", "fan"},
};

// Where a group's materials and meshes may find their textures and
// materials: their own group, and the group the game's loading listener
// resolves across (shirts and numbers for players, the podium's texture
// folder for the podium's materials).
const std::map<std::string, std::vector<std::string>> REACHES = {
    {"General", {"General"}},          {"ball", {"ball"}},
    {"player", {"player", "trikots"}}, {"stadiums", {"stadiums", "stadium_big"}},
    {"stadium_big", {"stadium_big"}},  {"fan", {"fan"}},
};

std::string stage_media() {
  return (vtest::stage_dir() / "media").string() + "/";
}

class ContentWorld : public ::testing::Environment {
 public:
  void SetUp() override {
    log_ = std::make_unique<Ogre::LogManager>();
    log_->createLog("", true, false, true);
    root_ = std::make_unique<Ogre::Root>("", "", "");
    root_->loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
    buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    // What a render system would make: texture and program managers.
    textures_ = std::make_unique<Ogre::DefaultTextureManager>();
    programs_ = std::make_unique<Ogre::GpuProgramManager>();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& [folder, group] : LOCATIONS) {
      std::string path = folder;
      const auto q = path.find("/Q/");
      if (q != std::string::npos) path.replace(q, 3, "/high/");
      if (!groups.resourceGroupExists(group)) groups.createResourceGroup(group);
      groups.addResourceLocation(stage_media() + path, "FileSystem", group);
    }
    groups.initialiseAllResourceGroups();
  }
  void TearDown() override {
    Ogre::MeshManager::getSingleton().removeAll();
    Ogre::SkeletonManager::getSingleton().removeAll();
    Ogre::MaterialManager::getSingleton().removeAll();
    programs_.reset();
    textures_.reset();
    root_.reset();
    buffers_.reset();
    log_.reset();
  }

 private:
  std::unique_ptr<Ogre::LogManager> log_;
  std::unique_ptr<Ogre::Root> root_;
  std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
  std::unique_ptr<Ogre::DefaultTextureManager> textures_;
  std::unique_ptr<Ogre::GpuProgramManager> programs_;
};

const auto* const g_world = ::testing::AddGlobalTestEnvironment(new ContentWorld);

bool exists_in(const std::string& name, const std::string& group) {
  return Ogre::ResourceGroupManager::getSingleton().resourceExists(group, name);
}

bool reachable(const std::string& name, const std::string& group) {
  for (const std::string& g : REACHES.at(group))
    if (exists_in(name, g)) return true;
  return false;
}

Ogre::MaterialPtr material(const std::string& name, const std::string& group) {
  return Ogre::MaterialManager::getSingleton().getByName(name, group);
}

Ogre::MeshPtr load_mesh(const std::string& name, const std::string& group) {
  return Ogre::MeshManager::getSingleton().load(name, group);
}

std::vector<std::string> team_codes() {
  std::ifstream in(vtest::source_dir() / "content/data/teams.txt");
  std::vector<std::string> codes;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first, code;
    if (words >> first && first == "team" && words >> code) codes.push_back(code);
  }
  return codes;
}

// ------------------------------------------------------------ locations

TEST(ContentLocations, EveryLocationExistsAtEveryQuality) {
  for (const auto& [folder, group] : LOCATIONS)
    for (const std::string& q : QUALITIES) {
      std::string path = folder;
      const auto at = path.find("/Q/");
      if (at != std::string::npos) path.replace(at, 3, "/" + q + "/");
      EXPECT_TRUE(fs::is_directory(stage_media() + path)) << path << " (group " << group << ")";
    }
}

TEST(ContentLocations, EveryTextureExistsAtEveryQuality) {
  const fs::path high = stage_media() + "textures/high";
  std::size_t count = 0;
  for (const auto& e : fs::recursive_directory_iterator(high)) {
    if (!e.is_regular_file()) continue;
    ++count;
    const fs::path rel = fs::relative(e.path(), high);
    for (const std::string& q : QUALITIES)
      EXPECT_TRUE(fs::exists(stage_media() + "textures/" + q + "/" + rel.string()))
          << q << "/" << rel;
  }
  EXPECT_GT(count, 100u);
}

// ------------------------------------------------------------ materials

// Every texture of every technique of every material is found from the
// material's group.
TEST(ContentMaterials, TexturesResolveFromTheMaterialsGroup) {
  std::size_t checked = 0;
  for (const auto& [name, resource] : Ogre::MaterialManager::getSingleton().getResourceIterator()) {
    (void)name;
    auto* m = static_cast<Ogre::Material*>(resource.get());
    if (m->getName().rfind("Materials/PlayerMarker/Base", 0) == 0 || m->getName() == "BaseWhite" ||
        m->getName() == "BaseWhiteNoLighting" || m->getName() == "DefaultSettings")
      continue;
    for (Ogre::Technique* t : m->getTechniques())
      for (Ogre::Pass* p : t->getPasses())
        for (Ogre::TextureUnitState* u : p->getTextureUnitStates()) {
          for (unsigned f = 0; f < u->getNumFrames(); ++f) {
            // A unit without a texture only colours the pass (src_manual).
            if (u->getFrameTextureName(f).empty()) continue;
            ++checked;
            EXPECT_TRUE(reachable(u->getFrameTextureName(f), m->getGroup()))
                << m->getName() << " (" << m->getGroup() << ") uses " << u->getFrameTextureName(f);
          }
        }
  }
  EXPECT_GT(checked, 30u);
}

struct tNamedMaterial {
  const char* name;
  const char* group;
};

TEST(ContentMaterials, EveryMaterialTheViewsNameExists) {
  std::vector<tNamedMaterial> names = {
      {"defaultRed", "General"},
      {"defaultGreen", "General"},
      {"defaultBlue", "General"},
      {"defaultWhiteTransparent", "General"},
      {"Plane/Grid", "General"},
      {"Materials/BallShadow", "General"},
      {"Materials/Shadow", "General"},
      {"Materials/Fade", "General"},
      {"Materials/DebugAlphaBox", "General"},
      {"player/trikot_texture", "player"},
      {"player/trikot_texture_goal", "player"},
      {"head/base", "player"},
      {"player/skinn_texture", "player"},
      {"player/socks_texture", "player"},
      {"player/shoe_texture", "player"},
      {"eye/base", "player"},
      {"player/base_hair", "player"},
      {"player/schoner_base", "player"},
  };
  static const std::vector<std::string> markers = [] {
    std::vector<std::string> m;
    for (int n = 1; n <= 8; ++n) m.push_back("Materials/PlayerMarker/Marker" + std::to_string(n));
    return m;
  }();
  for (const std::string& m : markers) names.push_back({m.c_str(), "General"});
  static const std::vector<std::string> stadium = [] {
    std::vector<std::string> m;
    for (int n = 0; n < 4; ++n) m.push_back("stadion_big/field_texture" + std::to_string(n));
    for (int n = 0; n <= 4; ++n) m.push_back("fans/male0/" + std::to_string(n));
    return m;
  }();
  for (const std::string& m : stadium)
    names.push_back({m.c_str(), m.rfind("fans", 0) == 0 ? "fan" : "stadium_big"});
  for (const tNamedMaterial& n : names)
    EXPECT_TRUE(material(n.name, n.group)) << n.name << " in " << n.group;
}

// The field mirror replaces technique 0 and fills "t1"/"p0"/"mirrormap".
TEST(ContentMaterials, EveryFieldMaterialHasTheMirrorTechnique) {
  for (int n = 0; n < 4; ++n) {
    const auto m = material("stadion_big/field_texture" + std::to_string(n), "stadium_big");
    ASSERT_TRUE(m);
    Ogre::Technique* t = m->getTechnique("t1");
    ASSERT_NE(t, nullptr) << m->getName();
    Ogre::Pass* p = t->getPass("p0");
    ASSERT_NE(p, nullptr) << m->getName();
    EXPECT_NE(p->getTextureUnitState("mirrormap"), nullptr) << m->getName();
    EXPECT_GE(m->getNumTechniques(), 2u);
  }
}

TEST(ContentMaterials, PlayerMaterialsNameTheUnitsTheFactorySets) {
  const std::map<std::string, std::vector<std::string>> units = {
      {"player/trikot_texture", {"albedo", "bump", "identity"}},
      {"player/trikot_texture_goal", {"albedo", "bump", "identity"}},
      {"head/base", {"albedo", "identity", "bump"}},
      {"player/skinn_texture", {"albedo"}},
      {"player/base_hair", {"albedo", "bump"}},
  };
  for (const auto& [name, list] : units) {
    const auto m = material(name, "player");
    ASSERT_TRUE(m) << name;
    for (const std::string& u : list)
      EXPECT_NE(m->getTechnique(0)->getPass(0)->getTextureUnitState(u), nullptr)
          << name << " " << u;
  }
}

// ------------------------------------------------------------ programs

struct tProgram {
  std::string source;
  std::set<std::string> defines;
  std::set<std::string> params;  // param_named and param_named_auto names
};

// The GLSL programs declared in a material file.
std::map<std::string, tProgram> read_programs(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::map<std::string, tProgram> out;
  const std::regex head(R"((vertex|fragment)_program\s+(\S+)\s+glsl\s*\{)");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), head); it != std::sregex_iterator();
       ++it) {
    // The block up to its matching brace.
    std::size_t pos = std::size_t(it->position() + it->length()), depth = 1;
    const std::size_t start = pos;
    while (pos < s.size() && depth > 0) {
      if (s[pos] == '{') ++depth;
      if (s[pos] == '}') --depth;
      ++pos;
    }
    const std::string block = s.substr(start, pos - start);
    tProgram p;
    std::smatch m;
    if (std::regex_search(block, m, std::regex(R"(source\s+(\S+))"))) p.source = m[1];
    if (std::regex_search(block, m, std::regex(R"(preprocessor_defines\s+(\S+))"))) {
      std::stringstream list(m[1].str());
      for (std::string d; std::getline(list, d, ',');) p.defines.insert(d.substr(0, d.find('=')));
    }
    const std::regex param(R"(param_named(?:_auto)?\s+(\w+))");
    for (auto pi = std::sregex_iterator(block.begin(), block.end(), param);
         pi != std::sregex_iterator(); ++pi)
      p.params.insert((*pi)[1]);
    out[(*it)[2]] = p;
  }
  return out;
}

// The lines of a GLSL source that the defines leave in (#ifdef, #ifndef,
// #if defined(A) || defined(B), #else, #endif).
std::string active_text(const std::string& source, const std::set<std::string>& defines) {
  std::istringstream in(source);
  std::vector<bool> stack = {true};
  std::string out;
  const std::regex defined(R"(defined\((\w+)\))");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "#ifdef" || word == "#ifndef") {
      std::string name;
      words >> name;
      const bool has = defines.count(name) > 0;
      stack.push_back(stack.back() && (word == "#ifdef" ? has : !has));
    } else if (word == "#if") {
      bool any = false;
      for (auto d = std::sregex_iterator(line.begin(), line.end(), defined);
           d != std::sregex_iterator(); ++d)
        any = any || defines.count((*d)[1]) > 0;
      stack.push_back(stack.back() && any);
    } else if (word == "#else") {
      const bool parent = stack[stack.size() - 2];
      stack.back() = parent && !stack.back();
    } else if (word == "#endif") {
      stack.pop_back();
    } else if (stack.back()) {
      out += line + "\n";
    }
  }
  return out;
}

std::size_t count_word(const std::string& text, const std::string& word) {
  const std::regex w("\\b" + word + "\\b");
  return std::size_t(
      std::distance(std::sregex_iterator(text.begin(), text.end(), w), std::sregex_iterator()));
}

// GLSL drops uniforms that nothing reads, and OGRE throws when a parameter
// is set on one that is gone: every parameter a program sets, and every
// uniform the game sets by name, is declared and read.
TEST(ContentPrograms, EveryParameterIsAUniformTheProgramReads) {
  std::map<std::string, tProgram> programs;
  for (const char* file : {"materials/player/player.material", "materials/common/arena.material"}) {
    const fs::path path = stage_media() + file;
    const auto declared = read_programs(path);
    ASSERT_FALSE(declared.empty()) << file;
    for (const auto& [name, p] : declared) {
      const fs::path source = path.parent_path() / p.source;
      ASSERT_TRUE(fs::exists(source)) << name << ": " << p.source;
      std::ifstream in(source);
      std::stringstream text;
      text << in.rdbuf();
      const std::string active = active_text(text.str(), p.defines);
      EXPECT_NE(active.find("#version 120"), std::string::npos) << p.source;
      for (const std::string& param : p.params) {
        EXPECT_NE(active.find("uniform"), std::string::npos);
        EXPECT_GE(count_word(active, param), 2u)
            << name << " sets " << param << " but does not declare and read it";
      }
      programs[name] = p;
    }
  }
  // What the body factory sets by name, per material.
  const std::map<std::string, std::pair<std::string, std::string>> needs = {
      {"player/trikot_texture", {"IdentityOffset", "RimColor"}},
      {"player/trikot_texture_goal", {"IdentityOffset", "RimColor"}},
      {"head/base", {"IdentityOffset", "RimColor"}},
      {"player/skinn_texture", {"", "RimColor"}},
  };
  for (const auto& [mat, uniforms] : needs) {
    Ogre::Pass* pass = material(mat, "player")->getTechnique(0)->getPass(0);
    ASSERT_TRUE(pass->hasVertexProgram()) << mat;
    ASSERT_TRUE(pass->hasFragmentProgram()) << mat;
    const std::string vp = pass->getVertexProgramName(), fp = pass->getFragmentProgramName();
    ASSERT_TRUE(programs.count(vp) && programs.count(fp)) << mat;
    if (!uniforms.first.empty()) {
      EXPECT_TRUE(programs.at(vp).params.count(uniforms.first)) << mat << " " << vp;
    }
    EXPECT_TRUE(programs.at(fp).params.count(uniforms.second)) << mat << " " << fp;
  }
}

// ------------------------------------------------------------ meshes

struct tGeometry {
  std::vector<Vector3> positions, normals;
  std::vector<Ogre::Vector2> uvs, second_uvs;
  std::vector<std::uint32_t> indices;
  std::vector<std::array<float, 4>> weights;
  std::vector<std::array<unsigned, 4>> bones;
  Ogre::VertexElementType weight_type = Ogre::VET_FLOAT1;
};

void read_vertices(const Ogre::VertexData* data, tGeometry& g) {
  for (const Ogre::VertexElement& e : data->vertexDeclaration->getElements()) {
    auto buffer = data->vertexBufferBinding->getBuffer(e.getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const auto* base = static_cast<const unsigned char*>(lock.pData);
    for (std::size_t v = 0; v < data->vertexCount; ++v) {
      const unsigned char* at = base + v * buffer->getVertexSize() + e.getOffset();
      float f[4] = {0, 0, 0, 0};
      switch (e.getSemantic()) {
        case Ogre::VES_POSITION:
          std::memcpy(f, at, 12);
          g.positions.emplace_back(f[0], f[1], f[2]);
          break;
        case Ogre::VES_NORMAL:
          std::memcpy(f, at, 12);
          g.normals.emplace_back(f[0], f[1], f[2]);
          break;
        case Ogre::VES_TEXTURE_COORDINATES:
          std::memcpy(f, at, 8);
          (e.getIndex() == 0 ? g.uvs : g.second_uvs).emplace_back(f[0], f[1]);
          break;
        case Ogre::VES_BLEND_WEIGHTS: {
          g.weight_type = e.getType();
          const std::size_t n = Ogre::VertexElement::getTypeCount(e.getType());
          std::memcpy(f, at, 4 * n);
          g.weights.push_back({f[0], f[1], f[2], f[3]});
          break;
        }
        case Ogre::VES_BLEND_INDICES:
          g.bones.push_back({at[0], at[1], at[2], at[3]});
          break;
        default:
          break;
      }
    }
  }
}

void read_indices(const Ogre::IndexData* data, tGeometry& g, std::uint32_t base) {
  Ogre::HardwareBufferLockGuard lock(data->indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
  const bool wide = data->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
  for (std::size_t i = 0; i < data->indexCount; ++i) {
    const std::size_t k = data->indexStart + i;
    g.indices.push_back(base + (wide ? static_cast<const std::uint32_t*>(lock.pData)[k]
                                     : static_cast<const std::uint16_t*>(lock.pData)[k]));
  }
}

// Every sub-mesh's geometry with indices made global.
tGeometry geometry(const Ogre::MeshPtr& mesh) {
  tGeometry g;
  if (mesh->sharedVertexData) read_vertices(mesh->sharedVertexData, g);
  for (Ogre::SubMesh* sub : mesh->getSubMeshes()) {
    if (sub->useSharedVertices) {
      read_indices(sub->indexData, g, 0);
    } else {
      const auto base = static_cast<std::uint32_t>(g.positions.size());
      read_vertices(sub->vertexData, g);
      read_indices(sub->indexData, g, base);
    }
  }
  return g;
}

struct tMeshCase {
  const char* name;
  const char* group;
  bool unit_uvs;  // every UV inside [0, 1] (no tiling)
};

const tMeshCase MESHES[] = {
    {"stadium_big.mesh", "stadium_big", false},
    {"ball.mesh", "ball", true},
    {"player_select.mesh", "General", true},
    {"arrow.mesh", "General", true},
    {"player_body.mesh", "player", true},
    {"goalkeeper_body.mesh", "player", true},
    {"player_head.mesh", "player", true},
    {"player_eye.mesh", "player", true},
    {"hair_short.mesh", "player", true},
    {"hair_medium.mesh", "player", true},
    {"hair_long.mesh", "player", true},
    {"hair_shaved.mesh", "player", true},
    {"hair_curly.mesh", "player", true},
    {"hair_flattop.mesh", "player", true},
    {"hair_parted.mesh", "player", true},
    {"hair_afro.mesh", "player", true},
    {"fan_male.mesh", "fan", true},
    {"podest.mesh", "stadiums", true},
};

class ContentMeshes : public ::testing::TestWithParam<tMeshCase> {};

TEST_P(ContentMeshes, LoadWithSoundGeometryAndReachableMaterials) {
  const tMeshCase& c = GetParam();
  Ogre::MeshPtr mesh = load_mesh(c.name, c.group);
  ASSERT_TRUE(mesh->isLoaded());
  for (Ogre::SubMesh* sub : mesh->getSubMeshes()) {
    const std::string& mat = sub->getMaterialName();
    bool found = false;
    for (const std::string& g : REACHES.at(c.group)) found = found || bool(material(mat, g));
    EXPECT_TRUE(found) << c.name << " uses material \"" << mat << "\"";
  }
  const tGeometry g = geometry(mesh);
  ASSERT_EQ(g.normals.size(), g.positions.size());
  ASSERT_EQ(g.uvs.size(), g.positions.size());
  ASSERT_EQ(g.indices.size() % 3, 0u);
  int bad_normals = 0, bad_uvs = 0, degenerate = 0;
  for (std::size_t v = 0; v < g.positions.size(); ++v) {
    if (std::fabs(g.normals[v].length() - 1.0f) > 1e-3f) ++bad_normals;
    const Ogre::Vector2& uv = g.uvs[v];
    const float lo = c.unit_uvs ? -1e-4f : -64.0f, hi = c.unit_uvs ? 1.0001f : 64.0f;
    if (!(uv.x >= lo && uv.x <= hi && uv.y >= lo && uv.y <= hi)) ++bad_uvs;
  }
  // Triangles with an area, facing along their vertex normals.
  int backwards = 0;
  for (std::size_t t = 0; t < g.indices.size(); t += 3) {
    const Vector3 &a = g.positions[g.indices[t]], &b = g.positions[g.indices[t + 1]],
                  &d = g.positions[g.indices[t + 2]];
    const Vector3 n = (b - a).crossProduct(d - a);
    if (n.length() < 1e-9f) ++degenerate;
    const Vector3 vn =
        g.normals[g.indices[t]] + g.normals[g.indices[t + 1]] + g.normals[g.indices[t + 2]];
    if (n.dotProduct(vn) < 0) ++backwards;
  }
  EXPECT_EQ(bad_normals, 0) << c.name;
  EXPECT_EQ(bad_uvs, 0) << c.name;
  EXPECT_EQ(degenerate, 0) << c.name;
  // Two-sided nets are drawn both ways on purpose; nothing else faces in.
  EXPECT_EQ(backwards, 0) << c.name;
  Ogre::MeshManager::getSingleton().remove(mesh);
}

INSTANTIATE_TEST_SUITE_P(Every, ContentMeshes, ::testing::ValuesIn(MESHES), [](const auto& info) {
  std::string n = info.param.name;
  return n.substr(0, n.find('.'));
});

// Bodies: on the player skeleton, exactly four weights a vertex summing to
// one, every bone index a bone of the skeleton; the sub-meshes are where the
// map files say.
TEST(ContentBodies, SkinnedToThePlayerSkeletonWithFourWeights) {
  for (const char* name : {"player_body.mesh", "goalkeeper_body.mesh", "player_head.mesh"}) {
    Ogre::MeshPtr mesh = load_mesh(name, "player");
    mesh->_updateCompiledBoneAssignments();  // as an entity does
    const bool head = std::string(name) == "player_head.mesh";
    EXPECT_EQ(mesh->getSkeletonName(), head ? "player_head.skeleton" : "player.skeleton") << name;
    Ogre::SkeletonPtr skeleton = mesh->getSkeleton();
    ASSERT_TRUE(skeleton) << name;
    const tGeometry g = geometry(mesh);
    EXPECT_EQ(g.weight_type, Ogre::VET_FLOAT4) << name;
    ASSERT_EQ(g.weights.size(), g.positions.size()) << name;
    ASSERT_EQ(g.bones.size(), g.positions.size()) << name;
    // Blend indices go through the mesh's map to bone handles.
    const auto& map = mesh->sharedBlendIndexToBoneIndexMap;
    int bad_sum = 0, bad_bone = 0;
    for (std::size_t v = 0; v < g.weights.size(); ++v) {
      const float sum = g.weights[v][0] + g.weights[v][1] + g.weights[v][2] + g.weights[v][3];
      if (std::fabs(sum - 1.0f) > 1e-4f) ++bad_sum;
    }
    for (Ogre::SubMesh* sub : mesh->getSubMeshes()) {
      const auto& m = sub->useSharedVertices ? map : sub->blendIndexToBoneIndexMap;
      for (unsigned short handle : m)
        if (handle >= skeleton->getNumBones()) ++bad_bone;
    }
    EXPECT_EQ(bad_sum, 0) << name;
    EXPECT_EQ(bad_bone, 0) << name;
    // Software skinning and poses rewrite the buffer of the positions and
    // normals without copying it: texture coordinates kept there are lost.
    const Ogre::VertexData* data = head ? mesh->sharedVertexData : mesh->getSubMesh(0)->vertexData;
    const auto* pos = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const auto* uv = data->vertexDeclaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    ASSERT_TRUE(pos && uv);
    EXPECT_NE(pos->getSource(), uv->getSource()) << name;
    // Exactly four assignments a vertex (zero weights included).
    std::map<unsigned, int> per_vertex;
    if (head) {
      for (const auto& [v, a] : mesh->getBoneAssignments()) ++per_vertex[v];
      EXPECT_EQ(per_vertex.size(), g.positions.size());
      for (const auto& [v, n] : per_vertex) ASSERT_EQ(n, 4) << name << " vertex " << v;
    } else {
      for (Ogre::SubMesh* sub : mesh->getSubMeshes()) {
        per_vertex.clear();
        for (const auto& [v, a] : sub->getBoneAssignments()) ++per_vertex[v];
        EXPECT_EQ(per_vertex.size(), sub->vertexData->vertexCount) << name;
        for (const auto& [v, n] : per_vertex) ASSERT_EQ(n, 4) << name << " vertex " << v;
      }
    }
    Ogre::MeshManager::getSingleton().remove(mesh);
  }
}

TEST(ContentBodies, MapFilesNameTheSubMeshesAtTheirIndices) {
  const std::vector<std::string> required = {"trikot", "body", "shoes", "socks"};
  const std::vector<std::string> pads = {"schoner_elbow_left", "schoner_elbow_right",
                                         "schoner_hand_left",  "schoner_hand_right",
                                         "schoner_knee_left",  "schoner_knee_right"};
  for (const auto& [file, mesh_name] :
       {std::pair<std::string, std::string>{"player_map.ini", "player_body.mesh"},
        {"keeper_map.ini", "goalkeeper_body.mesh"}}) {
    Ogre::ConfigFile map;
    map.load(file, "player", "\t:=", true);
    Ogre::MeshPtr mesh = load_mesh(mesh_name, "player");
    std::set<std::string> keys;
    for (const auto& [key, value] : map.getSettings("")) {
      keys.insert(key);
      const auto index = static_cast<unsigned>(std::stoul(value));
      ASSERT_LT(index, mesh->getNumSubMeshes()) << file << " " << key;
      const auto& names = mesh->getSubMeshNameMap();
      const auto at = names.find(key);
      ASSERT_NE(at, names.end()) << file << ": no sub-mesh " << key;
      EXPECT_EQ(at->second, index) << file << " " << key;
    }
    for (const std::string& k : required) EXPECT_TRUE(keys.count(k)) << file << " " << k;
    if (file == "player_map.ini") {
      for (const std::string& k : pads) EXPECT_TRUE(keys.count(k)) << file << " " << k;
    }
    Ogre::MeshManager::getSingleton().remove(mesh);
  }
}

// The body mesh's bones are the rig's: the skeleton the clips are made for.
TEST(ContentBodies, PlayerSkeletonKeepsTheBonesTheGameReads) {
  Ogre::SkeletonPtr s = Ogre::static_pointer_cast<Ogre::Skeleton>(
      Ogre::SkeletonManager::getSingleton().load("player.skeleton", "player"));
  EXPECT_LE(s->getNumBones(), 62u);
  for (const char* bone : {"ball", "Neck", "Hips", "OpponentMover"})
    EXPECT_TRUE(s->hasBone(bone)) << bone;
  const std::pair<unsigned short, const char*> legs[] = {{4, "LeftLeg"},     {5, "LeftFoot"},
                                                         {6, "LeftToeBase"}, {9, "RightLeg"},
                                                         {10, "RightFoot"},  {11, "RightToeBase"}};
  for (const auto& [handle, name] : legs) EXPECT_EQ(s->getBone(handle)->getName(), name);
  Ogre::SkeletonPtr head = Ogre::static_pointer_cast<Ogre::Skeleton>(
      Ogre::SkeletonManager::getSingleton().load("player_head.skeleton", "player"));
  for (const char* bone : {"eye_left", "eye_right", "hair"})
    EXPECT_TRUE(head->hasBone(bone)) << bone;
}

TEST(ContentBodies, HeadCarriesNamedPosesOnItsSharedVertices) {
  Ogre::MeshPtr mesh = load_mesh("player_head.mesh", "player");
  ASSERT_NE(mesh->sharedVertexData, nullptr);
  for (Ogre::SubMesh* sub : mesh->getSubMeshes()) EXPECT_TRUE(sub->useSharedVertices);
  ASSERT_GE(mesh->getPoseList().size(), 4u);
  std::set<std::string> names;
  for (const Ogre::Pose* p : mesh->getPoseList()) {
    EXPECT_EQ(p->getTarget(), 0u) << p->getName();
    EXPECT_FALSE(p->getVertexOffsets().empty()) << p->getName();
    EXPECT_TRUE(names.insert(p->getName()).second) << "pose named twice: " << p->getName();
  }
  Ogre::MeshManager::getSingleton().remove(mesh);
}

// A bare arm is shaped by muscle, not a tube: in the binding pose the
// forearm swells below the elbow to well over the wrist's thickness (an
// athlete's forearm measures about 1.7 times the wrist around), and the
// upper arm below the sleeve is a quarter fuller than the elbow. Thickness: the mean
// distance of a 5 cm slice's skin vertices from the slice's centre.
TEST(ContentBodies, BareArmsTaperFromMuscleToTheWrist) {
  Ogre::MeshPtr mesh = load_mesh("player_body.mesh", "player");
  Ogre::SkeletonPtr skeleton = mesh->getSkeleton();
  ASSERT_TRUE(skeleton);
  skeleton->reset();
  tGeometry g;
  read_vertices(mesh->getSubMesh("body")->vertexData, g);
  const auto at = [&](const char* bone) { return skeleton->getBone(bone)->_getDerivedPosition(); };
  const Vector3 shoulder = at("LeftArm"), elbow = at("LeftForeArm"), wrist = at("LeftHand");
  const float cm = 0.01f / 0.85f;  // display centimetres in rig units
  const auto thickness = [&](float y) {
    Vector3 centre = Vector3::ZERO;
    std::vector<Vector3> in;
    for (const Vector3& p : g.positions)
      if (std::fabs(p.y - y) < 2.5f * cm && std::fabs(p.x - elbow.x) < 10 * cm) in.push_back(p);
    if (in.empty()) return 0.0f;
    for (const Vector3& p : in) centre += p / float(in.size());
    float sum = 0;
    for (const Vector3& p : in) sum += Ogre::Vector2(p.x - centre.x, p.z - centre.z).length();
    return sum / float(in.size());
  };
  const auto thickest = [&](float from, float to) {
    float best = 0;
    for (float y = from; y > to; y -= cm) best = std::max(best, thickness(y));
    return best;
  };
  struct tCase {
    const char* what;
    float muscle, narrow, at_least;
  };
  const tCase cases[] = {
      {"forearm over the wrist", thickest(elbow.y - 3 * cm, wrist.y + 10 * cm),
       thickness(wrist.y + 4 * cm), 1.5f},
      {"upper arm over the elbow", thickest(shoulder.y - 17 * cm, elbow.y + 5 * cm),
       thickness(elbow.y), 1.25f},
  };
  for (const tCase& c : cases) {
    ASSERT_GT(c.narrow, 0.0f) << c.what;
    EXPECT_GE(c.muscle / c.narrow, c.at_least) << c.what;
  }
  Ogre::MeshManager::getSingleton().remove(mesh);
}

// A skinned vertex of a body: its binding position and four influences.
struct tSkinVertex {
  Vector3 p;
  std::array<std::pair<unsigned short, float>, 4> w;
};

// A body sub-mesh's vertices with their influences; its triangles' indices
// (offset by `base`) go to `indices` when asked.
std::vector<tSkinVertex> skin_vertices(Ogre::SubMesh* sub, std::uint32_t base = 0,
                                       std::vector<std::uint32_t>* indices = nullptr) {
  tGeometry g;
  read_vertices(sub->vertexData, g);
  if (indices) {
    read_indices(sub->indexData, g, base);
    indices->insert(indices->end(), g.indices.begin(), g.indices.end());
  }
  std::vector<int> filled(g.positions.size(), 0);
  std::vector<tSkinVertex> out(g.positions.size());
  for (std::size_t v = 0; v < g.positions.size(); ++v) out[v].p = g.positions[v];
  for (const auto& [v, a] : sub->getBoneAssignments())
    out[v].w[std::size_t(filled[v]++)] = {a.boneIndex, a.weight};
  return out;
}

// A vertex's weight on the named bones.
float weight_on(const tSkinVertex& v, const std::set<unsigned short>& bones) {
  float sum = 0;
  for (const auto& [bone, w] : v.w)
    if (bones.count(bone)) sum += w;
  return sum;
}

// The skeleton in a clip's pose: every bone's transform (world) and its
// move from the binding (offset). Bone h (1..) turns by its pose element in
// its own frame and moves by the element's offset in its parent's, as the
// game applies poses.
struct tPosedBones {
  std::vector<Ogre::Affine3> bind_inverse, world, offset;

  explicit tPosedBones(const Ogre::Skeleton& skeleton) {
    const unsigned short bones = skeleton.getNumBones();
    bind_inverse.resize(bones);
    world.resize(bones);
    offset.resize(bones);
    for (unsigned short h = 0; h < bones; ++h)
      bind_inverse[h] =
          Ogre::Affine3(-skeleton.getBone(h)->_getDerivedPosition(), Ogre::Quaternion::IDENTITY);
  }
  void pose(const Ogre::Skeleton& skeleton, const qomgal::tPose& pose) {
    for (unsigned short h = 0; h < skeleton.getNumBones(); ++h) {
      const Ogre::Bone* b = skeleton.getBone(h);
      Vector3 pos = b->getInitialPosition();
      Ogre::Quaternion ori = Ogre::Quaternion::IDENTITY;
      if (h > 0) {
        ori = pose.bone_orientations[h - 1u];
        pos += pose.bone_positions[h - 1u];
      }
      const Ogre::Affine3 local(pos, ori);
      world[h] = b->getParent()
                     ? world[static_cast<const Ogre::Bone*>(b->getParent())->getHandle()] * local
                     : local;
      offset[h] = world[h] * bind_inverse[h];
    }
  }
  Vector3 skinned(const tSkinVertex& v) const {
    Vector3 p = Vector3::ZERO;
    for (const auto& [bone, w] : v.w) p += (offset[bone] * v.p) * w;
    return p;
  }
};

std::unique_ptr<qomgal::AnimationTrack> read_clip(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return qomgal::AnimationTrackSerializer::read(in);
}

// The body under every clip: near the knees, elbows and shoulders no edge
// tears or collapses and the limb keeps its thickness (mean distance of the
// joint's vertices to the joint), so no joint folds flat.
TEST(ContentBodies, JointsHoldTheirShapeOverEveryClip) {
  Ogre::MeshPtr mesh = load_mesh("player_body.mesh", "player");
  Ogre::SkeletonPtr skeleton = mesh->getSkeleton();
  ASSERT_TRUE(skeleton);
  skeleton->reset();
  tPosedBones posed(*skeleton);

  // The skin parts' vertices with their four influences, and their edges.
  std::vector<tSkinVertex> vertices;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
  for (const char* part : {"trikot", "body", "socks"}) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    std::vector<std::uint32_t> indices;
    const std::vector<tSkinVertex> local = skin_vertices(mesh->getSubMesh(part), base, &indices);
    vertices.insert(vertices.end(), local.begin(), local.end());
    for (std::size_t t = 0; t < indices.size(); t += 3)
      for (std::size_t k = 0; k < 3; ++k)
        edges.push_back({indices[t + k], indices[t + (k + 1) % 3]});
  }
  struct tJoint {
    const char* bone = "";
    float min_stretch = 1, max_stretch = 1, min_thickness = 1;
    std::vector<std::size_t> edges;
    std::vector<std::uint32_t> near;
    float bind_thickness = 0;
  };
  std::vector<tJoint> joints;
  for (const char* bone :
       {"LeftLeg", "RightLeg", "LeftForeArm", "RightForeArm", "LeftArm", "RightArm"}) {
    joints.emplace_back();
    joints.back().bone = bone;
  }
  const float reach = 0.1f / 0.85f;  // 10 cm of a body at the rig's scale
  for (tJoint& j : joints) {
    const Vector3 c = skeleton->getBone(j.bone)->_getDerivedPosition();
    for (std::uint32_t v = 0; v < vertices.size(); ++v)
      if (vertices[v].p.distance(c) < reach) {
        j.near.push_back(v);
        j.bind_thickness += vertices[v].p.distance(c);
      }
    ASSERT_FALSE(j.near.empty()) << j.bone;
    j.bind_thickness /= float(j.near.size());
    for (std::size_t e = 0; e < edges.size(); ++e)
      if (vertices[edges[e].first].p.distance(c) < reach &&
          vertices[edges[e].second].p.distance(c) < reach)
        j.edges.push_back(e);
  }

  std::size_t clips = 0, frames = 0;
  std::vector<Vector3> skinned(vertices.size());
  for (const auto& file : fs::directory_iterator(vtest::stage_dir() / "data/motion")) {
    if (file.path().extension() != ".qani") continue;
    const auto track = read_clip(file.path());
    ++clips;
    for (const qomgal::tPose& pose : track->poses) {
      ++frames;
      posed.pose(*skeleton, pose);
      for (std::size_t v = 0; v < vertices.size(); ++v) skinned[v] = posed.skinned(vertices[v]);
      for (tJoint& j : joints) {
        for (std::size_t e : j.edges) {
          const auto [a, b] = edges[e];
          const float r = skinned[a].distance(skinned[b]) / vertices[a].p.distance(vertices[b].p);
          j.min_stretch = std::min(j.min_stretch, r);
          j.max_stretch = std::max(j.max_stretch, r);
        }
        const Vector3 c = posed.world[skeleton->getBone(j.bone)->getHandle()].getTrans();
        float t = 0;
        for (std::uint32_t v : j.near) t += skinned[v].distance(c);
        j.min_thickness = std::min(j.min_thickness, t / float(j.near.size()) / j.bind_thickness);
      }
    }
  }
  EXPECT_GT(clips, 50u);
  for (const tJoint& j : joints) {
    std::cout << "joint " << j.bone << ": edges " << j.min_stretch << " .. " << j.max_stretch
              << " of their length, thickness down to " << j.min_thickness << " over " << clips
              << " clips, " << frames << " frames\n";
    // Linear blending folds the inside of a fully bent elbow (about 0.15),
    // a wrong weight or bone tears far beyond these.
    EXPECT_GT(j.min_stretch, 0.1f) << j.bone;
    EXPECT_LT(j.max_stretch, 2.0f) << j.bone;
    EXPECT_GT(j.min_thickness, 0.6f) << j.bone;
  }
  Ogre::MeshManager::getSingleton().remove(mesh);
}

// The field player's body with its skeleton in the binding pose, removed
// again at the end of the test; display centimetres in the rig's units.
struct tBoundBody {
  Ogre::MeshPtr mesh = load_mesh("player_body.mesh", "player");
  Ogre::SkeletonPtr skeleton = mesh->getSkeleton();
  tBoundBody() {
    if (skeleton) skeleton->reset();
  }
  ~tBoundBody() { Ogre::MeshManager::getSingleton().remove(mesh); }
  tBoundBody(const tBoundBody&) = delete;
  tBoundBody& operator=(const tBoundBody&) = delete;
};
constexpr float DISPLAY_CM = 0.01f / 0.85f;

// The outer radius of points around a centre in sixteen sectors (0: a
// sector without points), the points taken within `half` of a height.
std::array<float, 16> outline(const std::vector<Vector3>& points, float y, float half,
                              const Ogre::Vector2& centre) {
  std::array<float, 16> out{};
  for (const Vector3& p : points) {
    if (std::fabs(p.y - y) > half) continue;
    const Ogre::Vector2 d(p.x - centre.x, p.z - centre.y);
    const float a = std::atan2(d.y, d.x) / Ogre::Math::TWO_PI + 0.5f;
    const auto k = std::min<std::size_t>(15, std::size_t(a * 16));
    out[k] = std::max(out[k], d.length());
  }
  return out;
}

Ogre::Vector2 centre_at(const std::vector<Vector3>& points, float y, float half) {
  Ogre::Vector2 c = Ogre::Vector2::ZERO;
  int n = 0;
  for (const Vector3& p : points)
    if (std::fabs(p.y - y) <= half) {
      c += Ogre::Vector2(p.x, p.z);
      ++n;
    }
  return n ? c / float(n) : c;
}

// The kit follows the body: at the sleeves' and the shorts' hems and at the
// collar the cloth lies on the skin under it (between 1 and 6 mm off it
// around the limb, never under it), not standing off it as a tube. In the
// binding pose; the skin goes on under the cloth's edge.
TEST(ContentBodies, KitHemsAndCollarLieOnTheSkin) {
  const tBoundBody body;
  const Ogre::SkeletonPtr& skeleton = body.skeleton;
  ASSERT_TRUE(skeleton);
  const std::vector<tSkinVertex> cloth = skin_vertices(body.mesh->getSubMesh("trikot")),
                                 skin = skin_vertices(body.mesh->getSubMesh("body"));
  const float cm = DISPLAY_CM;
  const auto bones = [&](std::initializer_list<const char*> names) {
    std::set<unsigned short> out;
    for (const char* n : names) out.insert(skeleton->getBone(n)->getHandle());
    return out;
  };
  const auto on = [](const std::vector<tSkinVertex>& from, const std::set<unsigned short>& b) {
    std::vector<Vector3> out;
    for (const tSkinVertex& v : from)
      if (weight_on(v, b) >= 0.5f) out.push_back(v.p);
    return out;
  };
  struct tCase {
    std::string what;
    std::vector<Vector3> cloth, skin;
    bool top;  // the cloth's edge is its highest point (the collar)
  };
  std::vector<tCase> cases;
  for (const std::string side : {"Left", "Right"}) {
    const auto arm = bones({(side + "Arm").c_str(), (side + "ForeArm").c_str()});
    const auto leg = bones({(side + "UpLeg").c_str(), (side + "Leg").c_str()});
    cases.push_back({side + " sleeve", on(cloth, arm), on(skin, arm), false});
    cases.push_back({side + " shorts' leg", on(cloth, leg), on(skin, leg), false});
  }
  {
    const auto neck = bones({"Neck", "Spine1"});
    std::vector<Vector3> collar, neck_skin;
    const float top_of_torso = skeleton->getBone("Neck")->_getDerivedPosition().y;
    for (const tSkinVertex& v : cloth)
      if (std::fabs(v.p.x) < 12 * cm && v.p.y > top_of_torso - 6 * cm) collar.push_back(v.p);
    for (const Vector3& p : on(skin, neck))
      if (std::fabs(p.x) < 12 * cm) neck_skin.push_back(p);
    cases.push_back({"collar", collar, neck_skin, true});
  }
  for (const tCase& c : cases) {
    ASSERT_FALSE(c.cloth.empty()) << c.what;
    ASSERT_FALSE(c.skin.empty()) << c.what;
    float edge = c.cloth.front().y;
    for (const Vector3& p : c.cloth) edge = c.top ? std::max(edge, p.y) : std::min(edge, p.y);
    const float y = edge + (c.top ? -0.4f : 0.4f) * cm;
    const Ogre::Vector2 centre = centre_at(c.skin, y, 2.5f * cm);
    const auto outer = outline(c.cloth, y, 0.5f * cm, centre);
    const auto under = outline(c.skin, y, 2.5f * cm, centre);
    float sum = 0, least = 1e9f;
    int n = 0;
    for (std::size_t k = 0; k < 16; ++k) {
      if (outer[k] <= 0 || under[k] <= 0) continue;
      sum += outer[k] - under[k];
      least = std::min(least, outer[k] - under[k]);
      ++n;
    }
    ASSERT_GE(n, 12) << c.what << ": skin under the cloth's edge all round";
    const float gap = sum / float(n) / cm * 10, closest = least / cm * 10;  // millimetres
    std::cout << c.what << ": the cloth's edge " << gap << " mm off the skin, at least " << closest
              << " mm\n";
    EXPECT_LE(gap, 6.0f) << c.what;
    EXPECT_GE(gap, 1.0f) << c.what;
    EXPECT_GT(closest, 0.0f) << c.what;
  }
}

// An athlete's arms and shoulders in the binding pose: the bare upper arm
// below the sleeve measures at least 33 cm around and the forearm at least
// 28 (a handball player's), the sleeve is nowhere more than 12 % wider
// round the arm than the bare arm under its hem (a puffed cap stood 18 %
// wider, over a sleeve a centimetre off the arm) and its cap rises no more
// than 2.5 cm over the shoulder joint, continuing the shoulder's line.
// Girth: the mean distance of a 2 cm slice's points from its middle,
// times two pi.
TEST(ContentBodies, ArmsAndShouldersHaveAnAthletesBuild) {
  const tBoundBody body;
  const Ogre::SkeletonPtr& skeleton = body.skeleton;
  ASSERT_TRUE(skeleton);
  const float cm = DISPLAY_CM;
  std::set<unsigned short> arm;
  for (const char* b : {"LeftArm", "LeftForeArm"}) arm.insert(skeleton->getBone(b)->getHandle());
  std::vector<Vector3> sleeve, bare;
  for (const tSkinVertex& v : skin_vertices(body.mesh->getSubMesh("trikot")))
    if (weight_on(v, arm) >= 0.5f) sleeve.push_back(v.p);
  for (const tSkinVertex& v : skin_vertices(body.mesh->getSubMesh("body")))
    if (weight_on(v, arm) >= 0.5f) bare.push_back(v.p);
  ASSERT_FALSE(sleeve.empty());
  ASSERT_FALSE(bare.empty());
  const auto girth = [&](const std::vector<Vector3>& points, float y) {
    const Ogre::Vector2 c = centre_at(points, y, 1 * cm);
    float sum = 0;
    int n = 0;
    for (const Vector3& p : points)
      if (std::fabs(p.y - y) <= 1 * cm) {
        sum += Ogre::Vector2(p.x - c.x, p.z - c.y).length();
        ++n;
      }
    return n ? sum / float(n) * Ogre::Math::TWO_PI / cm : 0.0f;  // centimetres
  };
  const auto widest = [&](const std::vector<Vector3>& points, float from, float to) {
    float best = 0;
    for (float y = from; y > to; y -= 0.5f * cm) best = std::max(best, girth(points, y));
    return best;
  };
  const float shoulder = skeleton->getBone("LeftArm")->_getDerivedPosition().y,
              elbow = skeleton->getBone("LeftForeArm")->_getDerivedPosition().y,
              wrist = skeleton->getBone("LeftHand")->_getDerivedPosition().y;
  float hem = shoulder;
  for (const Vector3& p : sleeve) hem = std::min(hem, p.y);
  const float upper = widest(bare, hem - 1 * cm, elbow + 6 * cm),
              fore = widest(bare, elbow - 2 * cm, wrist + 8 * cm),
              cap = widest(sleeve, shoulder + 2 * cm, hem + 1 * cm),
              under_hem = girth(bare, hem - 1.5f * cm);
  float top = hem;
  for (const Vector3& p : sleeve) top = std::max(top, p.y);
  const float rise = (top - shoulder) / cm;
  std::cout << "upper arm " << upper << " cm, forearm " << fore << " cm, sleeve at most " << cap
            << " cm round the arm, the arm under its hem " << under_hem << " cm, its cap " << rise
            << " cm over the shoulder joint\n";
  EXPECT_LE(rise, 2.5f);
  EXPECT_GE(upper, 33.0f);
  EXPECT_GE(fore, 28.0f);
  ASSERT_GT(under_hem, 0.0f);
  EXPECT_LE(cap / under_hem, 1.12f);
}

// The shoulders' line from the front, in the binding pose: from the neck
// the trapezius runs down to the shoulder's point and on over the deltoid
// (the top of the kit's outline falls at least 3.5 cm from 2 cm beside the
// collar to over the shoulder joint; it fell 2.7 cm and lay flat over the
// sleeve's cap, a mannequin's square shoulders), the sleeve's cap below
// that line, not standing on it as a pad (past the joint the outline rises
// nowhere more than 5 mm), and the deltoids stay the widest of the upper
// body, at least 2.6 times the head's width with its ears.
TEST(ContentBodies, ShouldersSlopeFromTheNeckToWideDeltoids) {
  const tBoundBody body;
  const Ogre::SkeletonPtr& skeleton = body.skeleton;
  ASSERT_TRUE(skeleton);
  const float cm = DISPLAY_CM;
  std::vector<std::uint32_t> triangles;
  std::vector<Vector3> kit;
  for (const tSkinVertex& v : skin_vertices(body.mesh->getSubMesh("trikot"), 0, &triangles))
    kit.push_back(v.p);
  std::vector<Vector3> all = kit;
  for (const tSkinVertex& v : skin_vertices(body.mesh->getSubMesh("body"))) all.push_back(v.p);
  const Vector3 arm = skeleton->getBone("LeftArm")->_getDerivedPosition();
  const Vector3 neck = skeleton->getBone("Neck")->_getDerivedPosition();
  // The top of the kit's outline from the front at x, above the armpits:
  // the highest point where an edge of its triangles crosses x.
  const auto top = [&](float x) {
    float y = -1e9f;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        const Vector3 &a = kit[triangles[t + std::size_t(e)]],
                      &b = kit[triangles[t + std::size_t((e + 1) % 3)]];
        if ((a.x - x) * (b.x - x) > 0 || a.x == b.x) continue;
        const float at = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        if (at > arm.y - 15 * cm) y = std::max(y, at);
      }
    return y;
  };
  float collar = 0;  // the collar's outer edge
  for (const Vector3& p : kit)
    if (p.y > neck.y - 3 * cm) collar = std::max(collar, std::fabs(p.x));
  const float inner = collar + 2 * cm, fall = (top(inner) - top(arm.x)) / cm;
  float rise = -1e9f;
  for (float x = arm.x; x < arm.x + 10 * cm; x += 0.5f * cm)
    rise = std::max(rise, (top(x) - top(arm.x)) / cm);
  float widest = 0;
  for (const Vector3& p : all)
    if (p.y > arm.y - 20 * cm && p.y < arm.y + 5 * cm) widest = std::max(widest, std::fabs(p.x));
  Ogre::MeshPtr head = load_mesh("player_head.mesh", "player");
  const float head_width = head->getBounds().getSize().x;
  Ogre::MeshManager::getSingleton().remove(head);
  std::cout << "the shoulder line falls " << fall << " cm from beside the collar to the joint, "
            << "the cap rises " << rise << " cm past it; shoulders " << 2 * widest / cm
            << " cm wide, " << 2 * widest / head_width << " heads\n";
  EXPECT_GE(fall, 3.5f);
  EXPECT_LE(rise, 0.5f);
  EXPECT_GE(2 * widest / head_width, 2.6f);
}

// ------------------------------------------------------------ kits and textures

TEST(ContentTextures, EveryNationHasItsKitsAndNumbers) {
  const auto codes = team_codes();
  ASSERT_EQ(codes.size(), 16u);
  for (const std::string& code : codes) {
    for (const std::string& f : {"trikot_" + code + "_H.png", "trikot_" + code + "_G.png",
                                 "trikot_" + code + "_H_goal.png", "TeamNumbers" + code + "_H.png",
                                 "TeamNumbers" + code + "_G.png"})
      EXPECT_TRUE(exists_in(f, "trikots")) << f;
  }
  for (const char* f : {"trikot_ger_H_goal.png", "trikot_fra_H_goal.png"})
    EXPECT_TRUE(exists_in(f, "trikots")) << f;
  for (const char* f :
       {"eyes.png", "beard.png", "transparent.png", "normal_trikot.png", "normal_trikot_goal.png"})
    EXPECT_TRUE(exists_in(f, "player")) << f;
}

Ogre::Image read_png(const std::string& file) {
  Ogre::Image image;
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  if (!in) return image;
  Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
  image.load(stream, "png");
  return image;
}

// Faces read from the broadcast camera, where a face is a dozen pixels
// tall and the texture's features blur into bands: in every skin tone's
// face the band of the brows and eyes stands at least a quarter darker than
// the cheeks and forehead, and the mouth a sixth darker than the skin
// around it. Regions by the head's direction (x across, y up, as the
// texture is laid: u = 0.5 the front, v from the crown), luminance means.
TEST(ContentTextures, FacesKeepTheirFeaturesWhenSmall) {
  const auto luminance = [](const Ogre::Image& image, float x0, float x1, float y0, float y1) {
    double sum = 0;
    int n = 0;
    for (float dy = y0; dy <= y1; dy += 0.01f)
      for (float dx = x0; dx <= x1; dx += 0.01f)
        for (float side : {-1.0f, 1.0f}) {
          const float x = side * dx, z = std::sqrt(std::max(0.0f, 1 - x * x - dy * dy));
          const float u = 0.5f + std::atan2(x, z) / Ogre::Math::TWO_PI,
                      v = std::acos(dy) / Ogre::Math::PI;
          const Ogre::ColourValue c = image.getColourAt(
              std::min(image.getWidth() - 1, std::uint32_t(u * float(image.getWidth()))),
              std::min(image.getHeight() - 1, std::uint32_t(v * float(image.getHeight()))), 0);
          sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
          ++n;
        }
    return sum / n;
  };
  for (int k = 0; k < 6; ++k) {
    const std::string name = "face_" + std::to_string(k) + ".png";
    const Ogre::Image face = read_png(stage_media() + "textures/high/player/" + name);
    ASSERT_GT(face.getWidth(), 0u) << name;
    const double skin =
        (luminance(face, 0.3f, 0.5f, -0.28f, -0.1f) + luminance(face, 0.0f, 0.25f, 0.38f, 0.55f)) /
        2;
    const double eyes = luminance(face, 0.2f, 0.46f, 0.04f, 0.3f);
    const double mouth = luminance(face, 0.0f, 0.14f, -0.45f, -0.35f);
    const double round_mouth = (luminance(face, 0.0f, 0.14f, -0.62f, -0.52f) +
                                luminance(face, 0.0f, 0.14f, -0.3f, -0.27f)) /
                               2;
    std::cout << name << ": brows and eyes " << 1 - eyes / skin << " darker, mouth "
              << 1 - mouth / round_mouth << "\n";
    EXPECT_GE(1 - eyes / skin, 0.25) << name;
    EXPECT_GE(1 - mouth / round_mouth, 1.0 / 6) << name;
  }
}

// A head texture's colour in the head's direction (x across, y up, the
// front's z), as the head's UVs lay it: u = 0.5 the front, v from the crown.
Ogre::ColourValue at_direction(const Ogre::Image& image, float x, float y) {
  const float z = std::sqrt(std::max(0.0f, 1 - x * x - y * y));
  const float u = 0.5f + std::atan2(x, z) / Ogre::Math::TWO_PI, v = std::acos(y) / Ogre::Math::PI;
  return image.getColourAt(
      std::min(image.getWidth() - 1, std::uint32_t(u * float(image.getWidth()))),
      std::min(image.getHeight() - 1, std::uint32_t(v * float(image.getHeight()))), 0);
}

// Close up a face reads as a person's: the mouth is as wide as a person's
// (the lips' colour reaches the head's direction 0.3 out either side, a
// third of the head's width; it stopped at 0.19, a small round mouth) and
// redder than the skin around it in every tone; the cheeks are shaded under
// the cheekbones and along the jaw (a tenth darker than the cheekbones'
// tops); the brows stand out of the skin in the face's normal map (their
// upper and lower edges tilt the normal at least twice as far as the
// forehead's lines; they were flat).
TEST(ContentTextures, FacesHaveWideLipsShadedCheeksAndRaisedBrows) {
  const auto luminance = [](const Ogre::ColourValue& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  };
  const auto redness = [](const Ogre::ColourValue& c) { return (c.r - c.g) / (c.r + c.g + c.b); };
  for (int k = 0; k < 6; ++k) {
    const std::string name = "face_" + std::to_string(k) + ".png";
    const Ogre::Image face = read_png(stage_media() + "textures/high/player/" + name);
    ASSERT_GT(face.getWidth(), 0u) << name;
    const Ogre::ColourValue skin = at_direction(face, 0.3f, -0.6f);
    // The mouth's corner: the farthest out along the lips where they are
    // still redder than the skin by half what they are in the middle.
    const float centre = redness(at_direction(face, 0.0f, -0.38f)) - redness(skin);
    float corner = 0;
    for (float x = 0; x < 0.6f; x += 0.005f) {
      float best = -1;
      for (float y = -0.45f; y < -0.33f; y += 0.005f)
        best = std::max(best, redness(at_direction(face, x, y)) - redness(skin));
      if (best >= 0.5f * centre) corner = x;
    }
    const auto mean = [&](float x0, float x1, float y0, float y1) {
      float sum = 0;
      int n = 0;
      for (float y = y0; y <= y1; y += 0.01f)
        for (float x = x0; x <= x1; x += 0.01f) {
          sum += luminance(at_direction(face, x, y));
          ++n;
        }
      return sum / float(n);
    };
    const float bone = mean(0.5f, 0.6f, -0.05f, 0.02f),
                hollow =
                    (mean(0.5f, 0.62f, -0.32f, -0.22f) + mean(0.62f, 0.72f, -0.55f, -0.45f)) / 2;
    std::cout << name << ": the lips " << centre << " redder than the skin, the mouth's corner at "
              << corner << ", cheeks " << 1 - hollow / bone << " darker under the bone\n";
    EXPECT_GE(centre, 0.03f) << name;
    EXPECT_GE(corner, 0.3f) << name;
    EXPECT_LE(corner, 0.42f) << name;
    EXPECT_GE(1 - hollow / bone, 0.1f) << name;
  }
  const Ogre::Image normals = read_png(stage_media() + "textures/high/player/normal_face.png");
  ASSERT_GT(normals.getWidth(), 0u);
  // The normal's tilt up or down (its green), the most in a band across
  // each brow and across the forehead above them.
  const auto tilt = [&](float y0, float y1) {
    float sum = 0;
    int n = 0;
    for (float x = 0.2f; x <= 0.45f; x += 0.01f) {
      float most = 0;
      for (float y = y0; y <= y1; y += 0.002f)
        most = std::max(most, std::fabs(at_direction(normals, x, y).g * 2 - 1));
      sum += most;
      ++n;
    }
    return sum / float(n);
  };
  const float brows = tilt(0.2f, 0.32f), forehead = tilt(0.42f, 0.6f);
  std::cout << "normal_face.png: brows tilt " << brows << ", the forehead " << forehead << "\n";
  EXPECT_GE(brows, 2 * forehead);
}

// ------------------------------------------------------------ menu pictures

Ogre::Image interface_picture(const std::string& name) {
  return read_png(stage_media() + "interface/" + name);
}

// The tile (column, row) of an atlas, as RGBA bytes.
std::vector<Ogre::ColourValue> tile(const Ogre::Image& atlas, int column, int row, int w, int h) {
  std::vector<Ogre::ColourValue> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.push_back(atlas.getColourAt(std::size_t(column * w + x), std::size_t(row * h + y), 0));
  return out;
}

float opaque_share(const std::vector<Ogre::ColourValue>& pixels) {
  std::size_t n = 0;
  for (const auto& c : pixels) n += c.a > 0.5f ? 1 : 0;
  return float(n) / float(pixels.size());
}

std::vector<std::string> flag_order(const std::string& key) {
  std::ifstream in(vtest::source_dir() / "content/gui/flags.ini");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first, eq;
    if (words >> first >> eq && first == key && eq == "=") {
      std::vector<std::string> codes;
      for (std::string code; words >> code;) codes.push_back(code);
      return codes;
    }
  }
  return {};
}

TEST(ContentPictures, EveryPictureTheScreensNameHasItsSize) {
  struct tCase {
    const char* name;
    std::size_t w, h;
  };
  const tCase cases[] = {
      {"m_back_0403.png", 1024, 768}, {"m_back_1609.png", 1280, 720},
      {"m_back_1610.png", 1280, 800}, {"flags_hud.png", 512, 320},
      {"flags_menu.png", 512, 320},   {"shirts.png", 1024, 1024},
      {"pitch_colours.png", 512, 80}, {"logo_velmora.png", 512, 256},
      {"logo_brevant.png", 512, 256}, {"logo_quarnel.png", 512, 256},
      {"keyboard.png", 128, 128},     {"try_success.png", 64, 64},
      {"try_false.png", 64, 64},
  };
  for (const auto& c : cases) {
    const Ogre::Image image = interface_picture(c.name);
    EXPECT_EQ(image.getWidth(), c.w) << c.name;
    EXPECT_EQ(image.getHeight(), c.h) << c.name;
  }
  for (const char* sign : {"passiv", "throwin_left", "throwin_right", "goalthrow", "yellowcard",
                           "twofingers", "redcard"})
    EXPECT_EQ(interface_picture(std::string("referee_") + sign + ".png").getWidth(), 128u) << sign;
  for (const char* colour : {"green", "red", "yellow", "blue"})
    EXPECT_EQ(interface_picture(std::string("controller_") + colour + ".png").getWidth(), 128u)
        << colour;
}

// Both flag atlases hold every nation once, distinct, and a nation's flag
// is the same picture in either order.
TEST(ContentPictures, FlagAtlasesHoldEveryNationInBothOrders) {
  const auto hud = flag_order("hud"), menu = flag_order("menu");
  auto codes = team_codes();
  std::sort(codes.begin(), codes.end());
  for (auto order : {hud, menu}) {
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, codes);
  }
  const Ogre::Image hud_atlas = interface_picture("flags_hud.png");
  const Ogre::Image menu_atlas = interface_picture("flags_menu.png");
  ASSERT_EQ(hud_atlas.getWidth(), 512u);
  ASSERT_EQ(menu_atlas.getWidth(), 512u);
  std::vector<std::vector<Ogre::ColourValue>> tiles;
  for (std::size_t i = 0; i < hud.size(); ++i) {
    tiles.push_back(tile(hud_atlas, int(i) % 4, int(i) / 4, 128, 80));
    const auto j = std::size_t(std::find(menu.begin(), menu.end(), hud[i]) - menu.begin());
    EXPECT_EQ(tiles.back(), tile(menu_atlas, int(j) % 4, int(j) / 4, 128, 80)) << hud[i];
    EXPECT_FLOAT_EQ(opaque_share(tiles.back()), 1.0f) << hud[i];
  }
  for (std::size_t a = 0; a < tiles.size(); ++a)
    for (std::size_t b = a + 1; b < tiles.size(); ++b)
      EXPECT_NE(tiles[a], tiles[b]) << hud[a] << " and " << hud[b];
}

// Four shirts per nation in the set-up screens' order: a nation's two kits
// differ, and the visitor's side shows the same kits as the home side's.
TEST(ContentPictures, ShirtAtlasHasBothKitsOfEveryNation) {
  const Ogre::Image atlas = interface_picture("shirts.png");
  ASSERT_EQ(atlas.getWidth(), 1024u);
  const auto shirt = [&](int index) { return tile(atlas, index % 8, index / 8, 128, 128); };
  const auto menu = flag_order("menu");
  ASSERT_EQ(menu.size(), 16u);
  for (int m = 0; m < 16; ++m) {
    const auto home = shirt(4 * m), away = shirt(4 * m + 1);
    EXPECT_GT(opaque_share(home), 0.35f) << menu[std::size_t(m)];
    EXPECT_LT(opaque_share(home), 0.9f) << menu[std::size_t(m)];
    EXPECT_NE(home, away) << menu[std::size_t(m)];
    EXPECT_NEAR(opaque_share(shirt(4 * m + 2)), opaque_share(home), 0.02f) << menu[std::size_t(m)];
  }
}

// Every look the team database gives a player names staged content: face,
// body and hair textures and the hair mesh where the player view looks for
// them, head poses the head mesh carries, and a cell of the number atlas.
TEST(ContentLooks, EveryPlayerLookInTheTeamDatabaseIsStaged) {
  proto::Database db;
  {
    std::ifstream in(vtest::stage_dir() / "data/teams.db", std::ios::binary);
    ASSERT_TRUE(db.ParseFromIstream(&in));
  }
  Ogre::MeshPtr head = load_mesh("player_head.mesh", "player");
  std::set<std::string> poses;
  for (const Ogre::Pose* pose : head->getPoseList()) poses.insert(pose->getName());
  std::set<std::string> faces, hair;
  int players = 0;
  for (const auto& team : db.teams())
    for (const auto& player : team.players()) {
      ++players;
      const auto& look = player.visual_definition();
      const std::string who = team.country_code() + " " + player.last_name();
      EXPECT_TRUE(reachable(look.face_texture(), "player")) << who << ": " << look.face_texture();
      EXPECT_TRUE(reachable(look.body_texture(), "player")) << who << ": " << look.body_texture();
      faces.insert(look.face_texture());
      if (!look.hairstyle_mesh().empty()) {
        EXPECT_TRUE(exists_in(look.hairstyle_mesh(), "player"))
            << who << ": " << look.hairstyle_mesh();
        EXPECT_TRUE(reachable(look.hairstyle_texture(), "player"))
            << who << ": " << look.hairstyle_texture();
        hair.insert(look.hairstyle_mesh() + " " + look.hairstyle_texture());
      }
      for (const auto& pose : look.blend_poses())
        EXPECT_TRUE(poses.count(pose.name())) << who << ": pose " << pose.name();
      std::istringstream scroll(look.identity_scroll());
      int column = -1, row = -1;
      scroll >> column >> row;
      EXPECT_TRUE(column >= 0 && column < 4 && row >= 0 && row < 8)
          << who << ": number cell " << look.identity_scroll();
    }
  EXPECT_GT(players, 100);
  // Several faces and hair styles, not one for all.
  EXPECT_GE(faces.size(), 3u);
  EXPECT_GE(hair.size(), 3u);
  Ogre::MeshManager::getSingleton().remove(head);
}

// ------------------------------------------------------------ arena

TEST(ContentArena, FloorBoardsAndBlocksByName) {
  Ogre::MeshPtr mesh = load_mesh("stadium_big.mesh", "stadium_big");
  const auto& names = mesh->getSubMeshNameMap();
  EXPECT_TRUE(names.count("Stadion_meshes|field_mesh|field_mesh"));
  std::set<std::string> boards;
  for (const auto& [name, index] : names)
    if (name.find("big_board_") != std::string::npos ||
        name.find("small_board_") != std::string::npos)
      boards.insert(name);
  EXPECT_GE(boards.size(), 8u);

  Ogre::SkeletonPtr blocks = Ogre::static_pointer_cast<Ogre::Skeleton>(
      Ogre::SkeletonManager::getSingleton().load("stadium_big.skeleton", "stadium_big"));
  for (const char* b : {"top_left", "top_right", "down_left", "down_right", "left_small_up",
                        "left_big_up", "left_big_down", "left_small_down", "right_small_up",
                        "right_big_up", "right_big_down", "right_small_down"}) {
    ASSERT_TRUE(blocks->hasBone(b)) << b;
    // At the stands: beyond the court and its boards, above the floor.
    const Vector3 p = blocks->getBone(b)->_getDerivedPosition();
    EXPECT_TRUE(std::fabs(p.x) > 12 || std::fabs(p.z) > 22) << b << " at " << p;
    EXPECT_GT(p.y, 0.5f) << b;
  }

  // Every board is in the mesh map; the sequences, combinations and types
  // that they name exist, and "PLAYING" is there.
  const std::string adv = (vtest::stage_dir() / "data/adv").string() + "/";
  Ogre::ConfigFile meshmap, types, combinations, sequences;
  meshmap.load(adv + "meshmap.ini", "\t:=", true);
  types.load(adv + "types.ini", "\t:=", true);
  combinations.load(adv + "combinations.ini", "\t:=", true);
  sequences.load(adv + "sequences.ini", "\t:=", true);
  std::set<std::string> mapped_boards, mapped_subs;
  for (const auto& [board, sub] : meshmap.getSettings("")) {
    mapped_boards.insert(board);
    mapped_subs.insert(sub);
  }
  EXPECT_EQ(mapped_subs, boards);
  const auto sections = [](Ogre::ConfigFile& f) {
    std::set<std::string> s;
    for (const auto& [name, settings] : f.getSettingsBySection())
      if (!name.empty()) s.insert(name);
    return s;
  };
  const auto type_names = sections(types), combination_names = sections(combinations);
  for (const std::string& c : combination_names)
    for (const auto& [board, type] : combinations.getSettings(c)) {
      EXPECT_TRUE(mapped_boards.count(board)) << c << ": " << board;
      EXPECT_TRUE(type_names.count(type)) << c << ": " << type;
    }
  ASSERT_TRUE(sections(sequences).count("PLAYING"));
  for (const std::string& s : sections(sequences))
    for (const auto& [key, c] : sequences.getSettings(s))
      EXPECT_TRUE(combination_names.count(c)) << s << ": " << c;
  Ogre::MeshManager::getSingleton().remove(mesh);
}

// The hall reads as a sports hall: an arched roof on trusses, lamps that
// glow (unlit, bright) with their glare and their glow on the floor (added
// over what is behind), banners; the podium's cup stands on its top.
TEST(ContentArena, HallRoofLampsBannersAndThePodiumsCup) {
  Ogre::MeshPtr mesh = load_mesh("stadium_big.mesh", "stadium_big");
  const auto& names = mesh->getSubMeshNameMap();
  for (const char* part :
       {"hall_roof", "hall_trusses", "lamps", "lamp_glare", "floor_glow", "banners", "hall_shell"})
    EXPECT_TRUE(names.count(part)) << part;
  const auto pass_of = [&](const char* part) -> Ogre::Pass* {
    if (!names.count(part)) return nullptr;
    Ogre::MaterialPtr m =
        material(mesh->getSubMesh(names.at(part))->getMaterialName(), "stadium_big");
    return m ? m->getTechnique(0)->getPass(0) : nullptr;
  };
  if (Ogre::Pass* lamps = pass_of("lamps")) {
    EXPECT_FALSE(lamps->getLightingEnabled());
  }
  for (const char* glow : {"lamp_glare", "floor_glow"})
    if (Ogre::Pass* p = pass_of(glow); p != nullptr) {
      EXPECT_EQ(p->getDestBlendFactor(), Ogre::SBF_ONE) << glow;
      EXPECT_FALSE(p->getDepthWriteEnabled()) << glow;
    }
  // The solid surfaces shade per pixel.
  for (const char* solid :
       {"stands", "seats", "hall_shell", "hall_roof", "hall_trusses", "banners"})
    if (Ogre::Pass* p = pass_of(solid); p != nullptr) {
      EXPECT_TRUE(p->hasVertexProgram()) << solid;
      EXPECT_TRUE(p->hasFragmentProgram()) << solid;
    }
  Ogre::MeshManager::getSingleton().remove(mesh);

  Ogre::MeshPtr podium = load_mesh("podest.mesh", "stadiums");
  const auto& parts = podium->getSubMeshNameMap();
  ASSERT_TRUE(parts.count("steps") && parts.count("cup"));
  const tGeometry g = geometry(podium);
  float steps_top = 0, cup_low = 1e9f, cup_high = 0;
  std::set<int> step_heights;
  const Ogre::SubMesh* cup = podium->getSubMesh(parts.at("cup"));
  std::uint32_t offset = 0;
  for (Ogre::SubMesh* sub : podium->getSubMeshes()) {
    const std::size_t n = sub->vertexData->vertexCount;
    for (std::size_t v = offset; v < offset + n; ++v) {
      const float y = g.positions[v].y;
      if (sub == cup) {
        cup_low = std::min(cup_low, y);
        cup_high = std::max(cup_high, y);
      } else {
        steps_top = std::max(steps_top, y);
        step_heights.insert(int(std::lround(y * 100)));
      }
    }
    offset += static_cast<std::uint32_t>(n);
  }
  EXPECT_GE(step_heights.size(), 7u) << "blocks of three heights and steps up to them";
  EXPECT_GE(cup_low, steps_top - 1e-3f);
  EXPECT_GT(cup_high - cup_low, 0.4f);
  // The award scene's path camera at its start, (5, 1.75, 2) looking at
  // (0, 1.5, 0) with a 20-degree view, sees the whole cup, a good part of
  // the picture high.
  const Vector3 eye(5, 1.75f, 2), ahead = (Vector3(0, 1.5f, 0) - eye).normalisedCopy();
  const float half_fov = Ogre::Degree(10).valueRadians();
  for (const float y : {cup_low, cup_high}) {
    const Vector3 to = Vector3(0, y, 0) - eye;
    const float angle = std::acos(to.normalisedCopy().dotProduct(ahead));
    EXPECT_LT(angle, half_fov) << "cup point at height " << y;
  }
  const float distance = (Vector3(0, (cup_low + cup_high) / 2, 0) - eye).length();
  EXPECT_GT((cup_high - cup_low) / (2 * distance * std::tan(half_fov)), 0.25f);
  Ogre::MeshManager::getSingleton().remove(podium);
}

// The award scene's path camera (at every key of its 29-second loop, 5 m
// off the podium, looking at 1.5 m over the centre spot with a 20-degree
// view) shows the podium's steps and the whole cup in a 4:3 and a 16:9
// window: the top faces of the blocks it sees stand at three heights at
// least 10 cm apart (the winner's and the two steps down beside it).
TEST(ContentArena, AwardPathCameraSeesThePodiumsStepsAndCup) {
  Ogre::MeshPtr podium = load_mesh("podest.mesh", "stadiums");
  const auto& parts = podium->getSubMeshNameMap();
  ASSERT_TRUE(parts.count("steps") && parts.count("cup"));
  const tGeometry g = geometry(podium);
  std::vector<Vector3> tops, cup;
  const Ogre::SubMesh* cup_mesh = podium->getSubMesh(parts.at("cup"));
  std::size_t offset = 0;
  for (Ogre::SubMesh* sub : podium->getSubMeshes()) {
    const std::size_t n = sub->vertexData->vertexCount;
    for (std::size_t v = offset; v < offset + n; ++v) {
      if (sub == cup_mesh)
        cup.push_back(g.positions[v]);
      else if (g.normals[v].y > 0.9f)
        tops.push_back(g.positions[v]);
    }
    offset += n;
  }
  ASSERT_FALSE(cup.empty());
  const float tan_half = std::tan(Ogre::Degree(10).valueRadians());
  for (const float aspect : {4.0f / 3.0f, 16.0f / 9.0f})
    for (int key = 0; key < 30; ++key) {
      const float a = Ogre::Math::TWO_PI * float(key) / 30;
      const Vector3 eye(5, 0.5f * std::sin(a) + 1.75f, std::cos(a) + 1);
      const Vector3 ahead = (Vector3(0, 1.5f, 0) - eye).normalisedCopy();
      const Vector3 right = ahead.crossProduct(Vector3::UNIT_Y).normalisedCopy();
      const Vector3 up = right.crossProduct(ahead);
      const auto seen = [&](const Vector3& p) {
        const Vector3 to = p - eye;
        const float depth = to.dotProduct(ahead);
        return depth > 0 && std::fabs(to.dotProduct(right) / depth) <= tan_half * aspect &&
               std::fabs(to.dotProduct(up) / depth) <= tan_half;
      };
      for (const Vector3& p : cup) EXPECT_TRUE(seen(p)) << "key " << key << " cup point " << p;
      std::vector<float> heights;
      for (const Vector3& p : tops)
        if (seen(p)) heights.push_back(p.y);
      std::sort(heights.begin(), heights.end());
      int steps = 0;
      float last = -1.0f;
      for (const float y : heights)
        if (y > last + 0.1f) {
          ++steps;
          last = y;
        }
      EXPECT_GE(steps, 3) << "aspect " << aspect << " key " << key;
    }
  Ogre::MeshManager::getSingleton().remove(podium);
}

// The court's floor and the hall's floor, stands, walls and roof show their
// relief through normal maps: every technique the game may draw them with
// (the floor's plain one and its mirror) reads a map through programs, the
// map tilts a good share of its texels, and the sub-mesh carries the
// tangents that frame it.
TEST(ContentArena, FloorAndHallSurfacesCarryNormalMaps) {
  Ogre::MeshPtr mesh = load_mesh("stadium_big.mesh", "stadium_big");
  const auto& names = mesh->getSubMeshNameMap();
  struct tSurface {
    std::string part, material;  // material empty: the part's own
  };
  std::vector<tSurface> surfaces = {
      {"hall_floor", ""}, {"stands", ""}, {"hall_shell", ""}, {"hall_roof", ""}};
  for (int n = 0; n < 4; ++n)
    surfaces.push_back(
        {"Stadion_meshes|field_mesh|field_mesh", "stadion_big/field_texture" + std::to_string(n)});
  std::set<std::string> maps;
  for (const tSurface& s : surfaces) {
    ASSERT_TRUE(names.count(s.part)) << s.part;
    const Ogre::SubMesh* sub = mesh->getSubMesh(names.at(s.part));
    const Ogre::VertexElement* tangent =
        sub->vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_TANGENT);
    EXPECT_TRUE(tangent && tangent->getType() == Ogre::VET_FLOAT4) << s.part << ": no tangents";
    const std::string name = s.material.empty() ? sub->getMaterialName() : s.material;
    const Ogre::MaterialPtr m = material(name, "stadium_big");
    ASSERT_TRUE(m) << name;
    for (Ogre::Technique* t : m->getTechniques()) {
      Ogre::Pass* p = t->getPass(0);
      const Ogre::TextureUnitState* bump = p->getTextureUnitState("bump");
      EXPECT_TRUE(bump && p->hasVertexProgram() && p->hasFragmentProgram())
          << name << " technique '" << t->getName() << "' draws no normal map";
      if (bump) maps.insert(bump->getTextureName());
    }
  }
  Ogre::MeshManager::getSingleton().remove(mesh);
  EXPECT_GE(maps.size(), 4u) << "the floor, stands, walls and roof each have their own relief";
  for (const std::string& name : maps) {
    Ogre::Image image;
    image.load(name, "stadium_big");
    std::size_t tilted = 0, total = 0, under = 0;
    for (std::uint32_t y = 0; y < image.getHeight(); ++y)
      for (std::uint32_t x = 0; x < image.getWidth(); ++x) {
        const Ogre::ColourValue c = image.getColourAt(x, y, 0);
        const Vector3 n(c.r * 2 - 1, c.g * 2 - 1, c.b * 2 - 1);
        if (n.z <= 0) ++under;
        // More than 8 degrees from the surface's own normal.
        if (n.z < std::cos(Ogre::Degree(8).valueRadians()) * n.length()) ++tilted;
        ++total;
      }
    EXPECT_EQ(under, 0u) << name << ": normals facing into the surface";
    EXPECT_GT(double(tilted), 0.05 * double(total)) << name << " is nearly flat";
  }
}

// The crowd's one figure reads as a person (head, shoulders, arms, clothes:
// enough triangles, a seated person's height at the crowd's scale), and its
// five looks differ from each other, so that neighbours differ.
TEST(ContentCrowd, FanFigureAndItsFiveLooks) {
  const fs::path mesh_file = stage_media() + "meshes/fan/fan_male.mesh";
  ASSERT_TRUE(fs::exists(mesh_file)) << mesh_file;
  Ogre::MeshPtr fan = load_mesh("fan_male.mesh", "fan");
  std::size_t triangles = 0;
  for (Ogre::SubMesh* sub : fan->getSubMeshes()) triangles += sub->indexData->indexCount / 3;
  EXPECT_GE(triangles, 800u);
  const float crowd_scale = 0.096f;  // what the stadium view scales every fan by
  const float height = fan->getBounds().getSize().y * crowd_scale;
  EXPECT_GT(height, 1.1f);
  EXPECT_LT(height, 1.5f);
  Ogre::MeshManager::getSingleton().remove(fan);

  std::vector<std::array<double, 3>> means;
  for (int n = 0; n < 5; ++n) {
    const std::string name = "fans/male0/" + std::to_string(n);
    Ogre::MaterialPtr m = material(name, "fan");
    ASSERT_TRUE(m) << name;
    Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
    EXPECT_TRUE(pass->getLightingEnabled() || pass->hasFragmentProgram()) << name << " shades";
    ASSERT_GT(pass->getNumTextureUnitStates(), 0u) << name;
    const std::string texture = pass->getTextureUnitState(0)->getTextureName();
    const fs::path file = stage_media() + "textures/high/fan/" + texture;
    ASSERT_TRUE(fs::exists(file)) << name << ": " << file;
    const Ogre::Image image = read_png(file.string());
    std::array<double, 3> mean{};
    for (std::uint32_t y = 0; y < image.getHeight(); ++y)
      for (std::uint32_t x = 0; x < image.getWidth(); ++x) {
        const Ogre::ColourValue c = image.getColourAt(x, y, 0);
        mean[0] += c.r, mean[1] += c.g, mean[2] += c.b;
      }
    for (double& c : mean) c /= double(image.getWidth() * image.getHeight());
    means.push_back(mean);
  }
  for (std::size_t a = 0; a < means.size(); ++a)
    for (std::size_t b = a + 1; b < means.size(); ++b) {
      const double d = std::fabs(means[a][0] - means[b][0]) + std::fabs(means[a][1] - means[b][1]) +
                       std::fabs(means[a][2] - means[b][2]);
      EXPECT_GT(d, 0.08) << "looks " << a << " and " << b << " are too alike";
    }
}

// The crowd is merged into static geometry, which moves every vertex: the
// fan carries where in the figure each vertex lies (its own x and y, a
// second UV set), and every look paints the plain skin and hair in the
// same colours, which the seats dress.
TEST(ContentCrowd, FanCarriesItsOffsetsAndItsLooksLeaveSkinAndHairToTheSeats) {
  Ogre::MeshPtr fan = load_mesh("fan_male.mesh", "fan");
  for (Ogre::SubMesh* sub : fan->getSubMeshes()) {
    tGeometry g;
    read_vertices(sub->useSharedVertices ? fan->sharedVertexData : sub->vertexData, g);
    ASSERT_EQ(g.second_uvs.size(), g.positions.size()) << "no offsets in the figure";
    for (std::size_t v = 0; v < g.positions.size(); ++v) {
      EXPECT_FLOAT_EQ(g.second_uvs[v].x, g.positions[v].x) << v;
      EXPECT_FLOAT_EQ(g.second_uvs[v].y, g.positions[v].y) << v;
    }
  }
  Ogre::MeshManager::getSingleton().remove(fan);
  // The mean colour of a square of the texture (u0, v0, u1, v1).
  const auto mean = [](const Ogre::Image& image, float u0, float v0, float u1, float v1) {
    std::array<double, 3> sum{};
    double n = 0;
    for (auto y = std::uint32_t(v0 * float(image.getHeight())); y < v1 * float(image.getHeight());
         ++y)
      for (auto x = std::uint32_t(u0 * float(image.getWidth())); x < u1 * float(image.getWidth());
           ++x, ++n) {
        const Ogre::ColourValue c = image.getColourAt(x, y, 0);
        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
      }
    for (double& c : sum) c /= n;
    return sum;
  };
  std::vector<std::array<double, 3>> skins, hairs;
  for (int n = 0; n < 5; ++n) {
    const std::string name = "fans/male0/" + std::to_string(n);
    Ogre::MaterialPtr m = material(name, "fan");
    ASSERT_TRUE(m) << name;
    Ogre::Pass* pass = m->getTechnique(0)->getPass(0);
    EXPECT_TRUE(pass->hasVertexProgram()) << name << ": nothing dresses the seats";
    const Ogre::Image image = read_png(stage_media() + "textures/high/fan/" +
                                       pass->getTextureUnitState(0)->getTextureName());
    skins.push_back(mean(image, 0.3f, 0.55f, 0.45f, 0.7f));
    hairs.push_back(mean(image, 0.05f, 0.8f, 0.2f, 0.95f));
  }
  for (std::size_t n = 1; n < skins.size(); ++n)
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(skins[n][c], skins[0][c], 0.01) << "look " << n << "'s skin";
      EXPECT_NEAR(hairs[n][c], hairs[0][c], 0.01) << "look " << n << "'s hair";
    }
}

// Goals and ball at handball size: the goal 3 x 2 m inside between posts
// and bar 8 cm square standing on the goal lines; the ball 58-60 cm round.
TEST(ContentArena, GoalsAndBallAtHandballSize) {
  Ogre::MeshPtr arena = load_mesh("stadium_big.mesh", "stadium_big");
  const auto& names = arena->getSubMeshNameMap();
  ASSERT_TRUE(names.count("goal_frame"));
  tGeometry frame;
  read_vertices(arena->getSubMesh(names.at("goal_frame"))->vertexData, frame);
  // The posts and the bar, above the net's frame on the floor.
  float inner_x = 1e9f, outer_x = 0, bar_low = 1e9f, bar_high = 0, near_z = 1e9f, far_z = 0;
  int ends[2] = {0, 0};
  for (const Vector3& p : frame.positions) {
    if (p.y < 0.05f) continue;
    if (p.y < 1.99f) inner_x = std::min(inner_x, std::fabs(p.x));  // the posts
    outer_x = std::max(outer_x, std::fabs(p.x));
    if (std::fabs(p.x) < 1.4f) {
      bar_low = std::min(bar_low, p.y);
      bar_high = std::max(bar_high, p.y);
    }
    near_z = std::min(near_z, std::fabs(p.z));
    far_z = std::max(far_z, std::fabs(p.z));
    ++ends[p.z > 0 ? 1 : 0];
  }
  EXPECT_NEAR(inner_x, 1.5f, 1e-3f);
  EXPECT_NEAR(outer_x, 1.58f, 1e-3f);
  EXPECT_NEAR(bar_low, 2.0f, 1e-3f);
  EXPECT_NEAR(bar_high, 2.08f, 1e-3f);
  EXPECT_NEAR(near_z, 19.92f, 1e-3f);
  EXPECT_NEAR(far_z, 20.0f, 1e-3f);
  EXPECT_EQ(ends[0], ends[1]);
  EXPECT_GT(ends[0], 0);
  Ogre::MeshManager::getSingleton().remove(arena);

  Ogre::MeshPtr ball = load_mesh("ball.mesh", "ball");
  const tGeometry g = geometry(ball);
  float low = 1e9f, high = 0;
  for (const Vector3& p : g.positions) {
    low = std::min(low, p.length());
    high = std::max(high, p.length());
  }
  EXPECT_GE(low * Ogre::Math::TWO_PI, 0.58f);
  EXPECT_LE(high * Ogre::Math::TWO_PI, 0.60f);
  Ogre::MeshManager::getSingleton().remove(ball);
}

// ------------------------------------------------------------ budgets

std::size_t triangles(const char* name, const char* group) {
  Ogre::MeshPtr mesh = load_mesh(name, group);
  std::size_t n = 0;
  for (Ogre::SubMesh* sub : mesh->getSubMeshes()) n += sub->indexData->indexCount / 3;
  Ogre::MeshManager::getSingleton().remove(mesh);
  return n;
}

TEST(ContentBudgets, TriangleCounts) {
  EXPECT_LE(triangles("fan_male.mesh", "fan"), 1500u);
  EXPECT_LE(triangles("stadium_big.mesh", "stadium_big"), 60000u);
}

// ------------------------------------------------------------ players

const char* const HAIR_STYLES[] = {"hair_short", "hair_medium",  "hair_long",   "hair_shaved",
                                   "hair_curly", "hair_flattop", "hair_parted", "hair_afro"};

// Triangles of every level of detail of a mesh's sub-meshes (all but the
// pads, which most players leave off), the full level first; a level that
// a sub-mesh lacks counts as none.
std::vector<std::size_t> level_triangles(const std::string& name) {
  Ogre::MeshPtr mesh = load_mesh(name, "player");
  std::vector<std::size_t> levels(std::max<std::size_t>(1, mesh->getNumLodLevels()), 0);
  for (const auto& [part, index] : mesh->getSubMeshNameMap()) {
    if (part.rfind("schoner", 0) == 0) continue;
    const Ogre::SubMesh* sub = mesh->getSubMesh(index);
    levels[0] += sub->indexData->indexCount / 3;
    for (std::size_t l = 1; l < levels.size(); ++l)
      if (l - 1 < sub->mLodFaceList.size() && sub->mLodFaceList[l - 1] != nullptr)
        levels[l] += sub->mLodFaceList[l - 1]->indexCount / 3;
  }
  Ogre::MeshManager::getSingleton().remove(mesh);
  return levels;
}

// A player is a body, a head, two eyes and a hair style, each in three
// levels of detail by distance: the nearest at least 12,000 triangles, the
// farthest at most 1,500, every level coarser than the one before.
TEST(ContentPlayers, EveryLevelOfDetailOfBodyHeadEyesAndHair) {
  std::vector<std::string> parts = {"player_body.mesh", "goalkeeper_body.mesh", "player_head.mesh",
                                    "player_eye.mesh"};
  for (const char* style : HAIR_STYLES) parts.push_back(std::string(style) + ".mesh");
  std::map<std::string, std::vector<std::size_t>> levels;
  for (const std::string& part : parts) {
    ASSERT_TRUE(exists_in(part, "player")) << part;
    levels[part] = level_triangles(part);
    const auto& l = levels[part];
    ASSERT_GE(l.size(), 3u) << part << " has " << l.size() << " levels of detail";
    for (std::size_t k = 1; k < l.size(); ++k) {
      EXPECT_GT(l[k], 0u) << part << " level " << k;
      EXPECT_LT(l[k], l[k - 1]) << part << " level " << k;
    }
  }
  for (const char* body : {"player_body.mesh", "goalkeeper_body.mesh"}) {
    std::size_t nearest = 0, farthest = 0;
    for (const char* style : HAIR_STYLES) {
      const auto& hair = levels[std::string(style) + ".mesh"];
      const auto at = [&](std::size_t k) {
        const auto level = [&](const std::string& n) {
          const auto& l = levels[n];
          return l[std::min(k, l.size() - 1)];
        };
        return level(body) + level("player_head.mesh") + 2 * level("player_eye.mesh") +
               hair[std::min(k, hair.size() - 1)];
      };
      nearest = std::max(nearest, at(0));
      farthest = std::max(farthest, at(levels[body].size() - 1));
      EXPECT_GE(at(0), 12000u) << body << " with " << style;
    }
    EXPECT_LE(farthest, 1500u) << body;
    EXPECT_GE(nearest, 12000u) << body;
  }
}

// The head's parts: at least twelve head shapes among its poses (besides
// the expressions), eight hair styles, six skin tones with their faces,
// the eyes, the beards and the normal maps of the skin and the kit; the
// team database uses them all.
TEST(ContentPlayers, HeadShapesHairStylesSkinTonesAndTheirUse) {
  Ogre::MeshPtr head = load_mesh("player_head.mesh", "player");
  std::set<std::string> shapes;
  for (const Ogre::Pose* pose : head->getPoseList())
    if (pose->getName().rfind("shape_", 0) == 0) shapes.insert(pose->getName());
  Ogre::MeshManager::getSingleton().remove(head);
  EXPECT_GE(shapes.size(), 12u);
  for (const char* style : HAIR_STYLES)
    EXPECT_TRUE(exists_in(std::string(style) + ".mesh", "player")) << style;
  for (int k = 0; k < 6; ++k) {
    EXPECT_TRUE(reachable("face_" + std::to_string(k) + ".png", "player")) << k;
    EXPECT_TRUE(reachable("skin_" + std::to_string(k) + ".png", "player")) << k;
  }
  for (const char* texture : {"eyes.png", "beard.png", "normal_face.png", "normal_hair.png",
                              "normal_skin.png", "normal_trikot.png"})
    EXPECT_TRUE(reachable(texture, "player")) << texture;

  proto::Database db;
  {
    std::ifstream in(vtest::stage_dir() / "data/teams.db", std::ios::binary);
    ASSERT_TRUE(db.ParseFromIstream(&in));
  }
  std::set<std::string> used_shapes, styles, skins;
  for (const auto& team : db.teams())
    for (const auto& player : team.players()) {
      const auto& look = player.visual_definition();
      skins.insert(look.face_texture());
      if (!look.hairstyle_mesh().empty()) styles.insert(look.hairstyle_mesh());
      for (const auto& pose : look.blend_poses())
        if (pose.value() >= 1.0f && shapes.count(pose.name())) used_shapes.insert(pose.name());
    }
  EXPECT_EQ(used_shapes, shapes);
  EXPECT_EQ(styles.size(), std::size(HAIR_STYLES));
  EXPECT_EQ(skins.size(), 6u);
}

// Up close a head reads as a person's: the chin stands a short neck above
// the neck's bone (where the collar is), not on a long column, and every
// hair style keeps to a hair line above the brows instead of hanging over
// the face like a bowl. Measured against the head's own height and width.
TEST(ContentPlayers, HeadSitsOnAShortNeckAndHairKeepsAboveTheFace) {
  const auto extent = [](const tGeometry& g) {
    Vector3 hi(-1e9f), lo(1e9f);
    for (const Vector3& p : g.positions) {
      hi.makeCeil(p);
      lo.makeFloor(p);
    }
    return std::pair{lo, hi};
  };
  Ogre::MeshPtr head = load_mesh("player_head.mesh", "player");
  const tGeometry g = geometry(head);
  Ogre::MeshManager::getSingleton().remove(head);
  const auto [lo, hi] = extent(g);
  // The chin: the lowest point of the face's front, near the middle.
  const float nose = hi.z, wide = hi.x - lo.x;
  float chin = hi.y;
  for (const Vector3& p : g.positions)
    if (std::fabs(p.x) < 0.1f * wide && p.z > nose - 0.3f * wide) chin = std::min(chin, p.y);
  const float height = hi.y - chin;
  EXPECT_GT(height, 0.0f);
  EXPECT_LT(chin / height, 0.3f) << "neck from its bone to the chin against the head's height";
  EXPECT_GT(chin, 0.0f) << "the chin stays above the collar";

  for (const char* style : HAIR_STYLES) {
    Ogre::MeshPtr mesh = load_mesh(std::string(style) + ".mesh", "player");
    const tGeometry hair = geometry(mesh);
    Ogre::MeshManager::getSingleton().remove(mesh);
    const auto [hlo, hhi] = extent(hair);
    int over_face = 0;
    for (const Vector3& p : hair.positions)
      if (std::fabs(p.x) < 0.5f * hhi.x && p.z > 0.5f * hhi.z && p.y < 0.35f * hhi.y) ++over_face;
    EXPECT_EQ(over_face, 0) << style << " hangs over the face";
  }
}

// From the front the jaw stands out over the neck, as a person's does, not
// as a head on a post: the head's width at its jaw's angles (2 cm above the
// chin) is at least 1.12 times the neck's 3 cm under the chin (it was 1.03).
TEST(ContentPlayers, JawStandsOutOverTheNeck) {
  Ogre::MeshPtr head = load_mesh("player_head.mesh", "player");
  const tGeometry g = geometry(head);
  Ogre::MeshManager::getSingleton().remove(head);
  const float cm = DISPLAY_CM;
  float nose = -1e9f, wide = 0, chin = 1e9f;
  for (const Vector3& p : g.positions) {
    nose = std::max(nose, p.z);
    wide = std::max(wide, std::fabs(p.x));
  }
  for (const Vector3& p : g.positions)
    if (std::fabs(p.x) < 0.2f * wide && p.z > nose - 0.45f * wide) chin = std::min(chin, p.y);
  // The widest point where an edge of the triangles crosses height y.
  const auto half_width = [&](float y) {
    float w = 0;
    for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3)
      for (std::size_t e = 0; e < 3; ++e) {
        const Vector3 &a = g.positions[g.indices[t + e]],
                      &b = g.positions[g.indices[t + (e + 1) % 3]];
        if ((a.y - y) * (b.y - y) > 0 || a.y == b.y) continue;
        w = std::max(w, std::fabs(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y)));
      }
    return w;
  };
  const float jaw = half_width(chin + 2 * cm), neck = half_width(chin - 3 * cm);
  ASSERT_GT(neck, 0.0f);
  std::cout << "the jaw " << 2 * jaw / cm << " cm wide, the neck under it " << 2 * neck / cm
            << " cm\n";
  EXPECT_GE(jaw / neck, 1.12f);
}

// The head's surface seen straight from the front: the farthest-forward
// point of its triangles over a grid of cells `cell` wide around a centre
// (x, y), `half` cells each way; -1e9 where no triangle covers a cell.
std::vector<float> front_depth(const tGeometry& g, float cx, float cy, float cell, int half) {
  const int n = 2 * half + 1;
  std::vector<float> depth(std::size_t(n * n), -1e9f);
  for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
    const Vector3 &a = g.positions[g.indices[t]], &b = g.positions[g.indices[t + 1]],
                  &c = g.positions[g.indices[t + 2]];
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::fabs(area) < 1e-12f) continue;
    const auto cell_of = [&](float v, float centre) { return (v - centre) / cell + float(half); };
    const int x0 = std::max(0, int(std::floor(cell_of(std::min({a.x, b.x, c.x}), cx))));
    const int x1 = std::min(n - 1, int(std::ceil(cell_of(std::max({a.x, b.x, c.x}), cx))));
    const int y0 = std::max(0, int(std::floor(cell_of(std::min({a.y, b.y, c.y}), cy))));
    const int y1 = std::min(n - 1, int(std::ceil(cell_of(std::max({a.y, b.y, c.y}), cy))));
    for (int iy = y0; iy <= y1; ++iy)
      for (int ix = x0; ix <= x1; ++ix) {
        const float px = cx + float(ix - half) * cell, py = cy + float(iy - half) * cell;
        const float wb = ((px - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / area;
        const float wc = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
        if (wb < 0 || wc < 0 || wb + wc > 1) continue;
        float& d = depth[std::size_t(iy * n + ix)];
        d = std::max(d, a.z + (b.z - a.z) * wb + (c.z - a.z) * wc);
      }
  }
  return depth;
}

// The eyes look out between lids, as a person's do, not staring out of
// round holes: seen from the front, the eyeball shows in an almond at most
// 0.45 as tall as it is wide, and the upper lid lies over the top of the
// iris (its upper fifth hidden) while the pupil shows (the whole iris
// showed, white all round it, in an opening 0.6 as tall as wide).
TEST(ContentPlayers, EyesLookOutBetweenLids) {
  Ogre::MeshPtr head = load_mesh("player_head.mesh", "player");
  Ogre::MeshPtr eye = load_mesh("player_eye.mesh", "player");
  const tGeometry g = geometry(head);
  const float r = eye->getBounds().getHalfSize().y;
  const Vector3 at = head->getSkeleton()->getBone("eye_left")->getInitialPosition();
  Ogre::MeshManager::getSingleton().remove(head);
  Ogre::MeshManager::getSingleton().remove(eye);
  ASSERT_GT(r, 0.0f);
  // Cells of a tenth of the eye's radius over twice its size.
  const int half = 20;
  const float cell = r / 10;
  const std::vector<float> skin = front_depth(g, at.x, at.y, cell, half);
  const auto shows = [&](float dx, float dy) {  // the eyeball in front of the skin there
    const float rr = dx * dx + dy * dy;
    if (rr >= r * r) return false;
    const int ix = half + int(std::lround(dx / cell)), iy = half + int(std::lround(dy / cell));
    return at.z + std::sqrt(r * r - rr) > skin[std::size_t(iy * (2 * half + 1) + ix)];
  };
  float top = -r, bottom = r, left = r, right = -r;
  for (int iy = -half; iy <= half; ++iy)
    for (int ix = -half; ix <= half; ++ix)
      if (shows(float(ix) * cell, float(iy) * cell)) {
        top = std::max(top, float(iy) * cell);
        bottom = std::min(bottom, float(iy) * cell);
        left = std::min(left, float(ix) * cell);
        right = std::max(right, float(ix) * cell);
      }
  ASSERT_GT(right, left) << "the eyeball shows";
  const float tall = (top - bottom) / (right - left);
  // The iris: 0.45 of the eyeball's radius across its front (eyes.png).
  const float iris = 0.45f * r;
  int iris_cells = 0, iris_top_shown = 0;
  for (int iy = -half; iy <= half; ++iy)
    for (int ix = -half; ix <= half; ++ix) {
      const float dx = float(ix) * cell, dy = float(iy) * cell;
      if (dx * dx + dy * dy > iris * iris || dy < 0.6f * iris) continue;
      ++iris_cells;
      iris_top_shown += shows(dx, dy) ? 1 : 0;
    }
  std::cout << "the eye's opening " << tall << " as tall as wide, the iris's top fifth "
            << float(iris_top_shown) / float(std::max(1, iris_cells)) << " shown\n";
  EXPECT_TRUE(shows(0, 0)) << "the pupil shows";
  EXPECT_LE(tall, 0.45f);
  EXPECT_GE(tall, 0.25f);
  ASSERT_GT(iris_cells, 0);
  EXPECT_LE(float(iris_top_shown) / float(iris_cells), 0.25f)
      << "the upper lid covers the iris's top";
}

// The nose in profile, as a person's: its root sits back between the eyes
// (the profile dips at least 2 mm behind the line from the brow to the
// tip there) and its tip is a soft ball, not a wedge's edge (the profile
// 5 mm above the tip stands no more than 3 mm behind it; it stood 5.3 mm
// behind, a wedge).
TEST(ContentPlayers, NoseRootSitsBackAndItsTipIsRound) {
  Ogre::MeshPtr head = load_mesh("player_head.mesh", "player");
  const tGeometry g = geometry(head);
  const Vector3 eye = head->getSkeleton()->getBone("eye_left")->getInitialPosition();
  Ogre::MeshManager::getSingleton().remove(head);
  const float cm = DISPLAY_CM, cell = 0.05f * cm;
  const int half = 160;  // 8 cm each way of the eyes' height
  const std::vector<float> depth = front_depth(g, 0, eye.y, cell, half);
  const auto z_at = [&](float dy) {  // the profile down the middle
    const int iy = half + int(std::lround(dy / cell));
    return depth[std::size_t(iy * (2 * half + 1) + half)];
  };
  // The tip: the farthest forward below the eyes; the brow: above them.
  float tip = -8 * cm, brow = 0;
  for (float dy = -8 * cm; dy < 0; dy += cell)
    if (z_at(dy) > z_at(tip)) tip = dy;
  for (float dy = 0; dy < 5 * cm; dy += cell)
    if (z_at(dy) > z_at(brow)) brow = dy;
  float dip = 0;
  for (float dy = tip; dy < brow; dy += cell) {
    const float line = z_at(tip) + (z_at(brow) - z_at(tip)) * (dy - tip) / (brow - tip);
    dip = std::max(dip, line - z_at(dy));
  }
  const float above = z_at(tip) - z_at(tip + 0.5f * cm);
  std::cout << "the nose's root " << dip / cm * 10 << " mm behind the brow-to-tip line, 5 mm "
            << "above the tip " << above / cm * 10 << " mm behind it\n";
  EXPECT_GE(dip, 0.2f * cm);
  EXPECT_LE(above, 0.3f * cm);
}

// Curly hair reads as a head of curls, not as short hair: over the crown
// the curls stand at least 1.5 cm further out than the short cut (they
// stood 6 mm out), and they are lumpy (a point stands at least 1 mm, on
// average, off the mean of the points it shares an edge with; the smooth
// short cut stays under 0.5 mm).
TEST(ContentPlayers, CurlyHairHasVolumeAndCurls) {
  const float mm = 0.001f / 0.85f;
  struct tShell {
    float crown = 0, relief = 0;
  };
  const auto measure = [&](const char* style) {
    Ogre::MeshPtr mesh = load_mesh(std::string(style) + ".mesh", "player");
    const tGeometry g = geometry(mesh);
    Ogre::MeshManager::getSingleton().remove(mesh);
    float top = 0;
    for (const Vector3& p : g.positions) top = std::max(top, p.y);
    std::vector<std::set<std::uint32_t>> next(g.positions.size());
    for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3)
      for (std::size_t k = 0; k < 3; ++k) {
        next[g.indices[t + k]].insert(g.indices[t + (k + 1) % 3]);
        next[g.indices[t + (k + 1) % 3]].insert(g.indices[t + k]);
      }
    tShell s;
    int n = 0;
    for (std::size_t v = 0; v < g.positions.size(); ++v) {
      if (g.positions[v].y < 0.4f * top || next[v].empty()) continue;
      float around = 0;
      for (std::uint32_t w : next[v]) around += g.positions[w].length();
      s.crown += g.positions[v].length();
      s.relief += std::fabs(g.positions[v].length() - around / float(next[v].size()));
      ++n;
    }
    s.crown /= float(n) * mm;
    s.relief /= float(n) * mm;
    return s;
  };
  const tShell curly = measure("hair_curly"), cut = measure("hair_short");
  std::cout << "curly hair: the crown " << curly.crown - cut.crown
            << " mm out from the short cut's, points " << curly.relief
            << " mm off their neighbours (the short cut " << cut.relief << ")\n";
  EXPECT_GE(curly.crown - cut.crown, 15.0f);
  EXPECT_GE(curly.relief, 1.0f);
  EXPECT_LT(cut.relief, 0.5f);
}

TEST(ContentBudgets, StagedMediaUnder120MB) {
  std::uintmax_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(stage_media()))
    if (e.is_regular_file()) bytes += e.file_size();
  EXPECT_LT(bytes, 120u * 1024 * 1024);
}

}  // namespace
