#pragma once
// Stored replays on disk: the per-user folder they go to, a save that never
// leaves a damaged file in place, and the reading of a replay file.

#include "engine/StoredReplay.h"

#include <qapf/SmartPtr.h>

#include <string>

namespace ov {

// "<per-user data folder>/replays/", created when missing.
std::string get_replay_folder();
// The file of the replay called `name` in that folder: name + ".rsrs". An
// empty name, or one with a path separator or "..", raises
// InvalidParametersException.
std::string get_replay_path(const std::string& name);
// Writes the replay stream into path + ".tmp", forces it to the disk and
// renames it over `path`, so that a crash during the save leaves the old
// file (or none) in place, never a part. A failure raises
// Ogre::IOException "Cannot save replay ..." and removes the temporary file.
void save_replay(const StoredReplay& replay, const std::string& path);
// Reads a replay file. A file that does not open raises
// FileNotFoundException "The replay <path> was not found on disk"; a damaged
// one raises what StoredReplay::read_bytes raises.
qapf::SmartPtr<StoredReplay> load_replay(const std::string& path);

}  // namespace ov
