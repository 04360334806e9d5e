/*
 * Stores the match status field by field and reads it back in the same order. The match functions
 * call the team functions, home before visitor. No field names or sizes go into the archive, so a
 * change to a writer needs the same change in its reader.
 */
#include "match/MatchStatus.h"

namespace ov {

void write_team_status(qapf::tArchive& archive, const tTeamMatchStatus& status) {
  archive.write<float>(status.possession_time);
  archive.write<float>(status.offence_time);
  archive.write<float>(status.defence_time);
  // These four counters have the same width, so swapping two of them on one side only would raise
  // no error and just exchange their values.
  archive.write<std::int32_t>(status.goals);
  archive.write<std::int32_t>(status.throws);
  archive.write<std::int32_t>(status.block_attempts);
  archive.write<std::int32_t>(status.blocks);
}

tTeamMatchStatus read_team_status(qapf::tArchive& archive) {
  tTeamMatchStatus status;
  status.possession_time = archive.read<float>();
  status.offence_time = archive.read<float>();
  status.defence_time = archive.read<float>();
  status.goals = archive.read<std::int32_t>();
  status.throws = archive.read<std::int32_t>();
  status.block_attempts = archive.read<std::int32_t>();
  status.blocks = archive.read<std::int32_t>();
  return status;
}

void write_match_status(qapf::tArchive& archive, const tMatchStatus& status) {
  archive.write<std::int32_t>(status.phase);
  archive.write<float>(status.period_time_left);
  // The state and the passive time come before the team blocks here, unlike in the struct.
  archive.write<std::int32_t>(status.state);
  archive.write<float>(status.passive_time_left);
  write_team_status(archive, status.home);
  write_team_status(archive, status.visitor);
}

tMatchStatus read_match_status(qapf::tArchive& archive) {
  tMatchStatus status;
  status.phase = archive.read<std::int32_t>();
  status.period_time_left = archive.read<float>();
  status.state = archive.read<std::int32_t>();
  status.passive_time_left = archive.read<float>();
  status.home = read_team_status(archive);
  status.visitor = read_team_status(archive);
  return status;
}

}  // namespace ov
