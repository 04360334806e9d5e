#pragma once
// Folders the test runner hands over in the environment, so that no
// checkout's absolute path is compiled into a test.
#include <filesystem>

namespace vtest {

// The staged game folder (VELMORA_STAGE_DIR); aborts the test run when unset.
std::filesystem::path stage_dir();
// The source tree (VELMORA_SOURCE_DIR); aborts the test run when unset.
std::filesystem::path source_dir();

}  // namespace vtest
