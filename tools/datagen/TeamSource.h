#pragma once
// Reader of the readable team source (content/data/teams.txt).

#include <istream>
#include <string>
#include <vector>

namespace datagen {

struct tPlayerSource {
  int shirt = 0;
  std::string first_name;
  std::string last_name;
  std::string task;     // keeper, field, substitute, reserve
  std::string attack;   // LA RL RM RR RA KM or "-"
  std::string defence;  // AR HR HMR HML HL AL or "-"
  int quality = 0;      // 0..100
  int line = 0;
};

struct tTeamSource {
  std::string code;
  int group = 0;
  std::string name;
  std::vector<tPlayerSource> players;
};

struct tDatabaseSource {
  unsigned seed = 0;
  std::vector<tTeamSource> teams;
};

// Parses the source; throws std::runtime_error naming the line on a fault.
tDatabaseSource read_team_source(std::istream& in);

}  // namespace datagen
