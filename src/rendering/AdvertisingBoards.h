#pragma once
// The boards around the court: sub-meshes of the stadium whose texture holds
// several advertisements side by side. A board shows one slide by scrolling
// its texture and glides to the next with an eased motion after a short
// random delay. Four files of data/adv/ say which slide each board shows:
// types (slide per board kind), combinations (type per board), the mesh map
// (sub-mesh per board) and sequences (combinations in turn).

#include <OgreMaterial.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Entity;
class SubEntity;
}  // namespace Ogre

namespace ov {

// 1 when a < 0 or b <= 0; 0 when b > a or a = 0; else 2c^3 - 3c^2 + 1 with
// c = b / a.
float smooth_falloff(float a, float b);

struct AdvertisingBoardKind {
  float slide_width = 0.0f;  // texture offset from one slide to the next
  int id = 0;
  std::string prefix;  // of the sub-mesh names
};

struct AdvertisingBoard {
  Ogre::SubEntity* sub_entity = nullptr;
  Ogre::MaterialPtr material;  // the board's own clone
  std::string previous_material;
  std::string name;  // from the mesh map; empty when the map lacks it
  const AdvertisingBoardKind* kind = nullptr;
  float phase = 0.0f;  // seconds of delay, 0..1
};

struct AdvertisingType {
  std::string name;
  std::vector<std::pair<int, int>> slides;  // (kind id, slide index)
};

struct AdvertisingCombination {
  std::string name;
  std::map<std::string, const AdvertisingType*> types;  // by board name
};

struct AdvertisingSequence {
  std::string name;
  std::vector<const AdvertisingCombination*> combinations;  // at least one
};

struct tBoardScroll {
  AdvertisingBoard* board = nullptr;
  int target_slide = 0;
  int current_slide = 0;
  float start_scroll = 0.0f;
  float scroll = 0.0f;
  float target_scroll = 0.0f;
  float time = 0.0f;
};

class AdvertisingBoards {
 public:
  static constexpr float FIRST_COMBINATION_SECONDS = 3.0f;
  static constexpr float COMBINATION_SECONDS = 5.0f;

  // Reads the four files under `folder` (normally "data/adv/") and finds the
  // boards among the entity's sub-entities; each gets its own material.
  explicit AdvertisingBoards(Ogre::Entity* stadium, const std::string& folder = "data/adv/");
  // Every board gets its material back; the clones go.
  ~AdvertisingBoards();
  AdvertisingBoards(const AdvertisingBoards&) = delete;
  AdvertisingBoards& operator=(const AdvertisingBoards&) = delete;

  // An unknown name, or the running sequence, changes nothing.
  void start_sequence(const std::string& name);
  // Once per match tick.
  void update(float dt);

  const std::vector<std::unique_ptr<AdvertisingBoard>>& get_boards() const { return boards_; }
  const std::vector<tBoardScroll>& get_scrolls() const { return scrolls_; }
  const AdvertisingSequence* get_running_sequence() const { return running_; }
  int get_combination_index() const { return index_; }
  const std::map<std::string, AdvertisingSequence>& get_sequences() const { return sequences_; }

 private:
  void show(const AdvertisingCombination& combination);
  void animate(tBoardScroll& scroll, float dt);

  AdvertisingBoardKind kinds_[2];
  std::map<std::string, std::string> mesh_map_;  // sub-mesh name -> board name
  std::vector<std::unique_ptr<AdvertisingBoard>> boards_;
  std::map<std::string, AdvertisingType> types_;
  std::map<std::string, AdvertisingCombination> combinations_;
  std::map<std::string, AdvertisingSequence> sequences_;
  std::vector<tBoardScroll> scrolls_;
  const AdvertisingSequence* running_ = nullptr;
  int index_ = 0;
  float timer_ = 0.0f;
};

}  // namespace ov
