/*
 * Draws the ball and its shadow and, with debug views on, its trajectory, predicted path, a bar to
 * the origin and a label. post_update moves the current state to previous, reads a new one from
 * the model and records it if a timeline is set. update then picks the state to draw, blended
 * between those two or sampled from the timeline in a replay, and places the nodes from it. Both
 * leave the ball alone while its node is missing, that is before create_resources and after
 * destroy_resources.
 */
#include "rendering/Ogre3DBallView.h"

#include "ball/BallModel.h"
#include "data/PlayerEntry.h"
#include "engine/BasicGame.h"
#include "engine/Field.h"
#include "engine/SoundGroupNotify.h"
#include "match/MatchModel.h"
#include "player/PlayerModel.h"
#include "player/TeamModel.h"
#include "rendering/MVCRendererOgre3D.h"
#include "rendering/Ogre3DRenderer.h"
#include "rendering/OgreText.h"
#include "rendering/SoundView.h"

#include <qapf/Archive.h>

#include "rendering/RenderingPch.h"

#include <cmath>

namespace ov {

namespace {

constexpr float SHADOW_HEIGHT = 0.02f;
// The prefab plane is 200 units across: a shadow a little wider than the
// ball (0.19 m), not four times as wide.
constexpr float SHADOW_SCALE = 0.0013f;
constexpr float PREDICTION_SECONDS = 3.0f;
// Steps of 0.05 over 3 seconds give the predicted line about 60 points.
constexpr float PREDICTION_STEP = 0.05f;

// The side is -1 for the left team and 1 for the other. A ball without an owner keeps the side
// passed in, so the value does not jump when a team loses it.
float ownership_side(const BallModel& ball, float previous) {
  const IBallTeam* owner = ball.get_ball_owner();
  if (!owner) return previous;
  return owner->get_side() == FS_LEFT ? -1.0f : 1.0f;
}

}  // namespace

// x = 0 gives a and x = 1 gives b. The turn takes the shorter way round, and the side blends like
// a number: from -1 to 1 at x = 0.25 it is -0.5.
Ogre3DBallView::tViewState Ogre3DBallView::tViewState::interpolate(const tViewState& a,
                                                                   const tViewState& b, float x) {
  tViewState s;
  s.position = a.position * (1.0f - x) + b.position * x;
  s.orientation = Ogre::Quaternion::Slerp(x, a.orientation, b.orientation, true);
  s.ball_ownership_side = (1.0f - x) * a.ball_ownership_side + x * b.ball_ownership_side;
  return s;
}

// The order of these calls is the stored layout, with the orientation's w first; changing it would
// misread data stored before.
void Ogre3DBallView::tViewState::serialize(qapf::tArchive& archive) {
  archive.io(position.x);
  archive.io(position.y);
  archive.io(position.z);
  archive.io(orientation.w);
  archive.io(orientation.x);
  archive.io(orientation.y);
  archive.io(orientation.z);
  archive.io(ball_ownership_side);
}

Ogre3DBallView::Ogre3DBallView(const tOgre3DBaseViewParams& params) : Ogre3DBaseView(params) {
  // A copy, so that only the sound view goes without the input manager.
  tOgre3DBaseViewParams sound = params;
  sound.input_manager = nullptr;
  add_child(qapf::SmartPtr<View>(new SoundView(sound)));
}

Ogre3DBallView::~Ogre3DBallView() = default;

BallModel* Ogre3DBallView::ball() const {
  return dynamic_cast<BallModel*>(get_model());
}

Ogre3DBallView::tViewState Ogre3DBallView::model_state(float side) const {
  tViewState s;
  if (BallModel* b = ball()) {
    s.position = b->get_position();
    s.orientation = b->get_orientation();
    s.ball_ownership_side = ownership_side(*b, side);
  }
  return s;
}

void Ogre3DBallView::create_resources() {
  Ogre3DBaseView::create_resources();
  Ogre::SceneManager* scene = get_scene_manager();
  // Every name is the view's own, so that a second match's ball never meets
  // the first's leftovers.
  ball_entity_ = scene->createEntity(make_unique_name("Ball"), "ball.mesh", "ball");
  ball_node_ = get_node()->createChildSceneNode(make_unique_name("name"));
  ball_node_->attachObject(ball_entity_);
  // Kept because the debug display swaps the entity's material and update has to put this one
  // back.
  ball_material_ = ball_entity_->getSubEntity(0)->getMaterial();

  shadow_entity_ = scene->createEntity(make_unique_name("name"), Ogre::SceneManager::PT_PLANE);
  shadow_node_ = get_node()->createChildSceneNode(make_unique_name("name"));
  // The prefab plane faces +Z; -90 degrees about X lays it flat, facing up.
  shadow_node_->setOrientation(Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_X));
  shadow_node_->setScale(SHADOW_SCALE, SHADOW_SCALE, SHADOW_SCALE);
  shadow_node_->setPosition(0, 0.01f, 0);
  shadow_node_->attachObject(shadow_entity_);
  shadow_entity_->getSubEntity(0)->setMaterialName("Materials/BallShadow");
  shadow_entity_->setCastShadows(false);

  bar_entity_ = scene->createEntity(make_unique_name("name"), Ogre::SceneManager::PT_CUBE);
  bar_node_ = get_debug_node()->createChildSceneNode();
  bar_node_->attachObject(bar_entity_);
  bar_node_->setScale(0.001f, 0.001f, 0.001f);

  prediction_ = scene->createManualObject(make_unique_name("name"));
  prediction_->setDynamic(true);
  scene->getRootSceneNode()->attachObject(prediction_);

  trail_ = scene->createRibbonTrail(make_unique_name("ball-trajectory"));
  trail_->setNumberOfChains(2);
  trail_->setMaxChainElements(1000);
  trail_->setTrailLength(10.0f);
  for (unsigned chain = 0; chain < 2; ++chain) {
    trail_->setInitialWidth(chain, 0.05f);
    trail_->setInitialColour(chain, Ogre::ColourValue::White);
  }
  trail_->setMaterialName("defaultRed");
  scene->getRootSceneNode()->attachObject(trail_);

  Ogre::Camera* camera = get_renderer()->get_renderer()->get_camera();
  label_ = std::make_unique<OgreText>(camera, make_unique_name("name"), ball_entity_, "Ball",
                                      "consolas", Ogre::ColourValue::White, 16.0f);
  label_text_ = "Ball";

  // The states start alike, so the first frame does not slide in from the origin. The side then
  // starts at a neutral 0 in previous and current, even if a team already owns the ball.
  previous_ = current_ = interpolated_ = model_state(0.0f);
  previous_.ball_ownership_side = current_.ball_ownership_side = 0.0f;
  ball_node_->setPosition(current_.position);
  ball_node_->setOrientation(current_.orientation);
  has_holder_ = false;
}

void Ogre3DBallView::destroy_resources() {
  Ogre::SceneManager* scene = get_scene_manager();
  // The label was built on the ball's entity, so it goes first.
  label_.reset();
  ball_material_.reset();
  if (trail_) scene->destroyRibbonTrail(trail_);
  if (prediction_) scene->destroyManualObject(prediction_);
  for (Ogre::Entity* e : {ball_entity_, shadow_entity_, bar_entity_})
    if (e) scene->destroyEntity(e);
  for (Ogre::SceneNode* n : {ball_node_, shadow_node_, bar_node_})
    if (n) scene->destroySceneNode(n);
  trail_ = nullptr;
  prediction_ = nullptr;
  ball_entity_ = shadow_entity_ = bar_entity_ = nullptr;
  ball_node_ = shadow_node_ = bar_node_ = nullptr;
  Ogre3DBaseView::destroy_resources();
}

void Ogre3DBallView::post_update(float dt) {
  Ogre3DBaseView::post_update(dt);
  BallModel* b = ball();
  if (!b || !ball_node_) return;
  // Shifted before the model is read; afterwards both states would be equal and leave nothing to
  // blend.
  previous_ = current_;
  const bool debug = get_renderer()->show_debug_views();
  if (debug) {
    ball_entity_->setMaterialName(b->get_still_timer() > 0.0f ? "defaultGreen" : "defaultBlue");
    trail_->clearChain(0);
    const tBallTrajectory& path = b->get_trajectory();
    for (int i = 0; i < path.size(); ++i)
      trail_->addChainElement(
          0, Ogre::BillboardChain::Element(path[i].position, 0.03f, 0.0f, Ogre::ColourValue::White,
                                           Ogre::Quaternion::IDENTITY));
  }
  current_ = model_state(previous_.ball_ownership_side);
  if (timeline_) timeline_->push(current_);
  trail_->setVisible(debug);
  // The catch is announced through the model to its views; no sound is played here.
  if (b->get_caught_mark()) {
    tSoundGroupNotifyParameter catch_sound;
    catch_sound.position = b->get_position();
    catch_sound.sound_group = SR_BALL_CATCH;
    catch_sound.parameter = 10.0f;
    catch_sound.volume = 1.0f;
    b->notify_views(&catch_sound);
  }
  has_holder_ = b->get_ball_holder() != nullptr;
}

void Ogre3DBallView::update(float alpha) {
  Ogre3DBaseView::update(alpha);
  if (!ball_node_) return;
  // Outside a replay the ball is drawn between the last two states: from x = 2 to x = 4 at alpha
  // 0.25 it stands at 2.5. A replay without a timeline does the same.
  if (get_replay_mode() && timeline_)
    interpolated_ = timeline_->sample(get_replay_time());
  else
    interpolated_ = tViewState::interpolate(previous_, current_, alpha);
  ball_node_->setPosition(interpolated_.position);
  ball_node_->setOrientation(interpolated_.orientation);
  const bool debug = get_renderer()->show_debug_views();
  if (debug) {
    update_debug(static_cast<const tViewState&>(interpolated_));
  } else if (!prediction_->getSections().empty()) {
    prediction_->clear();
  }
  // The ball's own mesh stays the ball's colours without the debug display.
  if (!debug && ball_entity_->getSubEntity(0)->getMaterial() != ball_material_)
    ball_entity_->getSubEntity(0)->setMaterial(ball_material_);
  // Only x and z follow the ball: at (3, 2, -5) its shadow lies at (3, 0.02, -5).
  shadow_node_->setPosition(interpolated_.position.x, SHADOW_HEIGHT, interpolated_.position.z);
  update_label(debug);
}

// The bar starts from the drawn ball, but the predicted line comes from the live model, so in a
// replay the two may lie apart.
void Ogre3DBallView::update_debug(const tViewState& drawn) {
  BallModel* b = ball();
  prediction_->clear();
  if (b) {
    prediction_->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_STRIP);
    for (float t = 0.0f; t < PREDICTION_SECONDS; t += PREDICTION_STEP)
      prediction_->position(b->predict_position(t));
    prediction_->end();
  }
  const Ogre::Vector3 p = drawn.position;
  const float length = p.length();
  bar_node_->setPosition(p);
  if (length > 1e-4f) {
    // Turns the bar's -Z axis to the origin; the length check skips a ball so close that no
    // direction is left.
    bar_node_->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    const Ogre::Vector3 facing = bar_node_->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    bar_node_->setPosition(p + facing * (length * 0.5f));
  }
  // The prefab cube is 100 units long, hence length / 100. A ball at (0, 3, 4) has length 5 and z
  // scale 0.05, and the bar's centre, moved half the length inwards, is (0, 1.5, 2).
  bar_node_->setScale(0.001f, 0.001f, length * 0.01f);
}

void Ogre3DBallView::update_label(bool debug) {
  if (!label_) return;
  if (!debug) {
    label_->enabled = false;
    label_->get_overlay()->hide();
    return;
  }
  BallModel* b = ball();
  std::string text;
  if (b) {
    const auto flag = [&text](bool on, const char* word) {
      text += on ? "+" : "-";
      text += word;
      text += " ";
    };
    const Ogre::Vector2 p2(b->get_position().x, b->get_position().z);
    bool left_area = false;
    bool right_area = false;
    auto* owner_team = dynamic_cast<TeamModel*>(b->get_ball_owner());
    if (auto* game = dynamic_cast<BasicGame*>(get_environment()))
      if (Field* field = game->get_match_model() ? game->get_match_model()->get_field() : nullptr) {
        const auto& zones = field->get_zones();
        // The first two zones count as the left and right goal areas; a zone the field lacks
        // leaves its flag at minus.
        left_area = zones.size() > 0 && zones[0].contains(p2);
        right_area = zones.size() > 1 && zones[1].contains(p2);
      }
    flag(b->get_ball_owner() != nullptr, "OWNER");
    flag(b->get_ball_holder() != nullptr, "HOLDER");
    flag(left_area, "LEFTGOALAREA");
    flag(right_area, "RIGHTGOALAREA");
    text += "\n";
    if (owner_team) text += "OWNER: " + owner_team->get_name() + "\n";
    if (BallCollector* holder = b->get_ball_holder()) {
      text += "HOLDER: #" + std::to_string(holder->get_instance_id());
      if (auto* player = dynamic_cast<PlayerModel*>(holder))
        text += " " + player->get_entry().get_full_name();
      text += "\n";
    }
  }
  // Compared on each debug frame but set only on a change; without a ball model the text becomes
  // empty.
  if (text != label_text_) {
    label_->set_text(text);
    label_text_ = text;
  }
  label_->enabled = true;
  label_->get_overlay()->show();
  label_->update();
}

// The caller owns the result. frames must not be negative, as the cast would turn -1 into a huge
// count.
std::unique_ptr<Ogre3DBaseViewTimeline> Ogre3DBallView::create_timeline(int frames) {
  return std::make_unique<Timeline>(static_cast<unsigned>(frames));
}

// Null or a timeline of another type leaves none set: recording stops and update falls back to
// blending.
void Ogre3DBallView::set_timeline(Ogre3DBaseViewTimeline* timeline) {
  timeline_ = dynamic_cast<Timeline*>(timeline);
}

bool Ogre3DBallView::is_widescreen_aspect(float aspect) {
  // The ov:: prefix reaches the free function; a plain call would find this member and recurse
  // without end.
  return ov::is_widescreen_aspect(aspect);
}

bool Ogre3DBallView::is_widescreen() const {
  const Ogre::Camera* camera = get_renderer()->get_renderer()->get_camera();
  return camera && is_widescreen_aspect(camera->getAspectRatio());
}

}  // namespace ov
