#pragma once
// A fresh scratch folder per test below the run's TEST_TMPDIR.

#include <filesystem>
#include <string>

namespace vtest {

std::filesystem::path scratch_dir(const std::string& name);
std::string read_text(const std::filesystem::path& path);
// The per-user folder of the game ("$XDG_DATA_HOME/Quarnel/Velmora/").
std::filesystem::path user_dir();

}  // namespace vtest
