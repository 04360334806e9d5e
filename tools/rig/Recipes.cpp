/*
 * Turns recipe files in XML into one tRecipeSet, checking names, ranges and references as it
 * reads. load_recipes() opens the files in order and hands each top element to a tReader, whose
 * read_element() picks the reader for its kind; a sweep fills copies of a stored template and
 * sends them back through read_element(). Clip names, templates and the growing set carry over
 * from file to file, so a mirror, a gait's legs or a template must be defined before it is used.
 * The first error throws and no set is returned.
 */
#include "Recipes.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace rig {

namespace {

// Reads the elements of one file into the shared set. The set is held by reference and has to
// outlive the reader; the templates and names are owned here while the file is read, then taken
// back by load_recipes().
struct tReader {
  std::string file;
  tRecipeSet& set;
  std::map<std::string, std::unique_ptr<TiXmlElement>> templates;
  std::set<std::string> names;

  // Never returns, which the callers rely on: flag() ends in it without a return value, and others
  // go on to use a pointer or iterator they have just checked.
  [[noreturn]] void fail(const TiXmlElement* e, const std::string& text) const {
    std::string where = file + ": <" + e->ValueStr();
    if (const char* n = e->Attribute("name")) where += std::string(" name=\"") + n + "\"";
    throw std::runtime_error(where + " (line " + std::to_string(e->Row()) + ")>: " + text);
  }

  // Splits the attribute at white space and takes between min and max finite numbers. A missing
  // attribute fails, and so does an empty one when min is 1 or more.
  std::vector<float> numbers(const TiXmlElement* e, const char* attr, std::size_t min,
                             std::size_t max) const {
    const char* text = e->Attribute(attr);
    if (!text) fail(e, std::string("needs ") + attr);
    std::istringstream in(text);
    std::vector<float> out;
    std::string item;
    while (in >> item) {
      try {
        std::size_t used = 0;
        const float v = std::stof(item, &used);
        // stof stops at the first character it cannot use, so "1.5m" would pass as 1.5 without the
        // length check. The throw lands in the catch below, which also takes stof's own
        // out_of_range.
        if (used != item.size() || !std::isfinite(v)) throw std::invalid_argument(item);
        out.push_back(v);
      } catch (const std::logic_error&) {
        fail(e, std::string(attr) + ": \"" + item + "\" is not a number");
      }
    }
    if (out.size() < min || out.size() > max)
      fail(e, std::string(attr) + " needs " + std::to_string(min) +
                  (max > min ? " to " + std::to_string(max) : "") + " numbers");
    return out;
  }

  // The fallback stands in only for an absent attribute; one that is present but empty is an
  // error, which matters for a template whose row fills in nothing.
  float number(const TiXmlElement* e, const char* attr, float fallback) const {
    if (!e->Attribute(attr)) return fallback;
    return numbers(e, attr, 1, 1)[0];
  }

  bool flag(const TiXmlElement* e, const char* attr, bool fallback) const {
    const char* text = e->Attribute(attr);
    if (!text) return fallback;
    const std::string s = text;
    if (s == "true") return true;
    if (s == "false") return false;
    fail(e, std::string(attr) + " must be true or false");
  }

  std::string text(const TiXmlElement* e, const char* attr, const std::string& fallback) const {
    const char* t = e->Attribute(attr);
    return t ? std::string(t) : fallback;
  }

  // Gaits, actions and both clips of a pair draw on the same set of names, across all files. The
  // name is recorded here, so call it once per clip.
  std::string unique_name(const TiXmlElement* e, const char* attr = "name") {
    const std::string n = text(e, attr, "");
    if (n.empty()) fail(e, std::string("needs ") + attr);
    // The cast keeps bytes above 127 from reaching isalnum as negative values, which is undefined.
    for (char c : n)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
        fail(e, "a clip name takes letters, digits and '_' only");
    if (!names.insert(n).second) fail(e, "the clip name " + n + " is used twice");
    return n;
  }

  // Each field's current value is its fallback, so only the attributes given change anything. This
  // lets callers preset a space or a mirrored action's numbers and read the element on top. The
  // space and set are checked after the merge, so preset values are checked too.
  void read_meta(const TiXmlElement* e, tClipMeta& m) const {
    m.space = text(e, "space", m.space);
    m.set = text(e, "set", m.set);
    if (e->Attribute("velocity")) {
      const auto v = numbers(e, "velocity", 2, 2);
      m.velocity = Ogre::Vector2(v[0], v[1]);
    }
    m.stand_speed = number(e, "stand_speed", m.stand_speed);
    m.chance = number(e, "chance", m.chance);
    m.cooldown = number(e, "cooldown", m.cooldown);
    m.pass = flag(e, "pass", m.pass);
    m.jump = flag(e, "jump", m.jump);
    m.distance = number(e, "distance", m.distance);
    m.catch_class = static_cast<int>(number(e, "class", static_cast<float>(m.catch_class)));
    if (e->Attribute("reach")) {
      const auto v = numbers(e, "reach", 3, 3);
      m.reach = Ogre::Vector3(v[0], v[1], v[2]);
    }
    m.window = number(e, "window", m.window);
    m.try_block = flag(e, "try", m.try_block);
    m.for_keeper = flag(e, "keeper", m.for_keeper);
    m.centre = flag(e, "centre", m.centre);
    m.state = text(e, "state", m.state);
    m.lifted = flag(e, "lifted", m.lifted);
    m.foul = text(e, "foul", m.foul);
    m.position_tolerance = number(e, "position_tolerance", m.position_tolerance);
    m.orientation_tolerance = number(e, "orientation_tolerance", m.orientation_tolerance);
    static const std::set<std::string> spaces = {
        "",         "locomotion", "idle",          "throwing",       "catching", "def-blocking",
        "blocking", "holding",    "string_select", "free_kick_throw"};
    if (!spaces.count(m.space)) fail(e, "unknown space " + m.space);
    static const std::set<std::string> sets = {"running", "dribbling", "keeper", "keeper7m",
                                               "guardwalk"};
    if (!sets.count(m.set)) fail(e, "unknown locomotion set " + m.set);
  }

  void read_gait(const TiXmlElement* e) {
    tGaitRecipe g;
    g.name = unique_name(e);
    // Set before read_meta(), so an explicit space attribute wins over both this and the idle
    // flag.
    g.meta.space = "locomotion";
    if (flag(e, "idle", false)) g.meta.space = "idle";
    read_meta(e, g.meta);
    // Fractions are cut off, not rounded: 29.9 frames become 29. The range is checked on the
    // result.
    g.frames = static_cast<int>(number(e, "frames", static_cast<float>(g.frames)));
    if (g.frames < 4 || g.frames > 300) fail(e, "frames must be 4 to 300");
    g.fps = static_cast<int>(number(e, "fps", static_cast<float>(g.fps)));
    if (g.fps != 30 && g.fps != 60) fail(e, "fps must be 30 or 60");
    g.duty = number(e, "duty", g.duty);
    if (!(g.duty > 0.1f && g.duty < 0.95f)) fail(e, "duty must lie in (0.1, 0.95)");
    g.step_width = number(e, "step_width", g.step_width);
    g.foot_forward = number(e, "foot_forward", g.foot_forward);
    g.swing_height = number(e, "swing_height", g.swing_height);
    g.crouch = number(e, "crouch", g.crouch);
    g.bob = number(e, "bob", g.bob);
    g.lean = number(e, "lean", g.lean);
    g.pelvis_turn = number(e, "pelvis_turn", g.pelvis_turn);
    g.arm_swing = number(e, "arm_swing", g.arm_swing);
    g.floor_follow = number(e, "floor_follow", g.floor_follow);
    g.meta.stance_lift = number(e, "stance_lift", g.meta.stance_lift);
    g.elbow = number(e, "elbow", g.elbow);
    g.heel_strike = number(e, "heel_strike", g.heel_strike);
    g.toe_off = number(e, "toe_off", g.toe_off);
    g.toe_out = number(e, "toe_out", g.toe_out);
    g.arms = text(e, "arms", g.arms);
    g.sway = number(e, "sway", g.sway);
    g.look_around = number(e, "look_around", g.look_around);
    g.arm_raise = number(e, "arm_raise", g.arm_raise);
    static const std::set<std::string> arms = {"swing", "keeper", "guard", "dribble"};
    if (!arms.count(g.arms)) fail(e, "unknown arms " + g.arms);
    set.gaits.push_back(g);
  }

  // Appends the element's keys and events to the action. The action's length must already be set,
  // since times are checked against it.
  void read_keys(const TiXmlElement* parent, tActionRecipe& a) {
    // The fewest and the most numbers each channel takes; the feet alone may leave some out, with
    // 2 to 5.
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> channels = {
        {"root", {3, 3}},  {"pelvis", {3, 3}}, {"hips", {3, 3}},     {"spine", {3, 3}},
        {"look", {3, 3}},  {"ball", {3, 3}},   {"lhand", {3, 3}},    {"lball", {3, 3}},
        {"lfoot", {2, 5}}, {"rfoot", {2, 5}},  {"opponent", {2, 2}}, {"grip", {1, 1}}};
    for (const TiXmlElement* k = parent->FirstChildElement(); k; k = k->NextSiblingElement()) {
      const std::string kind = k->ValueStr();
      if (kind == "key") {
        tActionKey key;
        // A missing t becomes -1 and fails the range check below. A key may sit right at the
        // clip's end, with a little slack for rounding, whereas an event must start before it.
        key.time = number(k, "t", -1.0f);
        if (!(key.time >= 0.0f && key.time <= a.length + 1e-4f))
          fail(k, "t must lie within the clip's length");
        static const std::map<std::string, eEase> eases = {{"smooth", eEase::SMOOTH},
                                                           {"linear", eEase::LINEAR},
                                                           {"whip", eEase::WHIP},
                                                           {"out", eEase::OUT}};
        const auto ease = eases.find(text(k, "ease", "smooth"));
        if (ease == eases.end()) fail(k, "ease must be smooth, linear, whip or out");
        key.ease = ease->second;
        // Every attribute except t and ease is taken as a channel, so a misspelt one fails instead
        // of being ignored. A key holds only the channels it names.
        for (const TiXmlAttribute* at = k->FirstAttribute(); at; at = at->Next()) {
          const std::string n = at->Name();
          if (n == "t" || n == "ease") continue;
          auto c = channels.find(n);
          if (c == channels.end()) fail(k, "unknown channel " + n);
          key.values[n] = numbers(k, n.c_str(), c->second.first, c->second.second);
        }
        // Strictly rising: two keys at the same time are refused, so neighbouring keys always have
        // a time span between them.
        if (!a.keys.empty() && key.time <= a.keys.back().time)
          fail(k, "keys must come in rising time");
        a.keys.push_back(key);
      } else if (kind == "event") {
        if (!flag(k, "when", true)) continue;  // a sweep's row may leave it out
        tClipEvent ev;
        const std::string type = text(k, "type", "");
        ev.type = animation_event_id(type);
        if (ev.type < 0) fail(k, "unknown event " + type);
        ev.start = number(k, "t", -1.0f);
        ev.end = number(k, "end", ev.start);
        if (!(ev.start >= 0.0f && ev.start < a.length && ev.end >= ev.start))
          fail(k, "the event must lie within the clip");
        a.events.push_back(ev);
      } else {
        fail(k, "unknown element");
      }
    }
  }

  // Reads what an action and each half of a pair have in common. The length comes first because
  // the flight and the keys are checked against it. With `keys` false the caller reads them
  // itself, from another element.
  tActionRecipe action_body(const TiXmlElement* e, const std::string& name, bool keys = true) {
    tActionRecipe a;
    a.name = name;
    a.length = number(e, "length", 1.0f);
    if (!(a.length >= 0.2f && a.length <= 10.0f)) fail(e, "length must be 0.2 to 10 s");
    read_meta(e, a.meta);
    // An empty flight counts as none, so a template can carry the attribute for rows without a
    // jump. In a clip of 1 s, "0.3 0.7" is accepted and "0.3 1.0" is not, as the landing must come
    // before the end.
    if (e->Attribute("flight") && !text(e, "flight", "").empty()) {
      const auto v = numbers(e, "flight", 2, 2);
      a.jump = true;
      a.takeoff = v[0];
      a.land = v[1];
      if (!(v[0] >= 0.0f && v[1] > v[0] && v[1] < a.length))
        fail(e, "flight needs take-off < landing within the clip");
    }
    a.hands_ride = flag(e, "hands_ride", false);
    a.contact = number(e, "contact", -1.0f);
    a.legs = text(e, "legs", "");
    if (!a.legs.empty()) {
      // Searches only the gaits read so far, in this file or an earlier one. A gait with no
      // velocity to speak of is refused, so an idle standing still cannot lend its legs.
      auto gait = std::find_if(set.gaits.begin(), set.gaits.end(),
                               [&a](const tGaitRecipe& g) { return g.name == a.legs; });
      if (gait == set.gaits.end() || gait->meta.velocity.length() < 1e-3f)
        fail(e, "legs must name a moving gait defined before it");
      if (a.jump) fail(e, "a jump cannot run on a gait's legs");
    }
    if (keys) read_keys(e, a);
    return a;
  }

  // The pointer leads into the vector of actions, so it holds only until the next action is added.
  // The clips of pairs are not searched.
  const tActionRecipe* find_action(const std::string& name) const {
    for (const tActionRecipe& a : set.actions)
      if (a.name == name) return &a;
    return nullptr;
  }

  void read_action(const TiXmlElement* e) {
    const std::string name = unique_name(e);
    if (const char* source = e->Attribute("mirror")) {
      const tActionRecipe* s = find_action(source);
      if (!s) fail(e, std::string("mirror of an unknown action ") + source + " (define it first)");
      // The mirrored copy is complete before the push below, which may move the actions and leave
      // `s` dangling. Of the element's own attributes only the name, swap_hands and the meta
      // values count here; length and keys come from the source.
      tActionRecipe m = mirror_recipe(*s, name, flag(e, "swap_hands", false));
      read_meta(e, m.meta);
      set.actions.push_back(m);
      return;
    }
    set.actions.push_back(action_body(e, name));
  }

  // Both clips take their length, meta values and flight from the <pair> element itself, so they
  // run equally long; only the keys and events come from <holder> and <held>.
  void read_pair(const TiXmlElement* e) {
    tPairRecipe p;
    p.name = text(e, "name", "");
    if (p.name.empty()) fail(e, "needs name");
    const std::string holder = unique_name(e, "holder"), held = unique_name(e, "held");
    const TiXmlElement* h = e->FirstChildElement("holder");
    const TiXmlElement* d = e->FirstChildElement("held");
    if (!h || !d) fail(e, "needs <holder> and <held>");
    p.reach = number(e, "hold_reach", p.reach);
    p.holder = action_body(e, holder, false);
    read_keys(h, p.holder);
    // Set after action_body() has read the meta values, so a space given on the pair does not
    // override it. The held clip gets the empty space below for the same reason.
    p.holder.meta.space = "holding";
    p.held = action_body(e, held, false);
    read_keys(d, p.held);
    p.held.meta.space = "";
    set.pairs.push_back(p);
  }

  // Replaces each ${key} with the row's value: "throw_${side}" with side="left" gives
  // "throw_left". A lone $ is copied as it is, and inserted text is not searched again. A key the
  // row lacks is an error, reported at the row.
  static std::string substitute(const std::string& text,
                                const std::map<std::string, std::string>& vars, const tReader& r,
                                const TiXmlElement* row) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
        const std::size_t close = text.find('}', i);
        if (close == std::string::npos) r.fail(row, "unclosed ${ in the template");
        const std::string key = text.substr(i + 2, close - i - 2);
        auto it = vars.find(key);
        if (it == vars.end()) r.fail(row, "the row gives no value for ${" + key + "}");
        out += it->second;
        // Stops on the closing brace; the loop's own step then moves past it.
        i = close;
      } else {
        out += text[i];
      }
    }
    return out;
  }

  // Works in place through the attributes of the element and all its descendants, so it must be
  // given a copy, never the stored template. Element names and text between tags are left alone.
  static void substitute_all(TiXmlElement* e, const std::map<std::string, std::string>& vars,
                             const tReader& r, const TiXmlElement* row) {
    for (TiXmlAttribute* at = e->FirstAttribute(); at; at = at->Next())
      at->SetValue(substitute(at->ValueStr(), vars, r, row));
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
      substitute_all(c, vars, r, row);
  }

  // Called for the top elements of a file and again for each filled template, so a template may
  // hold whatever kind is accepted here, even another sweep.
  void read_element(const TiXmlElement* e) {
    const std::string kind = e->ValueStr();
    if (kind == "gait") {
      read_gait(e);
    } else if (kind == "action") {
      read_action(e);
    } else if (kind == "pair") {
      read_pair(e);
    } else if (kind == "speedlimits") {
      tRecipeSet::tLimits l;
      l.set = text(e, "set", "");
      l.forward = number(e, "forward", -1.0f);
      l.backward = number(e, "backward", -1.0f);
      l.side = number(e, "side", -1.0f);
      l.turn = number(e, "turn", -1.0f);
      if (l.forward <= 0 || l.backward <= 0 || l.side <= 0 || l.turn <= 0)
        fail(e, "needs forward, backward, side and turn above 0");
      // This meta is thrown away: reading it only puts the set's name through the check in
      // read_meta(). Starting from l.set, not the default, makes a missing name fail instead of
      // passing as "running".
      tClipMeta m;
      m.set = l.set;
      read_meta(e, m);
      set.limits.push_back(l);
    } else if (kind == "template") {
      const std::string n = text(e, "name", "");
      const TiXmlElement* body = e->FirstChildElement();
      if (n.empty() || !body || body->NextSiblingElement())
        fail(e, "a template needs a name and exactly one element");
      // A copy, because the document goes away after its file while the template stays for later
      // files. A second template of the same name replaces the first for the sweeps that follow.
      templates[n].reset(static_cast<TiXmlElement*>(body->Clone()));
    } else if (kind == "sweep") {
      const std::string n = text(e, "template", "");
      auto it = templates.find(n);
      if (it == templates.end()) fail(e, "unknown template " + n + " (define it first)");
      for (const TiXmlElement* row = e->FirstChildElement("row"); row;
           row = row->NextSiblingElement("row")) {
        std::map<std::string, std::string> vars;
        for (const TiXmlAttribute* at = row->FirstAttribute(); at; at = at->Next())
          vars[at->Name()] = at->ValueStr();
        // Each row fills a fresh copy, so the placeholders are still there for the next one. The
        // clip's name normally needs a placeholder too, as a second row with the same name is
        // refused.
        std::unique_ptr<TiXmlElement> copy(static_cast<TiXmlElement*>(it->second->Clone()));
        substitute_all(copy.get(), vars, *this, row);
        read_element(copy.get());
      }
    } else {
      fail(e, "unknown element");
    }
  }
};

}  // namespace

// Reads the files in the order given, which matters for everything that refers back to an earlier
// definition. Throws std::runtime_error at the first file that does not load or element that does
// not check out.
tRecipeSet load_recipes(const std::vector<std::string>& paths) {
  tRecipeSet set;
  std::set<std::string> names;
  std::map<std::string, std::unique_ptr<TiXmlElement>> templates;
  for (const std::string& path : paths) {
    TiXmlDocument doc;
    if (!doc.LoadFile(path.c_str()))
      throw std::runtime_error(path + ": " + doc.ErrorDesc() + " (line " +
                               std::to_string(doc.ErrorRow()) + ")");
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "motion")
      throw std::runtime_error(path + ": the root element must be <motion>");
    // The values follow the order of tReader's members, so a change there must be matched here.
    // Templates and names are moved in and have to be moved back after the loop, or the next file
    // would start without them.
    tReader reader{path, set, std::move(templates), std::move(names)};
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
      reader.read_element(e);
    templates = std::move(reader.templates);
    names = std::move(reader.names);
  }
  return set;
}

}  // namespace rig
