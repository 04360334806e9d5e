/*
 * Makes a uniquely named directory, hands out paths below it and deletes the whole tree when the
 * object dies; copying is deleted because two owners would remove the same tree.
 */
#pragma once
// A fresh folder below the test run's TMPDIR, removed with the object.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vtest {

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/velmora-XXXXXX";
    // mkdtemp replaces the six X's inside the buffer itself, so the pattern must be a writable
    // string.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a final '/'.
  std::string str() const { return path_ + "/"; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    // Lets a name carry subfolders.
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream(file(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace vtest
