// datagen: builds the game's binary data files from their readable sources.
//
//   datagen teams <teams.txt> <teams.db>
//   datagen formations <formations.txtpb> <formations.for>
//
// Output is deterministic: the same source always gives the same bytes.

#include "NameCheck.h"
#include "SkillDraw.h"
#include "TeamSource.h"

#include "data/DataFile.h"

#include <google/protobuf/text_format.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

std::string read_text(const std::string& file_name) {
  // Binary mode keeps the bytes as they stand, with no translation of line ends.
  std::ifstream in(file_name, std::ios::in | std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot open " + file_name);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const std::string& file_name, const google::protobuf::Message& message) {
  // Checked before the file is touched; the exception lists the required fields that are not set.
  if (!message.IsInitialized()) {
    throw std::runtime_error("incomplete message: " + message.InitializationErrorString());
  }
  if (!ov::write_data_file(file_name, message)) {
    throw std::runtime_error("cannot write " + file_name);
  }
}

void make_teams(const std::string& source_name, const std::string& out_name) {
  std::istringstream in(read_text(source_name));
  const datagen::tDatabaseSource source = datagen::read_team_source(in);
  datagen::check_names(source);

  // One generator, seeded once, serves all teams in source order. Every draw advances it, so
  // adding or moving a player can change the values of those after him.
  qapf::RandomNumberGenerator random;
  random.seed(source.seed);
  proto::Database database;
  std::set<std::string> codes;
  for (const datagen::tTeamSource& team_source : source.teams) {
    if (!codes.insert(team_source.code).second) {
      throw std::runtime_error("team " + team_source.code + " appears twice");
    }
    proto::TeamDefinition& team = *database.add_teams();
    team.set_country_code(team_source.code);
    team.set_name(team_source.name);
    team.set_qualification_group(team_source.group);
    // A fresh set for each team: a shirt number must be unique within its team but may recur in
    // another.
    std::set<int> shirts;
    for (const datagen::tPlayerSource& player_source : team_source.players) {
      if (!shirts.insert(player_source.shirt).second) {
        throw std::runtime_error("line " + std::to_string(player_source.line) + ": shirt " +
                                 std::to_string(player_source.shirt) + " twice in " +
                                 team_source.code);
      }
      // add_players creates the entry inside the team message, which owns it, and make_player
      // fills it in place.
      datagen::make_player(player_source, random, *team.add_players());
    }
  }
  write(out_name, database);
}

void make_formations(const std::string& source_name, const std::string& out_name) {
  proto::FormationList formations;
  if (!google::protobuf::TextFormat::ParseFromString(read_text(source_name), &formations)) {
    throw std::runtime_error("cannot parse " + source_name);
  }
  write(out_name, formations);
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name counts as one, which leaves three for kind, source and output.
  if (argc != 4) {
    std::cerr << "usage: datagen teams|formations <source> <output>\n";
    return 2;
  }
  const std::string kind = argv[1];
  try {
    if (kind == "teams") {
      make_teams(argv[2], argv[3]);
    } else if (kind == "formations") {
      make_formations(argv[2], argv[3]);
    } else {
      std::cerr << "datagen: unknown kind " << kind << "\n";
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "datagen: " << argv[2] << ": " << e.what() << "\n";
    // Removes the output after a failure at any stage, so that an older file can't pass for the
    // result of this run. Exit code 1 stands for a failed build, 2 for a wrong call, which leaves
    // the output alone.
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
