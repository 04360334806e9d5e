#include "ShellTestSupport.h"

#include <qapf/Paths.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vtest {

std::filesystem::path scratch_dir(const std::string& name) {
  const char* tmp = std::getenv("TEST_TMPDIR");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : "/tmp") / ("shell-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::filesystem::path user_dir() {
  qapf::set_app_folder_name("Quarnel/Velmora");
  return qapf::get_app_data_path();
}

}  // namespace vtest
