/*
 * Advances one or two motion modules per update and hands out their blended pose on demand. An
 * update moves the fade on, lets a pending request or the return to the mover switch modules,
 * advances the modules in use, takes the current root through apply_pose and moves the foot hold
 * on. Bones come later: get_pose and get_bones go through sample, which fills whatever the
 * sampled_ mask lacks in pose_. Code that changes the motion must therefore clear that mask, as
 * apply_pose does, or readers keep stale bones.
 */
#include "movement/MotionController.h"

#include "movement/StreamFields.h"

#include <algorithm>
#include <cmath>

namespace ov {
namespace movement {

namespace {

// Stream codes of the modules.
enum eModuleCode : std::int32_t { MC_NONE = 0, MC_MOVER = 1, MC_FIRST_SPECIAL = 2 };

}  // namespace

MotionController::MotionController(const tLocomotionConfiguration& configuration,
                                   qapf::RandomNumberGenerator& random)
    : configuration_(configuration) {
  mover_ = std::make_unique<PhysicalMover>(configuration, random);
  for (auto& special : specials_) special = std::make_unique<SpecialAnimationController>();
  // Runs on the mover alone, so root_velocity_ does not see this random lead.
  mover_->update(static_cast<float>(random.draw()) /
                 static_cast<float>(qapf::RandomNumberGenerator::max_draw));
  current_ = mover_.get();
  // A zero step takes the mover's root into root_ and leaves root_velocity_ at zero. current_ must
  // be set by now, as update_modules dereferences it.
  update(0.0f);
}

MotionController::~MotionController() = default;

SpecialAnimationController* MotionController::free_special() {
  for (auto& special : specials_)
    if (special.get() != current_ && special.get() != previous_) return special.get();
  return nullptr;  // not reached: previous is released before a special is taken
}

// The mover is only let go of, not cleared. Whatever else previous_ holds comes from specials_,
// which makes the cast valid.
void MotionController::release_previous() {
  if (previous_ && previous_ != mover_.get())
    static_cast<SpecialAnimationController*>(previous_)->clear();
  previous_ = nullptr;
}

// The fade length comes from the module being left: 0.2 s gives a blend_speed_ of 5 per second, so
// steps of 0.02 s raise the weight by 0.1 each. Call release_previous first, because previous_ is
// overwritten here and a special animation still fading out would miss its clear.
void MotionController::switch_to(MotionControllerModule* module) {
  previous_ = current_;
  current_ = module;
  const float t = previous_->get_blend_time();
  if (t > 0.0f) {
    blend_speed_ = 1.0f / t;
    blend_weight_ = 0.0f;
  } else {
    blend_speed_ = 1.0f;
    blend_weight_ = 1.0f;
  }
}

void MotionController::update(float dt) {
  const Ogre::Vector3 from = root_.position;
  // root_velocity_ still holds the previous update's value in here, and take_over relies on that
  // to carry on the clip's pace.
  update_modules(dt);
  if (dt > 0.0f) {
    const Ogre::Vector2 velocity((root_.position.x - from.x) / dt,
                                 (root_.position.z - from.z) / dt);
    if (is_finite(velocity)) root_velocity_ = velocity;
  }
}

void MotionController::update_modules(float dt) {
  // The weight moves before a switch is considered, so the update that starts a fade still shows
  // weight 0, the old module alone.
  blend_weight_ = std::min(blend_weight_ + dt * blend_speed_, 1.0f);
  if (current_->is_interruptible()) {
    // A pending request wins over the return to the mover, so one special animation can follow
    // another directly.
    if (request_) {
      release_previous();
      SpecialAnimationController* special = free_special();
      // Filled in only now, as the body may have moved since the request was made.
      request_->start = root_;
      special->set_parameters(&*request_);
      // A clip read from a stream is owned by the controller until this point. The move passes the
      // pointer on without relocating the clip, so its address stays the same.
      if (request_resource_) special->adopt_resource(std::move(request_resource_));
      request_.reset();
      switch_to(special);
    } else if (current_ != mover_.get()) {
      // Refreshes root_ from the ending clip while that is still current_, for the take_over
      // below.
      apply_pose();
      release_previous();
      switch_to(mover_.get());
      // The body faces where the clip left it and runs on as the clip
      // carried it; the look direction given later turns it from there,
      // and the move vector changes its pace within the body's limits.
      mover_->take_over(root_, root_velocity_);
    }
  }
  current_->update(dt);
  // Both modules run while they fade. Outside a fade the previous one gets no update here, so the
  // mover rests for the remainder of a special animation.
  if (blend_weight_ < 1.0f && previous_) {
    previous_->update(dt);
    apply_pose();
    update_feet(dt);
    return;
  }
  // The fade is over, so a special animation goes back to the pool. The mover may stay in
  // previous_, which has no effect at full weight.
  if (previous_ && previous_ != mover_.get()) release_previous();
  apply_pose();
  update_feet(dt);
}

bool MotionController::hold_feet(const qomgal::tBoneTable& table) {
  const bool held = feet_.attach(table);
  // Bones handed out earlier lack the hold, so the mask is cleared and the change counted to have
  // them sampled again.
  sampled_ = 0;
  feet_.discard_legs();
  ++pose_revision_;
  return held;
}

void MotionController::update_feet(float dt) {
  if (!feet_.is_attached()) return;
  // Held whatever the body plays: its locomotion clips alone (a still body
  // on settled clips keeps its correction without sampling), a special
  // clip, or a fade between them.
  const bool locomotion =
      current_ == mover_.get() && (previous_ == nullptr || blend_weight_ >= 1.0f);
  const PhysicalMover* mover = locomotion ? mover_.get() : nullptr;
  // The hold works from the modules' own leg poses, so they are sampled without feet_.apply, and
  // only those not yet in pose_.
  if (feet_.needs_legs(mover, root_)) {
    // After apply_pose no leg is sampled yet: the legs as they are.
    const std::uint64_t legs = feet_.get_legs_mask();
    if ((sampled_ & legs) == 0) {
      sample_modules(feet_.get_legs());
    } else {
      tBoneSelection missing;
      for (std::uint8_t k : feet_.get_legs())
        if (!is_sampled(k)) missing.elements[missing.count++] = k;
      sample_modules(missing);
    }
    sampled_ |= legs;
  }
  // sample_modules may not have run, so the root is put into pose_ here too.
  pose_.root_position = root_.position;
  pose_.root_orientation = root_.orientation;
  feet_.update(mover, pose_, body_scale_, dt);
}

void MotionController::request_special_animation(const tSpecialAnimationRequest& request) {
  tSpecialAnimationRequest copy = request;
  // The target is checked only if there is one. The start needs no check, since update_modules
  // overwrites it.
  if (copy.has_target && (!is_finite(copy.target.position) || !is_finite(copy.target.orientation) ||
                          !std::isfinite(copy.slide_time))) {
    nan_.report("special animation target");
    copy.has_target = false;
    copy.target = qomgal::tTransform();
  }
  if (!std::isfinite(copy.blend_time)) {
    nan_.report("special animation blend time");
    // An infinite time would give switch_to a blend_speed_ of 0 and a fade that does not end.
    copy.blend_time = 0.2f;
  }
  // A clip read from a stream belonged to the request being replaced, so it goes with it.
  request_resource_.reset();
  request_ = copy;
}

void MotionController::set_locomotion_request(int set) {
  if (mover_locked_) return;
  if (set == LS_DRIBBLING) {
    mover_->set_requested_set(LS_DRIBBLING);
    if (mover_->get_velocity().squaredLength() < PhysicalMover::MIN_SPEED_SQUARED)
      mover_->set_locomotion_set(LS_DRIBBLING);
    return;
  }
  mover_->set_requested_set(set);
}

void MotionController::apply_pose() {
  root_ = current_->get_root_transform();
  sampled_ = 0;
  feet_.discard_legs();
  ++pose_revision_;
}

void MotionController::set_transform(const qomgal::tTransform& transform) {
  current_->set_transform(transform);
  apply_pose();
}

void MotionController::sample(const tBoneSelection& bones) {
  // The hold's last solve, written before any bone is read.
  feet_.write_legs(pose_);
  tBoneSelection missing;
  std::uint64_t asked = 0;
  for (std::uint8_t k : bones)
    if (!is_sampled(k)) {
      missing.elements[missing.count++] = k;
      asked |= std::uint64_t{1} << k;
    }
  if (missing.count == 0) return;
  bool legs = false;
  if (feet_.is_attached()) {
    // Asking for one element that the hold moves brings in the remaining leg elements, because
    // feet_.apply works on the legs in pose_. Other elements skip this work.
    legs = (asked & FootHold::moved_elements()) != 0;
    if (legs)
      for (std::uint8_t k : feet_.get_legs())
        if (!is_sampled(k)) missing.add(k);
  }
  sample_modules(missing);
  for (std::uint8_t k : missing) sampled_ |= std::uint64_t{1} << k;
  if (legs) feet_.apply(pose_);
}

void MotionController::sample_modules(const tBoneSelection& missing) {
  pose_.root_position = root_.position;
  pose_.root_orientation = root_.orientation;
  if (missing.count == 0) return;
  if (blend_weight_ < 1.0f && previous_) {
    // Each module writes at full weight into its own scratch pose, and blend_weight_ is the
    // current module's share: 0.25 leaves three quarters to the previous one. The root is not
    // blended; it stays the current module's.
    previous_->get_bones(from_, missing, 1.0f);
    current_->get_bones(to_, missing, 1.0f);
    interpolate_bones(pose_, from_, to_, blend_weight_, missing);
  } else {
    current_->get_bones(pose_, missing, 1.0f);
  }
}

const qomgal::tPose& MotionController::get_pose() {
  sample(tBoneSelection::all());
  // Written again because sample returns before touching the root when no element is missing.
  pose_.root_position = root_.position;
  pose_.root_orientation = root_.orientation;
  pose_.weight = 0.0f;
  return pose_;
}

void MotionController::get_bones(qomgal::tPose& pose, const tBoneSelection& bones) {
  sample(bones);
  for (std::uint8_t k : bones) {
    pose.bone_orientations[k] = pose_.bone_orientations[k];
    pose.bone_positions[k] = pose_.bone_positions[k];
  }
  pose.root_position = root_.position;
  pose.root_orientation = root_.orientation;
}

// Pointers become small numbers for the stream: 0 for none, 1 for the mover, 2 and 3 for the
// special modules. For specials_[1] the sum is 2 + 1 = 3, and module_of(3) leads back to index 1.
std::int32_t MotionController::module_code(const MotionControllerModule* module) const {
  if (!module) return MC_NONE;
  if (module == mover_.get()) return MC_MOVER;
  for (std::size_t i = 0; i < specials_.size(); ++i)
    if (module == specials_[i].get()) return MC_FIRST_SPECIAL + static_cast<std::int32_t>(i);
  return MC_NONE;
}

MotionControllerModule* MotionController::module_of(std::int32_t code) {
  if (code == MC_MOVER) return mover_.get();
  if (code < MC_FIRST_SPECIAL ||
      code >= MC_FIRST_SPECIAL + static_cast<std::int32_t>(specials_.size()))
    return nullptr;
  return specials_[static_cast<std::size_t>(code - MC_FIRST_SPECIAL)].get();
}

// read_state must take the fields in exactly this order. The bool flags tell it whether a request
// and its clip follow.
void MotionController::write_state(qapf::tArchive& a) const {
  mover_->write_state(a);
  for (const auto& special : specials_) special->write_state(a);
  a.write<std::int32_t>(module_code(current_));
  a.write<std::int32_t>(module_code(previous_));
  a.write<float>(blend_weight_);
  a.write<float>(blend_speed_);
  a.write<bool>(mover_locked_);
  write_transform(a, root_);
  write_vector2(a, root_velocity_);
  a.write<float>(body_scale_);
  feet_.write_state(a);
  a.write<bool>(request_.has_value());
  if (!request_) return;
  a.write<bool>(request_->resource != nullptr);
  if (request_->resource) request_->resource->write(a);
  write_transform(a, request_->start);
  write_transform(a, request_->target);
  a.write<float>(request_->slide_time);
  a.write<float>(request_->blend_time);
  a.write<bool>(request_->has_target);
}

// The controller's own fields are read into locals and checked before they are assigned, so a
// throw leaves them as they were.
void MotionController::read_state(qapf::tArchive& a, const qomgal::tPlaybackReadContext* context) {
  mover_->read_state(a);
  for (auto& special : specials_) special->read_state(a, context);
  const std::int32_t current = a.read<std::int32_t>();
  const std::int32_t previous = a.read<std::int32_t>();
  const float weight = a.read<float>();
  const float speed = a.read<float>();
  const bool locked = a.read<bool>();
  const qomgal::tTransform root = read_transform(a);
  const Ogre::Vector2 root_velocity = read_vector2(a);
  const float body_scale = a.read<float>();
  feet_.read_state(a);
  std::optional<tSpecialAnimationRequest> request;
  std::unique_ptr<qomgal::AnimationPlaybackResource> resource;
  if (a.read<bool>()) {
    request.emplace();
    if (a.read<bool>()) {
      if (!context)
        throw qapf::ArchiveException(
            "motion controller: a pending clip can only be read back with the clips at hand");
      resource = std::make_unique<qomgal::AnimationPlaybackResource>(a, *context);
      request->resource = resource.get();
    }
    request->start = read_transform(a);
    request->target = read_transform(a);
    request->slide_time = a.read<float>();
    request->blend_time = a.read<float>();
    request->has_target = a.read<bool>();
  }
  MotionControllerModule* current_module = module_of(current);
  MotionControllerModule* previous_module = previous == MC_NONE ? nullptr : module_of(previous);
  // An unknown code is refused, while an empty previous module is allowed. The same module in both
  // places is refused too, as a fade would update it twice per step.
  if (!current_module || (previous != MC_NONE && !previous_module) ||
      current_module == previous_module || !std::isfinite(weight) || !std::isfinite(speed) ||
      !is_finite(root.position) || !is_finite(root.orientation) || !is_finite(root_velocity) ||
      !std::isfinite(body_scale))
    throw qapf::ArchiveException("motion controller: the stream's modules are damaged");
  current_ = current_module;
  previous_ = previous_module;
  blend_weight_ = weight;
  blend_speed_ = speed;
  mover_locked_ = locked;
  root_ = root;
  root_velocity_ = root_velocity;
  body_scale_ = body_scale;
  request_ = request;
  // request_ only points at this clip, so the two assignments belong together.
  request_resource_ = std::move(resource);
  sampled_ = 0;
  ++pose_revision_;
}

}  // namespace movement
}  // namespace ov
