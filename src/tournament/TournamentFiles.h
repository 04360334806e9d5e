#pragma once
// The tournament folder ("tournaments/" of the per-user folder): the list
// file "tournaments.cfg" (one line "tournament=<name>" per tournament, in
// creation order) and one "<name>.xml" per tournament. Every file is
// written to a temporary file and renamed; every failure is logged and
// reported, and never leaves a half-written or lost file.
#include <string>
#include <vector>
#include "tournament/TournamentXml.h"

namespace ov {
namespace db {
class TeamDatabase;
}

// At most this many tournaments exist.
constexpr std::size_t MAX_TOURNAMENTS = 6;
// Longest name in bytes.
constexpr std::size_t MAX_TOURNAMENT_NAME = 40;

// Whether a name may name a tournament (and so a file): 1 to 40 bytes of
// UTF-8 letters (any above ASCII), digits, blanks and "-_!'()&,+", no
// blank at either end; never "." or "/", never a name the list file would
// read back differently.
bool is_valid_tournament_name(const std::string& name);

// The per-user tournament folder, created: ".../Quarnel/Velmora/tournaments/".
std::string get_tournament_folder();
std::string tournament_list_path(const std::string& folder);
// The tournament's file; empty for a name that is not valid.
std::string tournament_file_path(const std::string& folder, const std::string& name);

// The names of a list file's text: every value of the key "tournament" in
// file order (Ogre's key-value reading: separators tab, ':' and '=', values
// trimmed); names that are not valid and repeated names are left out
// (logged), and at most MAX_TOURNAMENTS are kept.
std::vector<std::string> parse_tournament_list(const std::string& text);
std::string format_tournament_list(const std::vector<std::string>& names);

// A missing list file is an empty list (true); an unreadable one is an
// empty list with the reason (false).
bool load_tournament_list(const std::string& folder, std::vector<std::string>& names,
                          std::string& reason);
bool save_tournament_list(const std::string& folder, const std::vector<std::string>& names,
                          std::string& reason);

// Writes "<name>.xml"; false (logged, any old file untouched) when the name
// is not valid or the file cannot be written.
bool save_tournament(const std::string& folder, const tTournament& record, std::string& reason);
// Reads "<name>.xml" into the record. A missing file is TR_DAMAGED with
// the reason; the file itself is never changed by reading. Given the team
// database, a file naming a team it does not have is TR_DAMAGED too: such
// a tournament could not be played.
eTournamentRead load_tournament(const std::string& folder, const std::string& name,
                                tTournament& record, std::string& reason,
                                const db::TeamDatabase* teams = nullptr);
// Removes the tournament's line from the list file (by name, never by
// position), then its file.
bool delete_tournament(const std::string& folder, const std::string& name, std::string& reason);

}  // namespace ov
