/*
 * Reads a text line by line into a list of teams, each holding the players listed after its own
 * line. The first word decides what a line is: seed, team, or otherwise the shirt number of a
 * player for the latest team. A fault ends the read at once with an exception that carries the
 * line's number.
 */
#include "TeamSource.h"

#include <sstream>
#include <stdexcept>

namespace datagen {

namespace {

[[noreturn]] void fail(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

}  // namespace

tDatabaseSource read_team_source(std::istream& in) {
  tDatabaseSource source;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    // A # cuts the line wherever it stands, even inside a word, so no name can contain one.
    const auto hash = text.find('#');
    if (hash != std::string::npos) {
      text.erase(hash);
    }
    std::istringstream words(text);
    std::string first;
    if (!(words >> first)) {
      continue;
    }
    if (first == "seed") {
      if (!(words >> source.seed)) {
        fail(line, "seed needs a number");
      }
    } else if (first == "team") {
      tTeamSource team;
      if (!(words >> team.code >> team.group)) {
        fail(line, "team needs a code and a group");
      }
      std::string word;
      while (words >> word) {
        // Words are rejoined with one blank, so a run of blanks inside a name shrinks to one.
        team.name += (team.name.empty() ? "" : " ") + word;
      }
      if (team.name.empty()) {
        fail(line, "team needs a name");
      }
      source.teams.push_back(team);
    } else {
      if (source.teams.empty()) {
        fail(line, "player before the first team");
      }
      tPlayerSource player;
      // Kept so that checks made after reading can still name the source line.
      player.line = line;
      try {
        player.shirt = std::stoi(first);
      } catch (const std::exception&) {
        fail(line, "unknown entry \"" + first + "\"");
      }
      if (!(words >> player.first_name >> player.last_name >> player.task >> player.attack >>
            player.defence >> player.quality)) {
        fail(line, "a player needs shirt, first and last name, task, attack, defence and quality");
      }
      if (player.quality < 0 || player.quality > 100) {
        fail(line, "quality outside 0..100");
      }
      source.teams.back().players.push_back(player);
    }
  }
  return source;
}

}  // namespace datagen
