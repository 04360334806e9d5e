/*
 * Binds a command to a model and to the absolute game tick at which it is due, and writes or reads
 * that state through an archive.
 */
#include "GameCommand.h"

#include "BasicGame.h"
#include "Exceptions.h"

#include <qapf/Archive.h>

#include <sstream>
#include <stdexcept>

namespace ov {

ICommand::ICommand(Model* target, float delay)
{
    if (delay < 0.0f) {
        std::ostringstream text;
        text << "Ein Commando soll um " << delay
             << " Sekunden später stattfinden (negativ (Vergangenheit) nicht möglich)";
        throw std::runtime_error(text.str());
    }
    BasicGame* game = target ? target->get_game() : nullptr;
    if (!game)
        raise_invalid_parameters(__LINE__, __FILE__, "A game command needs a model of a running game",
                                 "Commando-System");
    model = target;
    model_id = target->get_instance_id();
    // The delay is converted once, relative to the current tick; zero skips the conversion and
    // means the current tick.
    tick = delay == 0.0f ? game->get_tick() : game->get_tick() + static_cast<std::uint32_t>(game->to_ticks(delay));
}

void ICommand::serialize(qapf::tArchive& archive)
{
    // The marker goes first because deserialize checks it before it reads the id and the tick, in
    // this same order.
    archive.write<std::uint32_t>(COMMAND_MARKER);
    archive.write<std::int32_t>(model_id);
    archive.write<std::uint32_t>(tick);
}

bool ICommand::deserialize(qapf::tArchive& archive)
{
    if (archive.read<std::uint32_t>() != COMMAND_MARKER)
        return false;
    // Only the id comes back; the model pointer is not set here.
    model_id = archive.read<std::int32_t>();
    tick = archive.read<std::uint32_t>();
    return true;
}

} // namespace ov
