/*
 * Shows advertisements on stadium sub-meshes by scrolling the texture of a cloned material. The
 * constructor finds the boards by sub-mesh name and links types, combinations and sequences by
 * pointers into its own maps, which hold because map entries do not move and nothing is added
 * later. After start_sequence, update counts a timer down and moves through the sequence; show
 * turns a combination into a target offset per board, and animate eases the texture towards it.
 * The stadium entity must outlive this object, since the destructor writes to its sub-entities.
 */
#include "rendering/AdvertisingBoards.h"

#include "rendering/AdvertisingData.h"
#include "rendering/Ogre3DBaseView.h"

#include <qapf/LogStream.h>

#include "rendering/RenderingPch.h"

#include <algorithm>

namespace ov {

float smooth_falloff(float a, float b) {
  if (a < 0.0f || b <= 0.0f) return 1.0f;
  if (b > a || a == 0.0f) return 0.0f;
  const float c = b / a;
  return 2.0f * c * c * c - 3.0f * c * c + 1.0f;
}

AdvertisingBoards::AdvertisingBoards(Ogre::Entity* stadium, const std::string& folder) {
  const tAdvertisingData data = read_advertising_data(folder);
  mesh_map_ = data.mesh_map;

  // A width of 1/3 puts slide 2 at offset 2/3. Boards keep pointers to these two entries, so they
  // must stay in place as long as the boards live.
  kinds_[0] = {1.0f / 3.0f, 0, "big_board_"};
  kinds_[1] = {0.25f, 1, "small_board_"};

  const Ogre::MeshPtr& mesh = stadium->getMesh();
  const Ogre::Mesh::SubMeshNameMap& names = mesh->getSubMeshNameMap();
  for (unsigned i = 0; i < stadium->getNumSubEntities(); ++i) {
    // The map leads from name to index, so it is searched backwards. A sub-mesh without a name
    // leaves this empty, matches no prefix and becomes no board.
    std::string sub_name;
    for (const auto& [name, index] : names)
      if (index == i) sub_name = name;
    for (const AdvertisingBoardKind& kind : kinds_) {
      if (sub_name.find(kind.prefix) == std::string::npos) continue;
      auto board = std::make_unique<AdvertisingBoard>();
      board->sub_entity = stadium->getSubEntity(i);
      auto mapped = mesh_map_.find(sub_name);
      board->name = mapped == mesh_map_.end() ? std::string() : mapped->second;
      board->kind = &kind;
      board->previous_material = board->sub_entity->getMaterialName();
      // Boards without a name, and a sub-mesh that is a board of both kinds,
      // still get clones of their own.
      board->material = board->sub_entity->getMaterial()->clone(
          make_unique_name("banner-material-auto-" + board->name + "/"));
      board->sub_entity->setMaterial(board->material);
      // Every board draws its own delay once, so boards that change together do not start gliding
      // at the same moment.
      board->phase = Ogre::Math::UnitRandom();
      boards_.push_back(std::move(board));
    }
  }
  // Made after the board list is complete; the scrolls point at the boards on the heap, not into
  // the vector.
  scrolls_.resize(boards_.size());
  for (std::size_t i = 0; i < boards_.size(); ++i) scrolls_[i].board = boards_[i].get();

  for (const auto& [name, slides] : data.types) types_[name] = {name, slides};
  for (const auto& [name, boards] : data.combinations) {
    AdvertisingCombination& combination = combinations_[name];
    combination.name = name;
    for (const auto& [board, type] : boards) {
      const bool known_board = std::any_of(boards_.begin(), boards_.end(),
                                           [&](const auto& b) { return b->name == board; });
      auto t = types_.find(type);
      // An empty board name is refused because show looks boards up by name, and such an entry
      // would reach all boards the mesh map lacks.
      if (!known_board || board.empty() || t == types_.end()) continue;
      combination.types[board] = &t->second;
    }
  }
  for (const auto& [name, combinations] : data.sequences) {
    AdvertisingSequence sequence;
    sequence.name = name;
    for (const std::string& c : combinations) {
      auto found = combinations_.find(c);
      if (found != combinations_.end()) sequence.combinations.push_back(&found->second);
    }
    // Sequences left without a known combination are dropped: start_sequence takes the first entry
    // and update divides by the count.
    if (!sequence.combinations.empty()) sequences_[name] = std::move(sequence);
  }
}

AdvertisingBoards::~AdvertisingBoards() {
  for (const auto& board : boards_) {
    board->sub_entity->setMaterialName(board->previous_material);
    // Name and group are copied before the pointer is released, as the manager needs them to
    // remove the clone. The sub-entity has its former material back by then.
    const std::string name = board->material->getName();
    const std::string group = board->material->getGroup();
    board->material.reset();
    Ogre::MaterialManager::getSingleton().remove(name, group);
  }
}

void AdvertisingBoards::start_sequence(const std::string& name) {
  auto s = sequences_.find(name);
  if (s == sequences_.end() || &s->second == running_) return;
  running_ = &s->second;
  index_ = 0;
  timer_ = FIRST_COMBINATION_SECONDS;
  show(*running_->combinations.front());
}

// Boards the combination does not mention keep their slide. A type without an entry for the
// board's kind falls back to slide 0, and of several entries for one kind the first counts.
void AdvertisingBoards::show(const AdvertisingCombination& combination) {
  for (tBoardScroll& scroll : scrolls_) {
    auto t = combination.types.find(scroll.board->name);
    if (t == combination.types.end()) continue;
    int slide = 0;
    for (const auto& [kind, index] : t->second->slides)
      if (kind == scroll.board->kind->id) {
        slide = index;
        break;
      }
    // A new glide starts from the present offset, so a board still under way does not jump.
    scroll.start_scroll = scroll.scroll;
    scroll.current_slide = scroll.target_slide;
    scroll.target_slide = slide;
    // Time starts below zero: with a phase of 0.4 the board rests for 0.4 seconds and then glides
    // for one second.
    scroll.time = -scroll.board->phase;
    scroll.target_scroll = static_cast<float>(slide) * scroll.board->kind->slide_width;
  }
}

void AdvertisingBoards::animate(tBoardScroll& scroll, float dt) {
  if (scroll.target_slide != scroll.current_slide) {
    scroll.time += dt;
    // Past one second the offset is set to the exact target, and equal slides end the glide.
    if (scroll.time > 1.0f) {
      scroll.current_slide = scroll.target_slide;
      scroll.scroll = scroll.target_scroll;
    } else {
      // The weight grows from 0 to 1. During the delay the minimum holds the argument at 1, which
      // gives 0; at time 0.75 it is 0.25, which gives 0.84375, so a big board going from slide 0
      // to 1 stands at about 0.281.
      const float w = smooth_falloff(1.0f, std::min(1.0f - scroll.time, 1.0f));
      scroll.scroll = scroll.start_scroll + w * (scroll.target_scroll - scroll.start_scroll);
    }
  }
  Ogre::Technique* technique = scroll.board->material->getTechnique(0);
  if (technique && technique->getNumPasses() > 0 &&
      technique->getPass(0)->getNumTextureUnitStates() > 0)
    technique->getPass(0)->getTextureUnitState(0)->setTextureScroll(scroll.scroll, 0.0f);
}

void AdvertisingBoards::update(float dt) {
  if (running_) {
    timer_ -= dt;
    if (timer_ <= 0.0f) {
      // Wraps to the first combination after the last. The timer then starts from the full time,
      // without carrying over what the tick overshot.
      index_ = (index_ + 1) % static_cast<int>(running_->combinations.size());
      show(*running_->combinations[static_cast<std::size_t>(index_)]);
      timer_ = COMBINATION_SECONDS;
    }
  }
  for (tBoardScroll& scroll : scrolls_) animate(scroll, dt);
}

}  // namespace ov
