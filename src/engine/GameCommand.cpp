/*
 * Turns a delay in seconds into the tick at which a command is due, and carries commands to and
 * from an archive. The constructor binds a command to its model's game; a command read by
 * deserialize has only an id and a tick, and validate then tells whether both are set.
 */
#include "engine/GameCommand.h"

#include "common/Exceptions.h"
#include "engine/BasicGame.h"

#include <qapf/Archive.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace ov {

ICommand::ICommand(Model* target, float delay) {
  if (delay < 0.0f) {
    std::ostringstream text;
    text << "Ein Commando soll um " << delay
         << " Sekunden später stattfinden (negativ (Vergangenheit) nicht möglich)";
    throw std::runtime_error(text.str());
  }
  // NaN passes the test for a negative delay, since comparisons with it are false, and is caught
  // here.
  if (!std::isfinite(delay))
    raise_invalid_parameters(__LINE__, __FILE__, "A game command needs a finite delay",
                             "Commando-System");
  BasicGame* game = target ? target->get_game() : nullptr;
  if (!game)
    raise_invalid_parameters(__LINE__, __FILE__, "A game command needs a model of a running game",
                             "Commando-System");
  model = target;
  model_id = target->get_instance_id();
  // Summed in 64 bits so that a late tick cannot wrap to an early one: tick 4294967000 plus 1000
  // ticks gives 4294968000, which is cut to 4294967294, one below NO_TICK.
  const std::uint64_t later = static_cast<std::uint64_t>(game->get_tick()) +
                              static_cast<std::uint32_t>(game->to_ticks(delay));
  // A delay beyond the tick counter's range never comes.
  tick = delay == 0.0f ? game->get_tick()
                       : static_cast<std::uint32_t>(std::min<std::uint64_t>(later, NO_TICK - 1));
}

void ICommand::serialize(qapf::tArchive& archive) {
  archive.write<std::uint32_t>(COMMAND_MARKER);
  archive.write<std::int32_t>(model_id);
  archive.write<std::uint32_t>(tick);
}

bool ICommand::deserialize(qapf::tArchive& archive) {
  if (archive.read<std::uint32_t>() != COMMAND_MARKER) return false;
  // The model pointer stays as it was; only the id is read.
  model_id = archive.read<std::int32_t>();
  tick = archive.read<std::uint32_t>();
  return true;
}

std::string ICommand::validate() const {
  if (tick == NO_TICK) return "the command has no tick";
  if (model_id < 0) return "the command names no model";
  return std::string();
}

}  // namespace ov
