/*
 * Turns a tournament record into XML text and back, using TinyXML. Writing builds a tree of
 * elements owned by the document and prints it into a string. Reading checks the raw text, parses
 * it, checks root and version, and then lets read_record walk the tree; its helpers throw tDamaged
 * at the first value that breaks a rule, and read_tournament_xml turns that into a reason. The
 * caller's record receives the values only after all of them have passed. Element and attribute
 * names are spelled out on both sides and must be changed together.
 */
#include "tournament/TournamentXml.h"
#include <qapf/Utf.h>
#include <qapf/XmlBounds.h>
#include <tinyxml.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace ov {
namespace {
// Refusal of the reader: the file is damaged for this reason.
struct tDamaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int MAX_ROWS = 64;     // players or carried rows in one list
constexpr int MAX_MATCHES = 64;  // played matches in one group
constexpr int MAX_GOALS = 999;
constexpr int MAX_COUNTER = 100000;  // statistics counters
constexpr int MAX_HALFTIME = 3600;   // seconds

// True when the text is well-formed UTF-8. The parser takes a lead byte's
// length on trust: one cut off by the end of the text makes it read past the
// text's terminator.
bool is_utf8(const std::string& text) {
  // Steps from one sequence to the next; i is advanced only at the end of the body, by the length
  // found.
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot start a sequence. The tests run from high to low: 0xf5
    // fails the first, lands in the second and gets 0 there, while 0xc1 falls through to the last
    // and gets 0 too.
    std::size_t length = 1;
    if (lead >= 0xf0 && lead <= 0xf4)
      length = 4;
    else if (lead >= 0xe0)
      length = lead <= 0xef ? 3 : 0;
    else if (lead >= 0xc2)
      length = 2;
    else if (lead >= 0x80)
      length = 0;
    // The end is checked before any following byte is read: a text ending in a lone 0xc3 needs 2
    // bytes, has 1 and is refused.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += length;
  }
  return true;
}

void set_int(TiXmlElement& e, const char* name, int value) {
  e.SetAttribute(name, value);
}

// The returned element has no parent yet; the caller must link it into a tree, which then owns and
// frees it. The reader looks children up by name, so the order between the three kinds does not
// matter to it, but the order within a kind is the order of the list.
TiXmlElement* group_to_xml(const tTournamentGroups& group) {
  auto* e = new TiXmlElement("group");
  e->SetAttribute("name", qapf::utf16_to_utf8(group.name));
  for (const std::string& code : group.teams) {
    auto* c = new TiXmlElement("country");
    c->SetAttribute("name", code);
    e->LinkEndChild(c);
  }
  for (const tPreRoundStats& s : group.pre_round_stats) {
    auto* c = new TiXmlElement("pre_round_stats");
    c->SetAttribute("country", s.country);
    set_int(*c, "home_goals", s.home_goals);
    set_int(*c, "visitor_goals", s.visitor_goals);
    set_int(*c, "wins", s.wins);
    set_int(*c, "draws", s.draws);
    set_int(*c, "lose", s.lose);
    e->LinkEndChild(c);
  }
  for (const tPlayedMatch& m : group.played_matches) {
    auto* c = new TiXmlElement("played_match");
    c->SetAttribute("home", m.home);
    c->SetAttribute("visitor", m.visitor);
    set_int(*c, "goals_home", m.goals_home);
    set_int(*c, "goals_visitor", m.goals_visitor);
    e->LinkEndChild(c);
  }
  return e;
}

// A template because a vector of tKOTournamentGroup is no vector of its base type; each single
// group still passes to group_to_xml as a base reference.
template <class Group>
TiXmlElement* phase_to_xml(const char* name, const std::vector<Group>& groups) {
  auto* e = new TiXmlElement(name);
  // A phase without groups still yields its empty element, which read_phase insists on finding.
  for (const Group& g : groups) e->LinkEndChild(group_to_xml(g));
  return e;
}

// --- reading ---

const char* attribute(const TiXmlElement& e, const char* name) {
  const char* value = e.Attribute(name);
  if (!value)
    throw tDamaged(std::string("element \"") + e.Value() + "\" has no attribute \"" + name + "\"");
  return value;
}

// Reads a whole number strictly. The digits are checked by hand because strtol alone would also
// take leading blanks, a plus sign or the front part of "12x".
int number(const TiXmlElement& e, const char* name, int low, int high) {
  const char* text = attribute(e, name);
  const char* p = text;
  if (*p == '-') ++p;
  // False at once for an empty text or a lone "-", where no digit follows.
  bool digits = *p != '\0';
  for (const char* q = p; *q; ++q) digits = digits && *q >= '0' && *q <= '9';
  // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
  // good number.
  errno = 0;
  const long value = digits ? std::strtol(text, nullptr, 10) : 0;
  // The range is tested on the long, before the cast could cut it. With limits -1 and 999, "-1"
  // passes and "1000" is refused.
  if (!digits || errno == ERANGE || value < low || value > high) {
    throw tDamaged(std::string("attribute \"") + name + "\" of \"" + e.Value() + "\" is \"" + text +
                   "\", not a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high));
  }
  return static_cast<int>(value);
}

std::string team_code(const TiXmlElement& e, const char* name) {
  const std::string code = attribute(e, name);
  // The length is tested first, so the three index accesses stay inside the text.
  const bool ok = code.size() == 3 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' &&
                  code[1] <= 'Z' && code[2] >= 'A' && code[2] <= 'Z';
  if (!ok) throw tDamaged("\"" + code + "\" is no team code");
  return code;
}

std::string text_attribute(const TiXmlElement& e, const char* name, std::size_t max_bytes) {
  const std::string text = attribute(e, name);
  if (text.size() > max_bytes)
    throw tDamaged(std::string("attribute \"") + name + "\" is too long");
  try {
    // Run only for the exception it throws; the converted text is dropped and the UTF-8 form
    // returned.
    qapf::utf8_to_utf16(text);
  } catch (const qapf::UtfConversionException&) {
    throw tDamaged(std::string("attribute \"") + name + "\" is no UTF-8 text");
  }
  return text;
}

const TiXmlElement& child(const TiXmlElement& parent, const char* name) {
  const TiXmlElement* e = parent.FirstChildElement(name);
  if (!e) throw tDamaged(std::string("element \"") + name + "\" is missing");
  return *e;
}

// Called after each append, so a list goes at most one over its limit before reading stops,
// however long the file's list is.
void too_many(int count, int limit, const char* what) {
  if (count > limit) throw tDamaged(std::string("more than ") + std::to_string(limit) + " " + what);
}

// Fills a freshly added group. The teams must be read before the matches, because each match is
// checked against them.
void read_group(const TiXmlElement& e, tTournamentGroups& group) {
  try {
    group.name = qapf::utf8_to_utf16(text_attribute(e, "name", 64));
  } catch (const qapf::UtfConversionException&) {
    throw tDamaged("a group name is no UTF-8 text");
  }
  // A single blank is a name in this sense and passes; the final round's group may carry it.
  if (group.name.empty()) throw tDamaged("a group has no name");
  for (const TiXmlElement* c = e.FirstChildElement("country"); c;
       c = c->NextSiblingElement("country")) {
    const std::string code = team_code(*c, "name");
    if (group.contains_team(code)) throw tDamaged("team " + code + " twice in a group");
    group.teams.push_back(code);
    too_many(static_cast<int>(group.teams.size()), 6, "teams in a group");
  }
  for (const TiXmlElement* c = e.FirstChildElement("pre_round_stats"); c;
       c = c->NextSiblingElement("pre_round_stats")) {
    // The order follows the constructor: goals scored, goals conceded, wins, draws, losses, code.
    // The five numbers share a type, so a swapped pair would still compile.
    tPreRoundStats s(number(*c, "home_goals", 0, MAX_COUNTER),
                     number(*c, "visitor_goals", 0, MAX_COUNTER), number(*c, "wins", 0, 99),
                     number(*c, "draws", 0, 99), number(*c, "lose", 0, 99),
                     team_code(*c, "country"));
    group.pre_round_stats.push_back(s);
    too_many(static_cast<int>(group.pre_round_stats.size()), 6, "carried rows in a group");
  }
  for (const TiXmlElement* c = e.FirstChildElement("played_match"); c;
       c = c->NextSiblingElement("played_match")) {
    // The lower limit -1 lets through matches that have not been played.
    tPlayedMatch m(team_code(*c, "home"), team_code(*c, "visitor"),
                   number(*c, "goals_home", -1, MAX_GOALS),
                   number(*c, "goals_visitor", -1, MAX_GOALS));
    // Both sides must be teams of this group and differ: "GER" against "GER" is refused even if
    // the group contains it.
    if (!group.contains_team(m.home) || !group.contains_team(m.visitor) || m.home == m.visitor)
      throw tDamaged("a match of " + m.home + " and " + m.visitor + " outside its group");
    group.played_matches.push_back(std::move(m));
    too_many(static_cast<int>(group.played_matches.size()), MAX_MATCHES, "matches in a group");
  }
}

// Reads one phase into an emptied list. The element must exist but may hold no groups; otherwise
// the number of groups and the teams in each must match exactly.
template <class Group>
void read_phase(const TiXmlElement& root, const char* name, std::vector<Group>& groups,
                int group_count, int team_count) {
  groups.clear();
  for (const TiXmlElement* g = child(root, name).FirstChildElement("group"); g;
       g = g->NextSiblingElement("group")) {
    groups.emplace_back();
    read_group(*g, groups.back());
    too_many(static_cast<int>(groups.size()), group_count, "groups in a phase");
  }
  // Later phases are empty until they are reached; read_record decides which ones the progress
  // requires.
  if (groups.empty()) return;
  // Too many groups have already been refused in the loop, so this catches too few, such as 3
  // preliminary groups instead of 4.
  if (static_cast<int>(groups.size()) != group_count)
    throw tDamaged(std::string(name) + " holds " + std::to_string(groups.size()) +
                   " groups instead of " + std::to_string(group_count));
  for (const Group& g : groups) {
    if (static_cast<int>(g.teams.size()) != team_count)
      throw tDamaged(std::string("a group of ") + name + " holds " +
                     std::to_string(g.teams.size()) + " teams instead of " +
                     std::to_string(team_count));
  }
}

void read_record(const TiXmlElement& root, tTournament& r, bool version_one) {
  // Longer than a valid tournament name may be, which does no harm: load_tournament replaces a
  // differing name with the one it was asked for.
  r.name = text_attribute(root, "name", 256);
  r.country = team_code(root, "country");
  r.date = text_attribute(root, "date", 32);
  r.halftime = number(root, "halftime", 1, MAX_HALFTIME);
  r.difficult = number(root, "difficult", 0, 4);
  r.match_progress = number(root, "match_progress", TP_PRELIMINARY, TP_FINISHED);
  // The attribute must be present, but any value other than "1" reads as false.
  r.violations = std::string(attribute(root, "violations")) == "1";

  read_phase(root, "pre_group_phase", r.pre_group_phase, 4, 4);
  read_phase(root, "main_group_phase", r.main_group_phase, 2, 6);
  read_phase(root, "ko_phase", r.ko_phase, 1, 6);
  // In files of version "1" the final group's stored name is replaced by a blank; version "1.01"
  // keeps what the file says. This has to follow read_phase, which fills the list.
  if (version_one && !r.ko_phase.empty()) r.ko_phase.front().name = L" ";
  if (r.pre_group_phase.empty()) throw tDamaged("the preliminary round has no groups");
  // The user's nation must be in a preliminary group, whatever phase the tournament has reached.
  bool own = false;
  for (const tTournamentGroups& g : r.pre_group_phase) own = own || g.contains_team(r.country);
  if (!own) throw tDamaged("the own nation " + r.country + " plays in no preliminary group");
  // Progress is tested with >=, so each stage also needs the groups of the earlier ones: a
  // finished tournament must have preliminary, main and final groups.
  if (r.match_progress >= TP_MAIN && r.main_group_phase.empty())
    throw tDamaged("the main round has no groups");
  if (r.match_progress >= TP_FINAL && r.ko_phase.empty())
    throw tDamaged("the final round has no group");

  r.field_player_stats.clear();
  // A missing list element is damage, an empty one is not; it simply gives no rows.
  for (const TiXmlElement* p = child(root, "field_player_stats").FirstChildElement("fieldplayer");
       p; p = p->NextSiblingElement("fieldplayer")) {
    tFieldPlayerStats s;
    s.name = text_attribute(*p, "name", 128);
    s.goals = number(*p, "goals", 0, MAX_COUNTER);
    s.throws = number(*p, "throws", 0, MAX_COUNTER);
    s.seven_m_goals = number(*p, "seven_m_goals", 0, MAX_COUNTER);
    s.seven_m_throws = number(*p, "seven_m_throws", 0, MAX_COUNTER);
    s.time_penalties = number(*p, "time_penalties", 0, MAX_COUNTER);
    s.warning = number(*p, "warning", 0, MAX_COUNTER);
    s.disqualification = number(*p, "disqualification", 0, MAX_COUNTER);
    r.field_player_stats.push_back(std::move(s));
    // The 65th row ends the reading with tDamaged.
    too_many(static_cast<int>(r.field_player_stats.size()), MAX_ROWS, "field players");
  }
  r.goal_keeper_stats.clear();
  for (const TiXmlElement* p = child(root, "goal_keeper_stats").FirstChildElement("goalkeeper"); p;
       p = p->NextSiblingElement("goalkeeper")) {
    tGoalkeeperStats s;
    s.name = text_attribute(*p, "name", 128);
    s.hold = number(*p, "hold", 0, MAX_COUNTER);
    s.throws = number(*p, "throws", 0, MAX_COUNTER);
    s.seven_m_hold = number(*p, "seven_m_hold", 0, MAX_COUNTER);
    s.seven_m_throws = number(*p, "seven_m_throws", 0, MAX_COUNTER);
    s.warning = number(*p, "warning", 0, MAX_COUNTER);
    s.disqualification = number(*p, "disqualification", 0, MAX_COUNTER);
    r.goal_keeper_stats.push_back(std::move(s));
    too_many(static_cast<int>(r.goal_keeper_stats.size()), MAX_ROWS, "goalkeepers");
  }
}
}  // namespace

// Builds the whole document in memory and returns its text; no file is touched here. Tables and
// the player statistics of single matches are not part of it.
std::string write_tournament_xml(const tTournament& r) {
  TiXmlDocument doc;
  auto* root = new TiXmlElement("tournament");
  root->SetAttribute("name", r.name);
  root->SetAttribute("country", r.country);
  set_int(*root, "halftime", r.halftime);
  // Written as the text that read_record compares with, where only "1" means true.
  root->SetAttribute("violations", r.violations ? "1" : "0");
  set_int(*root, "difficult", r.difficult);
  set_int(*root, "match_progress", r.match_progress);
  root->SetAttribute("date", r.date);
  // Must be a version that read_tournament_xml accepts, or newly saved files would come back as
  // TR_UNKNOWN_VERSION. Writing "1" would make the reader replace the final group's name.
  root->SetAttribute("Version", "1.01");
  root->LinkEndChild(phase_to_xml("pre_group_phase", r.pre_group_phase));
  root->LinkEndChild(phase_to_xml("main_group_phase", r.main_group_phase));
  root->LinkEndChild(phase_to_xml("ko_phase", r.ko_phase));
  auto* field = new TiXmlElement("field_player_stats");
  for (const tFieldPlayerStats& s : r.field_player_stats) {
    auto* e = new TiXmlElement("fieldplayer");
    e->SetAttribute("name", s.name);
    set_int(*e, "goals", s.goals);
    set_int(*e, "throws", s.throws);
    set_int(*e, "seven_m_goals", s.seven_m_goals);
    set_int(*e, "seven_m_throws", s.seven_m_throws);
    set_int(*e, "time_penalties", s.time_penalties);
    set_int(*e, "warning", s.warning);
    set_int(*e, "disqualification", s.disqualification);
    field->LinkEndChild(e);
  }
  root->LinkEndChild(field);
  auto* keepers = new TiXmlElement("goal_keeper_stats");
  for (const tGoalkeeperStats& s : r.goal_keeper_stats) {
    auto* e = new TiXmlElement("goalkeeper");
    e->SetAttribute("name", s.name);
    set_int(*e, "hold", s.hold);
    set_int(*e, "throws", s.throws);
    set_int(*e, "seven_m_hold", s.seven_m_hold);
    set_int(*e, "seven_m_throws", s.seven_m_throws);
    set_int(*e, "warning", s.warning);
    set_int(*e, "disqualification", s.disqualification);
    keepers->LinkEndChild(e);
  }
  root->LinkEndChild(keepers);
  // From here the document owns the root and everything linked below it, and frees it all on
  // return.
  doc.LinkEndChild(root);
  TiXmlPrinter printer;
  printer.SetIndent("  ");
  doc.Accept(&printer);
  // CStr points into the printer's buffer; the returned string copies it before the printer is
  // destroyed.
  return printer.CStr();
}

eTournamentRead read_tournament_xml(const std::string& text, tTournament& record,
                                    std::string& reason) {
  // From here on an empty reason means that no check has failed so far, and each later step runs
  // only in that case. The checks on the raw text must come before the parser sees it.
  reason = qapf::check_xml_bounds(text);
  if (reason.empty() && !is_utf8(text)) reason = "not an XML file: the text is not UTF-8";
  TiXmlDocument doc;
  if (reason.empty()) {
    // Naming the encoding keeps the parser from choosing one by the file's XML declaration.
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) reason = std::string("not an XML file: ") + doc.ErrorDesc();
  }
  const TiXmlElement* root = reason.empty() ? doc.RootElement() : nullptr;
  if (reason.empty() && (!root || std::string(root->Value()) != "tournament"))
    reason = "no root element \"tournament\"";
  if (!reason.empty()) {
    record = tTournament();
    return TR_DAMAGED;
  }
  const char* version = root->Attribute("Version");
  const std::string v = version ? version : "";
  // Versions are compared as text, so "1.0" is unknown, and so is a file without the attribute.
  if (v != "1" && v != "1.01") {
    // Only the country is set; the record's other fields keep what the caller had in them.
    record.country = UNKNOWN_VERSION_COUNTRY;
    reason = "unknown version \"" + v + "\"";
    return TR_UNKNOWN_VERSION;
  }
  // A separate record takes the values, so a refusal halfway leaves no mixture of old and new
  // fields in the caller's.
  tTournament read;
  try {
    read_record(*root, read, v == "1");
  } catch (const tDamaged& e) {
    // Copied, because the exception and its message end with this handler.
    reason = e.what();
    record = tTournament();
    return TR_DAMAGED;
  }
  record = std::move(read);
  return TR_READ;
}

}  // namespace ov
