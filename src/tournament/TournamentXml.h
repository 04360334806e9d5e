#pragma once
// The tournament's XML file: written with every field the record keeps
// (the standings and the per-match statistics are not saved), read back
// with every value checked.
#include <string>
#include "tournament/TournamentRecord.h"

namespace ov {

// The file's text: root "tournament" (name, country, halftime, violations,
// difficult, match_progress, date, Version "1.01"), then its five phase and
// statistics elements. No XML declaration.
std::string write_tournament_xml(const tTournament& record);

enum eTournamentRead {
  TR_READ,             // the record holds the file
  TR_UNKNOWN_VERSION,  // only the record's country changed, to "arg"
  TR_DAMAGED,          // the record is reset to a default record; the reason says why
};

// Reads a file's text into the record. A damaged file (not XML, too large
// or deep, no root "tournament", a missing or malformed attribute or
// element, a number that is not a decimal integer or out of its range, a
// group shape that no phase has, a team code that is not three capital
// letters, the own nation in no preliminary group, a match of teams outside
// its group) never raises: it gives TR_DAMAGED with the reason.
eTournamentRead read_tournament_xml(const std::string& text, tTournament& record,
                                    std::string& reason);

}  // namespace ov
