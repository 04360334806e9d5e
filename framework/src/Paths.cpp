/*
 * Builds paths below the user's XDG folders, with fixed names under the home folder as fallback.
 * The get_..._path functions put the application folder name before the sub path and go through
 * get_special_folder_path, which creates a missing folder and returns it with a trailing slash. A
 * user's copy of an installed file has its place under the data folder, at the same relative path.
 * The application folder name is shared state, so set it before asking for paths.
 */
#include "qapf/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "qapf/StringUtils.h"

namespace fs = std::filesystem;

namespace qapf {

namespace {

// The local static is built on first use, so it is ready even for calls made during static
// initialisation.
std::string& app_folder_name() {
  static std::string name = "unknown/unknownapplication";
  return name;
}

std::string home_folder() {
  // An empty HOME counts as unset, and the user's passwd entry is tried next.
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()))
    if (pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  throw std::runtime_error("No home folder: HOME is not set and the user has no home entry");
}

std::string trim_slashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// An XDG base variable counts only when it holds an absolute path.
std::string xdg_base(const char* variable, const char* fallback_under_home) {
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') return trim_slashes(v);
  return home_folder() + "/" + fallback_under_home;
}

// XDG user folder (DOCUMENTS, PICTURES) from user-dirs.dirs, else the fallback.
std::string xdg_user_dir(const std::string& key, const char* fallback_under_home) {
  // If the file cannot be opened, the loop below reads nothing and the fallback is returned.
  std::ifstream file(xdg_base("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  const std::string prefix = "XDG_" + key + "_DIR=";
  std::string line;
  while (std::getline(file, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With the home folder /home/u, "$HOME/Docs" becomes "/home/u/Docs"; 5 is the length of
    // "$HOME".
    if (value.compare(0, 5, "$HOME") == 0) value = home_folder() + value.substr(5);
    // A relative or empty value does not end the search; a later line for the same key may still
    // supply an absolute one.
    if (!value.empty() && value[0] == '/') return trim_slashes(value);
  }
  return home_folder() + "/" + fallback_under_home;
}

std::string system_folder(eSpecialFolder folder) {
  switch (folder) {
    case SF_APP_DATA:
      return xdg_base("XDG_DATA_HOME", ".local/share");
    case SF_COMMON_APP_DATA:
      return xdg_base("XDG_CONFIG_HOME", ".config");
    case SF_DOCUMENTS:
      return xdg_user_dir("DOCUMENTS", "Documents");
    case SF_PICTURES:
      return xdg_user_dir("PICTURES", "Pictures");
  }
  throw std::invalid_argument("Unknown special folder id " + std::to_string(int(folder)));
}

std::string with_app_folder(const std::string& sub_path) {
  return sub_path.empty() ? app_folder_name() : app_folder_name() + "/" + sub_path;
}

}  // namespace

void set_app_folder_name(const std::string& name) {
  app_folder_name() = to_forward_slashes(name);
}

const std::string& get_app_folder_name() {
  return app_folder_name();
}

std::string get_special_folder_path(eSpecialFolder folder, const std::string& sub_path) {
  std::string path = system_folder(folder);
  const std::string sub = trim_slashes(to_forward_slashes(sub_path));
  // Adds a slash just when the sub path lacks a leading one: "a/b/" and "/a/b" both append "/a/b".
  if (!sub.empty()) path += (sub.front() == '/' ? "" : "/") + sub;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (!fs::is_directory(path, ec))
      throw std::runtime_error("Cannot acces public appdata directory");
  } else {
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path))
      throw std::runtime_error("Cannot create folder " + path + ": " + ec.message());
  }
  return path + "/";
}

std::string get_app_data_path(const std::string& sub_path) {
  return get_special_folder_path(SF_APP_DATA, with_app_folder(sub_path));
}
std::string get_app_data_path() {
  return get_app_data_path(std::string());
}
std::string get_documents_path(const std::string& sub_path) {
  return get_special_folder_path(SF_DOCUMENTS, with_app_folder(sub_path));
}
std::string get_common_app_data_path(const std::string& sub_path) {
  return get_special_folder_path(SF_COMMON_APP_DATA, with_app_folder(sub_path));
}
std::string get_pictures_path(const std::string& sub_path) {
  return get_special_folder_path(SF_PICTURES, with_app_folder(sub_path));
}

// "/opt/x/a.xml" maps to "opt/x/a.xml" below the application's data folder, as relative_path()
// drops the root. Asking for the path also creates its folder, so this touches the disk and can
// throw.
std::string user_file_path(const std::string& install_path) {
  const fs::path rel = fs::path(to_forward_slashes(install_path)).relative_path();
  const std::string folder = rel.parent_path().generic_string();
  return get_app_data_path(folder) + rel.filename().generic_string();
}

// The user's copy wins if it is a regular file. Otherwise the given path comes back unchanged,
// whether or not it exists.
std::string find_user_file(const std::string& install_path) {
  std::error_code ec;
  const std::string user = user_file_path(install_path);
  if (fs::is_regular_file(user, ec)) return user;
  return install_path;
}

}  // namespace qapf
