/*
 * Keeps tournaments on disk as one list file and one XML file per tournament. A path is built from
 * a name only after is_valid_tournament_name accepts it, so the name check guards both the file
 * paths and the list format. Loading runs from path to text to read_tournament_xml, then compares
 * the record with the team database and with the name it was asked for. Records and list are saved
 * by separate calls: save_tournament does not touch the list, while delete_tournament changes the
 * list first and the file last.
 */
#include "tournament/TournamentFiles.h"
#include <OgreConfigFile.h>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <qapf/LogStream.h>
#include <qapf/Paths.h>
#include <qapf/Utf.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "common/TextFiles.h"
#include "data/TeamDatabase.h"

namespace ov {
namespace {
// Upper limit handed to read_text_file. A full list stays far below it: six lines of 11 + 40 + 1
// bytes are 312 bytes.
constexpr std::size_t MAX_LIST_BYTES = 64 * 1024;
constexpr std::size_t MAX_XML_BYTES = 1024 * 1024;

// Dot and slash are not in the set, since they could turn a name into another path; neither are
// tab, ':' and '=', at which the list reader splits a line.
bool is_allowed_ascii(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr(" -_!'()&,+", c) != nullptr;
}

// The first team code of the record the database does not have; empty
// when it has them all.
std::string unknown_team(const tTournament& record, const db::TeamDatabase& teams) {
  // Holds pointers into the record instead of copies, which works because the record stays
  // unchanged during the call. The user's nation comes first, so it is also the first to be
  // reported.
  std::vector<const std::string*> codes{&record.country};
  const auto add_group = [&codes](const tTournamentGroups& group) {
    for (const std::string& code : group.teams) codes.push_back(&code);
    for (const tPlayedMatch& m : group.played_matches) {
      codes.push_back(&m.home);
      codes.push_back(&m.visitor);
    }
    for (const tPreRoundStats& row : group.pre_round_stats) codes.push_back(&row.country);
  };
  for (const tTournamentGroups& g : record.pre_group_phase) add_group(g);
  for (const tTournamentGroups& g : record.main_group_phase) add_group(g);
  for (const tKOTournamentGroup& g : record.ko_phase) add_group(g);
  for (const std::string* code : codes) {
    if (!teams.get_team(*code)) return *code;
  }
  // Empty cannot be mistaken for a code: the caller passes a record that was read successfully,
  // and team_code lets only three-letter codes into it.
  return std::string();
}

bool file_exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}
}  // namespace

bool is_valid_tournament_name(const std::string& name) {
  // The size counts bytes, not letters: 20 letters of two bytes each fill the 40. Refusing the
  // empty name here also makes front() and back() below valid.
  if (name.empty() || name.size() > MAX_TOURNAMENT_NAME) return false;
  // The list reader trims values, so a name with an outer blank would come back changed and no
  // longer match its file.
  if (name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Bytes from 0x80 up are parts of longer UTF-8 sequences and are judged after decoding.
    // Without the cast a signed char would make them negative, and they would be refused here.
    if (static_cast<unsigned char>(c) < 0x80 && !is_allowed_ascii(c)) return false;
  }
  try {
    const std::wstring wide = qapf::utf8_to_utf16(name);
    // Control characters above ASCII (C1) have no place in a name.
    for (wchar_t w : wide) {
      // U+0085 is stored as the bytes C2 85, which both pass the loop above; only the decoded
      // value 0x85 shows what it is.
      if (w >= 0x80 && w < 0xA0) return false;
    }
  } catch (const qapf::UtfConversionException&) {
    return false;
  }
  return true;
}

std::string get_tournament_folder() {
  return qapf::get_app_data_path("tournaments");
}

// Plain concatenation, here and in tournament_file_path: the folder must end in a separator, so
// that "x/" gives "x/tournaments.cfg".
std::string tournament_list_path(const std::string& folder) {
  return folder + "tournaments.cfg";
}

std::string tournament_file_path(const std::string& folder, const std::string& name) {
  if (!is_valid_tournament_name(name)) return std::string();
  return folder + name + ".xml";
}

std::vector<std::string> parse_tournament_list(const std::string& text) {
  std::vector<std::string> names;
  Ogre::ConfigFile file;
  try {
    // The stream reads straight from the text's buffer: false leaves the memory with the string,
    // true makes the stream read-only, which is why casting const away does no harm.
    Ogre::DataStreamPtr stream(
        new Ogre::MemoryDataStream(const_cast<char*>(text.data()), text.size(), false, true));
    file.load(stream, "\t:=", true);
  } catch (const Ogre::Exception& e) {
    g_log << "tournaments.cfg cannot be read: " << e.getDescription() << qapf::logging::error;
    return names;
  }
  const Ogre::ConfigFile::SettingsMultiMap& settings = file.getSettings();
  // A multimap keeps entries of equal key in the order of insertion, which gives the names in file
  // order.
  const auto range = settings.equal_range("tournament");
  for (auto it = range.first; it != range.second; ++it) {
    const std::string& name = it->second;
    // Names that are left out take no place: six good names after a bad one are all kept. A
    // repeated name is reported as such even when the list is already full.
    if (!is_valid_tournament_name(name)) {
      g_log << "tournaments.cfg: \"" << name << "\" is no tournament name; left out"
            << qapf::logging::warn;
    } else if (std::find(names.begin(), names.end(), name) != names.end()) {
      g_log << "tournaments.cfg: \"" << name << "\" is listed twice" << qapf::logging::warn;
    } else if (names.size() >= MAX_TOURNAMENTS) {
      g_log << "tournaments.cfg: more than " << MAX_TOURNAMENTS << " tournaments; \"" << name
            << "\" left out" << qapf::logging::warn;
    } else {
      names.push_back(name);
    }
  }
  return names;
}

std::string format_tournament_list(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "tournament=" + name + "\n";
  return text;
}

bool load_tournament_list(const std::string& folder, std::vector<std::string>& names,
                          std::string& reason) {
  names.clear();
  const std::string path = tournament_list_path(folder);
  if (!file_exists(path)) return true;
  std::string text;
  if (!read_text_file(path, text, MAX_LIST_BYTES)) {
    reason = path + " cannot be read or is too large";
    g_log << reason << qapf::logging::error;
    return false;
  }
  names = parse_tournament_list(text);
  return true;
}

bool save_tournament_list(const std::string& folder, const std::vector<std::string>& names,
                          std::string& reason) {
  // All names are checked before anything is written, so one bad name leaves the old list file as
  // it was.
  for (const std::string& name : names) {
    if (!is_valid_tournament_name(name)) {
      reason = "\"" + name + "\" is no tournament name";
      g_log << "tournaments.cfg not written: " << reason << qapf::logging::error;
      return false;
    }
  }
  if (!write_text_file_atomically(tournament_list_path(folder), format_tournament_list(names),
                                  reason)) {
    g_log << "tournaments.cfg not written: " << reason << qapf::logging::error;
    return false;
  }
  return true;
}

bool save_tournament(const std::string& folder, const tTournament& record, std::string& reason) {
  const std::string path = tournament_file_path(folder, record.name);
  if (path.empty()) {
    reason = "\"" + record.name + "\" is no tournament name";
  } else {
    try {
      // The XML text is complete before the writer is called, so a failed conversion cannot touch
      // an existing file. Every failure runs on to the shared log line below.
      if (write_text_file_atomically(path, write_tournament_xml(record), reason)) return true;
    } catch (const qapf::UtfConversionException& e) {
      reason = e.what();  // a group name that is no text
    }
  }
  g_log << "tournament not saved: " << reason << qapf::logging::error;
  return false;
}

eTournamentRead load_tournament(const std::string& folder, const std::string& name,
                                tTournament& record, std::string& reason,
                                const db::TeamDatabase* teams) {
  const std::string path = tournament_file_path(folder, name);
  std::string text;
  // Preset for the two branches that never reach the reader.
  eTournamentRead result = TR_DAMAGED;
  if (path.empty()) {
    reason = "\"" + name + "\" is no tournament name";
    record = tTournament();
  } else if (!read_text_file(path, text, MAX_XML_BYTES)) {
    reason = path + " cannot be read or is too large";
    record = tTournament();
  } else {
    result = read_tournament_xml(text, record, reason);
    const std::string unknown =
        result == TR_READ && teams ? unknown_team(record, *teams) : std::string();
    if (!unknown.empty()) {
      reason = "no team " + unknown + " in the team database";
      record = tTournament();
      result = TR_DAMAGED;
    }
    if (result == TR_READ && record.name != name) {
      // The list names the file; a record naming another would be saved
      // over a different tournament.
      g_log << path << " names the tournament \"" << record.name << "\"; taken as \"" << name
            << "\"" << qapf::logging::warn;
      record.name = name;
    }
    // The reader knows no file name, so the path is put in front here; the earlier branches have
    // worded their reasons in full.
    if (result != TR_READ) reason = path + ": " + reason;
  }
  if (result == TR_DAMAGED) g_log << "tournament not loaded: " << reason << qapf::logging::error;
  if (result == TR_UNKNOWN_VERSION) g_log << reason << qapf::logging::warn;
  return result;
}

bool delete_tournament(const std::string& folder, const std::string& name, std::string& reason) {
  std::vector<std::string> names;
  if (!load_tournament_list(folder, names, reason)) return false;
  // A name that is not listed changes nothing here, and its file is still removed below.
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
  if (!save_tournament_list(folder, names, reason)) return false;
  const std::string path = tournament_file_path(folder, name);
  // A file that is already gone counts as deleted. If removal fails, the list no longer names the
  // tournament although its file remains.
  if (!path.empty() && std::remove(path.c_str()) != 0 && errno != ENOENT) {
    reason = path + ": " + std::strerror(errno);
    g_log << "tournament file not deleted: " << reason << qapf::logging::error;
    return false;
  }
  return true;
}

}  // namespace ov
