/*
 * Reads the XML bone list into a flat array whose index is the bone's handle, stopping at the
 * first fault with an exception. load_rig_description appends one bone at a time and looks up its
 * parent among those already stored, so a loaded parent's handle is lower than its child's. The
 * upward walk in model_position ends at the root because of that order. Positions and radii keep
 * the file's display scale until to_rig_units divides it out.
 */
#include "RigDescription.h"

#include <tinyxml.h>

#include <set>
#include <sstream>
#include <stdexcept>

namespace rig {

int tRigDescription::find_bone(const std::string& name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

// Adds the offsets up the parent chain without rotating them, which is right only while binding
// orientations are identity. A negative handle gives the zero vector.
Ogre::Vector3 tRigDescription::model_position(int handle) const {
  Ogre::Vector3 p = Ogre::Vector3::ZERO;
  for (int h = handle; h >= 0; h = bones[static_cast<std::size_t>(h)].parent)
    p += bones[static_cast<std::size_t>(h)].position;
  return p;
}

Ogre::Vector3 parse_vector(const char* text, const std::string& what) {
  if (!text) throw std::runtime_error(what + ": missing vector");
  std::istringstream in(text);
  Ogre::Vector3 v;
  if (!(in >> v.x >> v.y >> v.z))
    throw std::runtime_error(what + ": \"" + text + "\" is not a vector of three numbers");
  // This read succeeds only if something other than whitespace is left: "1 2 3 " passes, while "1
  // 2 3 4" and "1 2 3m" are refused.
  std::string rest;
  if (in >> rest) throw std::runtime_error(what + ": \"" + text + "\" has more than three numbers");
  return v;
}

namespace {

float parse_radius(const TiXmlElement* e, const std::string& what) {
  double r = 0.0;
  // Negating r > 0 refuses NaN along with zero and negative values.
  if (e->QueryDoubleAttribute("radius", &r) != TIXML_SUCCESS || !(r > 0.0))
    throw std::runtime_error(what + ": needs a radius above 0");
  return static_cast<float>(r);
}

}  // namespace

tRigDescription to_rig_units(const tRigDescription& display) {
  tRigDescription rig = display;
  // At scale 1.25, k is 0.8 and an offset of 0.5 becomes 0.4. The copy's scale becomes 1, so
  // converting it again changes nothing.
  const float k = 1.0f / display.scale;
  rig.scale = 1.0f;
  for (tRigBone& bone : rig.bones) {
    bone.position *= k;
    for (tBodyShape& shape : bone.shapes) {
      shape.from *= k;
      shape.to *= k;
      shape.centre *= k;
      shape.radius *= k;
    }
  }
  return rig;
}

tRigDescription load_rig_description(const std::string& path) {
  TiXmlDocument doc;
  if (!doc.LoadFile(path.c_str())) throw std::runtime_error(path + ": " + doc.ErrorDesc());
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != "skeleton" || !root->Attribute("name"))
    throw std::runtime_error(path + ": the root element must be <skeleton name=\"...\">");

  tRigDescription rig;
  rig.skeleton_name = root->Attribute("name");
  double scale = 1.0;
  const int scale_result = root->QueryDoubleAttribute("scale", &scale);
  // An absent scale is accepted and leaves the default of 1; only text that is not a number counts
  // as the wrong type.
  if (scale_result == TIXML_WRONG_TYPE || !(scale > 0.1 && scale <= 10.0))
    throw std::runtime_error(path + ": the skeleton's scale must be a number in (0.1, 10]");
  rig.scale = static_cast<float>(scale);
  std::set<std::string> names;
  for (const TiXmlElement* e = root->FirstChildElement("bone"); e;
       e = e->NextSiblingElement("bone")) {
    tRigBone bone;
    const char* name = e->Attribute("name");
    if (!name || !*name) throw std::runtime_error(path + ": a bone without name");
    bone.name = name;
    const std::string what = path + ": bone " + bone.name;
    if (!names.insert(bone.name).second) throw std::runtime_error(what + " is listed twice");
    if (const char* parent = e->Attribute("parent")) {
      // The current bone is not stored yet, so naming itself or a later bone as parent gives -1
      // and is refused.
      bone.parent = rig.find_bone(parent);
      if (bone.parent < 0)
        throw std::runtime_error(what + ": parent " + parent + " must be listed before it");
    }
    if (bone.parent < 0 && !rig.bones.empty())
      throw std::runtime_error(what + " has no parent: only the first bone may be the root");
    if (bone.parent >= 0 && rig.bones.empty())
      throw std::runtime_error(what + ": the first bone must be the root");
    bone.position = parse_vector(e->Attribute("position"), what + " position");
    for (const TiXmlElement* s = e->FirstChildElement(); s; s = s->NextSiblingElement()) {
      tBodyShape shape;
      const std::string kind = s->Value();
      if (kind == "capsule") {
        shape.kind = tBodyShape::BS_CAPSULE;
        // A capsule without "from" starts at the bone's own origin; "to" is required, since
        // parse_vector raises on a null attribute.
        if (s->Attribute("from"))
          shape.from = parse_vector(s->Attribute("from"), what + " capsule from");
        shape.to = parse_vector(s->Attribute("to"), what + " capsule to");
      } else if (kind == "sphere") {
        shape.kind = tBodyShape::BS_SPHERE;
        shape.centre = parse_vector(s->Attribute("centre"), what + " sphere centre");
      } else {
        throw std::runtime_error(what + ": unknown shape <" + kind + ">");
      }
      shape.radius = parse_radius(s, what + " " + kind);
      bone.shapes.push_back(shape);
    }
    rig.bones.push_back(bone);
  }
  if (rig.bones.empty()) throw std::runtime_error(path + ": no bones");
  if (rig.bones.size() > 62)
    throw std::runtime_error(path + ": " + std::to_string(rig.bones.size()) +
                             " bones, at most 62 are allowed");
  return rig;
}

}  // namespace rig
