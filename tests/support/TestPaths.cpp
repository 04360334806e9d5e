/*
 * Reads each folder from its environment variable at every call; an empty value aborts like an
 * unset one, since an empty path would silently mean relative paths.
 */
#include "TestPaths.h"

#include <cstdio>
#include <cstdlib>

namespace vtest {
namespace {

std::filesystem::path from_environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) {
    std::fprintf(stderr, "%s is not set: run the tests through ctest or tools/run-test.sh\n", name);
    std::abort();
  }
  return value;
}

}  // namespace

std::filesystem::path stage_dir() {
  return from_environment("VELMORA_STAGE_DIR");
}
std::filesystem::path source_dir() {
  return from_environment("VELMORA_SOURCE_DIR");
}

}  // namespace vtest
