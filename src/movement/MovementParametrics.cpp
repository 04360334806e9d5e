/*
 * Turns the movement-parametrics XML into a filled tMovementParametrics. load_movement_parametrics
 * checks and parses the file and passes its root element to the constructor, which acquires the
 * clip repository, loads the skeleton, looks up the sections and lets a tReader fill a motion
 * space from each. The reader's methods walk the child elements, check attributes, fetch clips by
 * name and hand the values on; they differ in whether a gap skips the element or raises. Clips and
 * root bone are borrowed, so whatever uses them is torn down before the skeleton and the
 * repository are let go.
 */
#include "movement/MovementParametrics.h"

#include "common/Exceptions.h"
#include "movement/MovementEnums.h"
#include "movement/PlayerAnimationRepository.h"
#include "movement/SpeedLimits.h"

#include <qapf/LogStream.h>
#include <qomgal/AnimationTrack.h>

#include <OgreBone.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonManager.h>
#include <OgreStringConverter.h>

#include <tinyxml.h>

#include <filesystem>

namespace ov {
namespace movement {

namespace {

const char* const PLACE = "ov::movement::load_movement_parametrics";

// Reads one "data/movement-parametrics.xml" root element; every fault names
// the file and the element.
class tReader {
 public:
  tReader(const std::string& file, PlayerAnimationRepository& repository, Ogre::Node* root)
      : file_(file), repository_(repository), root_(root) {}

  // Adds the element's name and its row in the XML to the message. Being noreturn, it lets callers
  // use the checked value straight afterwards without a return of their own.
  [[noreturn]] void fail(const TiXmlElement* e, const std::string& what) const {
    raise_invalid_parameters(
        __LINE__, __FILE__,
        file_ + ": <" + e->ValueStr() + "> (line " + std::to_string(e->Row()) + "): " + what,
        PLACE);
  }

  // Returns null only for an absent section that is not required, so the result for a required one
  // can be used unchecked. If a section occurs twice, the first one counts.
  const TiXmlElement* section(const TiXmlElement& root, const char* name, bool required) const {
    const TiXmlElement* e = root.FirstChildElement(name);
    if (!e && required)
      raise_invalid_parameters(
          __LINE__, __FILE__,
          file_ + ": the root element <" + root.ValueStr() + "> has no <" + name + "> section",
          PLACE);
    return e;
  }

  static bool has(const TiXmlElement* e, const char* a) { return e->Attribute(a) != nullptr; }
  // Turns an absent attribute into an empty string, since a std::string must not be built from
  // null. Absent and empty look alike here; has() tells them apart.
  static std::string text(const TiXmlElement* e, const char* a) {
    const char* t = e->Attribute(a);
    return t ? t : "";
  }
  // Text that does not parse as two numbers quietly gives Ogre's default, the zero vector, so a
  // caller that needs the value has to check for the attribute first.
  static Ogre::Vector2 vec2(const TiXmlElement* e, const char* a) {
    return Ogre::StringConverter::parseVector2(text(e, a));
  }
  static Ogre::Vector3 vec3(const TiXmlElement* e, const char* a) {
    return has(e, a) ? Ogre::StringConverter::parseVector3(text(e, a)) : Ogre::Vector3::ZERO;
  }
  // The fallback serves both an absent attribute and one whose text is not a number.
  static float real(const TiXmlElement* e, const char* a, float fallback = 0.0f) {
    return has(e, a) ? Ogre::StringConverter::parseReal(text(e, a), fallback) : fallback;
  }
  // Text that Ogre does not recognise as a boolean reads as false, without a message.
  static bool boolean(const TiXmlElement* e, const char* a) {
    return Ogre::StringConverter::parseBool(text(e, a));
  }

  qomgal::AnimationTrack* track(const std::string& name) { return repository_.get_track(name); }

  void free_kick(const TiXmlElement* s, FreeKickMotionSpace& space) {
    for (const TiXmlElement* e = s->FirstChildElement("sample"); e;
         e = e->NextSiblingElement("sample")) {
      // An incomplete sample is skipped without a message, and so is one whose clip the repository
      // does not return.
      if (!has(e, "track") || !has(e, "state") || !has(e, "lifted")) continue;
      if (qomgal::AnimationTrack* t = track(text(e, "track")))
        space.add_sample(t, root_, text(e, "state"), boolean(e, "lifted"));
    }
  }

  void blocking(const TiXmlElement* s, KeeperBlockSpace& space) {
    for (const TiXmlElement* e = s->FirstChildElement("sample"); e;
         e = e->NextSiblingElement("sample")) {
      if (!has(e, "track") || !has(e, "hold_direction") || !has(e, "try")) continue;
      // Checked after the skip above: a sample without a track is passed over even if for_keeper
      // is absent too, while one that has the other three attributes but not this one stops the
      // whole load.
      if (!has(e, "for_keeper")) fail(e, "a blocking sample needs for_keeper");
      if (qomgal::AnimationTrack* t = track(text(e, "track")))
        space.add_sample(t, root_, vec2(e, "hold_direction"), boolean(e, "try"),
                         boolean(e, "for_keeper"));
    }
  }

  void throwing(const TiXmlElement* s, ThrowingMotionSpace& space) {
    for (const TiXmlElement* e = s->FirstChildElement("sample"); e;
         e = e->NextSiblingElement("sample")) {
      if (!has(e, "track") || !has(e, "direction") || !has(e, "movedirection") || !has(e, "jump") ||
          !has(e, "pass"))
        continue;
      // The two booleans and the two vectors are neighbours of the same type, so swapping them
      // would still compile: pass comes before jump, and direction before movedirection.
      if (qomgal::AnimationTrack* t = track(text(e, "track")))
        space.add_sample(t, root_, boolean(e, "pass"), boolean(e, "jump"), vec2(e, "direction"),
                         vec2(e, "movedirection"));
    }
  }

  void strings(const TiXmlElement* s, StringSelectionMotionSpace& space) {
    for (const TiXmlElement* e = s->FirstChildElement("sample"); e;
         e = e->NextSiblingElement("sample")) {
      if (!has(e, "track")) continue;
      // The clip's name goes along with the clip itself, as this kind of sample has no other
      // attribute to tell it by.
      if (qomgal::AnimationTrack* t = track(text(e, "track")))
        space.add_sample(text(e, "track"), t, root_);
    }
  }

  // Unlike the sample readers above, a clip that cannot be found raises here instead of being
  // skipped. Each call makes a playback resource of its own, so two elements naming the same track
  // do not share one.
  std::unique_ptr<qomgal::AnimationPlaybackResource> locomotion_clip(const TiXmlElement* e) {
    const std::string name = text(e, "track");
    qomgal::AnimationTrack* t = track(name);
    if (!t)
      raise_item_identity(__LINE__, __FILE__,
                          "Could not find needed track " + name + " for physicalmover", PLACE);
    return std::make_unique<qomgal::AnimationPlaybackResource>(t, root_);
  }

  // Handles samples, idle variations and speed limits in one pass and in file order, whatever
  // their mix; elements of other names are ignored.
  void locomotion(const TiXmlElement* s, tLocomotionConfiguration& config) {
    for (const TiXmlElement* e = s->FirstChildElement(); e; e = e->NextSiblingElement()) {
      const std::string kind = e->ValueStr();
      if (kind == "sample") {
        if (!has(e, "track") || !has(e, "direction") || !has(e, "speed") ||
            !has(e, "locomotion_type"))
          continue;
        tLocomotionSample sample;
        sample.resource = locomotion_clip(e);
        sample.direction = vec2(e, "direction");
        sample.speed = real(e, "speed");
        sample.offset = real(e, "offset", 0.0f);
        sample.locomotion_set = locomotion_set_from_name(text(e, "locomotion_type"));
        // Moved because the sample owns its clip resource through a unique_ptr.
        config.samples.push_back(std::move(sample));
      } else if (kind == "idlevariation") {
        if (!has(e, "track") || !has(e, "chance") || !has(e, "cooldown") ||
            !has(e, "locomotion_type"))
          continue;
        tIdleVariation idle;
        idle.resource = locomotion_clip(e);
        idle.chance = real(e, "chance");
        idle.cooldown = real(e, "cooldown");
        idle.locomotion_set = locomotion_set_from_name(text(e, "locomotion_type"));
        config.idle_variations.push_back(std::move(idle));
      } else if (kind == "speedlimits") {
        // A reference into the configuration, so several speedlimits elements for one set add up:
        // a later one overwrites just the limits it gives.
        tSpeedLimits& l = config.speed_limits[static_cast<std::size_t>(
            locomotion_set_from_name(text(e, "locomotion_type")))];
        // Marks a limit as given only if its text is a number. With forward="6.5" and turn="fast",
        // forward becomes 6.5, while turn keeps its default and is reported by the warning below.
        auto take = [&](const char* a, float& value, bool& given) {
          if (has(e, a) && Ogre::StringConverter::isNumber(text(e, a))) {
            value = Ogre::StringConverter::parseReal(text(e, a));
            given = true;
          }
        };
        take("forward", l.forward, l.forward_given);
        take("backward", l.backward, l.backward_given);
        take("side", l.side, l.side_given);
        take("turn", l.turn, l.turn_given);
      }
    }
    // Names for the warning, indexed like speed_limits. The order must match the locomotion set
    // values, and a new set needs an entry here, or the loop reads past the end.
    static const char* const SETS[] = {"running", "dribbling", "keeper", "keeper7m", "guardwalk"};
    for (std::size_t i = 0; i < config.speed_limits.size(); ++i) {
      const tSpeedLimits& l = config.speed_limits[i];
      if (!l.forward_given || !l.backward_given || !l.side_given || !l.turn_given)
        ov::g_log << file_ << ": the speed limits of " << SETS[i]
                  << " are not all given; the missing ones keep their defaults"
                  << qapf::logging::warn;
    }
    // Has to follow the loop over the elements, since a later speedlimits element can still change
    // a value.
    replace_unusable_speed_limits(config, file_);
  }

  void holding(const TiXmlElement* s, HoldMotionSpace& space) {
    static const char* const REQUIRED[] = {"holder_track",
                                           "hold_track",
                                           "relative_position",
                                           "position_tolerance",
                                           "relative_orientation",
                                           "orientation_tolerance",
                                           "foul"};
    for (const TiXmlElement* e = s->FirstChildElement("hold"); e;
         e = e->NextSiblingElement("hold")) {
      // Every attribute of a hold is mandatory; the first absent one, in the order of the list, is
      // the one named in the message.
      for (const char* a : REQUIRED)
        if (!has(e, a)) fail(e, std::string("a hold needs ") + a);
      qomgal::AnimationTrack* holder = track(text(e, "holder_track"));
      qomgal::AnimationTrack* held = track(text(e, "hold_track"));
      // Names the clip that is absent: if the holder's clip was found, it must be hold_track; if
      // neither was found, holder_track is named.
      if (!holder || !held)
        fail(e, "cannot load the clip " + text(e, holder ? "hold_track" : "holder_track"));
      space.add_sample(holder, held, root_, vec2(e, "relative_position"),
                       real(e, "position_tolerance"), real(e, "relative_orientation"),
                       real(e, "orientation_tolerance"), hold_foul_from_name(text(e, "foul")));
    }
  }

  // Serves both the "catching" and the "def-blocking" section, which share one layout and differ
  // in the name of their elements. A clip that cannot be found or an absent time stops the load.
  void trajectory(const TiXmlElement* s, const char* element,
                  TrajectoryDependantMotionSpace& space) {
    for (const TiXmlElement* e = s->FirstChildElement(element); e;
         e = e->NextSiblingElement(element)) {
      const std::string name = text(e, "track");
      qomgal::AnimationTrack* t = track(name);
      if (!t) raise_item_identity(__LINE__, __FILE__, "Cannot find motion " + name, PLACE);
      if (!has(e, "begin_time") || !has(e, "end_time")) fail(e, "needs begin_time and end_time");
      auto leaf = std::make_unique<tTrajectoryDependantMotionSpaceLeafNode>();
      leaf->resource = std::make_unique<qomgal::AnimationPlaybackResource>(t, root_);
      leaf->begin_time = real(e, "begin_time");
      leaf->end_time = real(e, "end_time");
      // Class, mover position and initial velocity are optional and become zero when absent.
      leaf->class_mask = has(e, "class") ? Ogre::StringConverter::parseInt(text(e, "class")) : 0;
      leaf->mover_position = vec3(e, "mover_position");
      leaf->initial_velocity = vec3(e, "initial_velocity");
      // A leaf may have any number of volumes, including none; an absent corner is read as the
      // zero vector.
      for (const TiXmlElement* v = e->FirstChildElement("volume"); v;
           v = v->NextSiblingElement("volume"))
        leaf->volumes.emplace_back(vec3(v, "min"), vec3(v, "max"));
      for (const TiXmlElement* x = e->FirstChildElement("extension"); x;
           x = x->NextSiblingElement("extension")) {
        // Each extension element first drops the one before it, so the last decides: a
        // catch-to-pass followed by an extension of another type leaves the leaf with none.
        leaf->extension.reset();
        if (text(x, "type") != "catch-to-pass") continue;
        auto pass = std::make_unique<tTrajectoryDependantMotionSpaceLeafNodeExtensionDataPass>();
        bool found = false;
        // The search does not stop at a match, so the last pass-direction wins if the key is
        // repeated.
        for (const TiXmlElement* kv = x->FirstChildElement("x"); kv;
             kv = kv->NextSiblingElement("x"))
          if (text(kv, "key") == "pass-direction") {
            pass->pass_direction = vec2(kv, "value");
            found = true;
          }
        if (!found) fail(x, "a catch-to-pass extension needs the key pass-direction");
        // Without a release event the pass leaves as the ball is caught.
        const qomgal::tAnnotation* release = t->find_annotation(THROW_BALL, 0.0f, t->length);
        // The fallback is the middle of the leaf's time span: begin_time 0.4 and end_time 1.0 give
        // a release at 0.7.
        pass->release_time = release ? release->start : 0.5f * (leaf->begin_time + leaf->end_time);
        leaf->extension = std::move(pass);
      }
      space.add_leaf(std::move(leaf));
    }
  }

 private:
  std::string file_;
  PlayerAnimationRepository& repository_;
  // Belongs to the skeleton and is passed to every clip resource and space sample made here, so
  // the skeleton has to outlive them.
  Ogre::Node* root_;
};

}  // namespace

tMovementParametrics::tMovementParametrics(const TiXmlElement& root, const std::string& file) {
  // Stands before the try block, so that the handler's release is always matched by a successful
  // acquire.
  PlayerAnimationRepository& repository = PlayerAnimationRepository::acquire();
  try {
    skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(Ogre::SkeletonManager::getSingleton().load(
        "player.skeleton", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME));
    root_bone = skeleton->getBone(static_cast<unsigned short>(0));
    read_context.reset(new qomgal::tPlaybackReadContext{*skeleton, repository});
    tReader reader(file, repository, root_bone);
    // All sections are looked up before the first is read, so an absent one raises before any clip
    // is fetched.
    const TiXmlElement* fk = reader.section(root, "free_kick_throw", true);
    const TiXmlElement* blocking = reader.section(root, "blocking", true);
    const TiXmlElement* throwing_section = reader.section(root, "throwing", true);
    const TiXmlElement* strings = reader.section(root, "string_select", true);
    const TiXmlElement* base = reader.section(root, "baselocomotion", false);
    const TiXmlElement* holding_section = reader.section(root, "holding", true);
    const TiXmlElement* catching_section = reader.section(root, "catching", true);
    const TiXmlElement* blocks = reader.section(root, "def-blocking", true);

    free_kick = std::make_unique<FreeKickMotionSpace>();
    reader.free_kick(fk, *free_kick);
    keeper_block = std::make_unique<KeeperBlockSpace>();
    reader.blocking(blocking, *keeper_block);
    throwing = std::make_unique<ThrowingMotionSpace>();
    reader.throwing(throwing_section, *throwing);
    string_selection = std::make_unique<StringSelectionMotionSpace>();
    reader.strings(strings, *string_selection);
    locomotion_configuration = std::make_unique<tLocomotionConfiguration>();
    // Without a "baselocomotion" section the configuration stays as constructed, and the warnings
    // and replacement of speed limits do not run.
    if (base) reader.locomotion(base, *locomotion_configuration);
    locomotion = std::make_unique<tLocomotionSetup>();
    // A plain pointer into the configuration owned beside it, which is why the setup is reset
    // before the configuration on teardown.
    locomotion->configuration = locomotion_configuration.get();
    locomotion->root_bone = root_bone;
    holding = std::make_unique<HoldMotionSpace>();
    reader.holding(holding_section, *holding);
    catching = std::make_unique<TrajectoryDependantMotionSpace>();
    reader.trajectory(catching_section, "catch", *catching);
    defensive_blocking = std::make_unique<TrajectoryDependantMotionSpace>();
    reader.trajectory(blocks, "block", *defensive_blocking);
  } catch (...) {
    // The destructor does not run when a constructor throws, so its work is repeated here. Keep
    // both lists in step when a member is added.
    string_selection.reset();
    keeper_block.reset();
    throwing.reset();
    locomotion.reset();
    locomotion_configuration.reset();
    catching.reset();
    defensive_blocking.reset();
    holding.reset();
    free_kick.reset();
    read_context.reset();
    skeleton.reset();
    PlayerAnimationRepository::release();
    throw;
  }
}

// The order is spelled out because implicit destruction runs against the declaration order: it
// would drop the read context and the skeleton before the motion spaces whose clips use the root
// bone, and the configuration before the setup pointing to it. The repository goes last, as the
// clips come from it.
tMovementParametrics::~tMovementParametrics() {
  string_selection.reset();
  keeper_block.reset();
  throwing.reset();
  locomotion.reset();
  locomotion_configuration.reset();
  catching.reset();
  defensive_blocking.reset();
  holding.reset();
  free_kick.reset();
  read_context.reset();
  skeleton.reset();
  PlayerAnimationRepository::release();
}

std::unique_ptr<tMovementParametrics> load_movement_parametrics(const std::string& path) {
  // A directory or other non-regular file is reported as not found too.
  if (!std::filesystem::is_regular_file(path))
    raise_file_not_found(__LINE__, __FILE__, path + ": no such file", PLACE);
  TiXmlDocument doc;
  if (!doc.LoadFile(path.c_str()))
    raise_invalid_parameters(__LINE__, __FILE__,
                             path + ": not well-formed XML (line " +
                                 std::to_string(doc.ErrorRow()) + "): " + doc.ErrorDesc(),
                             PLACE);
  const TiXmlElement* root = doc.RootElement();
  // Well-formed XML can still lack an element, for instance when it holds nothing but a comment.
  if (!root) raise_invalid_parameters(__LINE__, __FILE__, path + ": no root element", PLACE);
  // The document is destroyed on return, so the constructor has to copy what it keeps and must not
  // store pointers to elements.
  return std::make_unique<tMovementParametrics>(*root, path);
}

}  // namespace movement
}  // namespace ov
