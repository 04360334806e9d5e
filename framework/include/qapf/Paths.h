#pragma once
// The application's per-user and shared folders (XDG locations). Every
// function returns a path with forward slashes that ends in "/" and creates
// the folder, with missing parents, when it does not exist yet.
#include <string>

namespace qapf {

enum eSpecialFolder {
  SF_APP_DATA = 0,         // $XDG_DATA_HOME (default ~/.local/share)
  SF_DOCUMENTS = 1,        // XDG documents folder (default ~/Documents)
  SF_COMMON_APP_DATA = 2,  // no machine-wide writable place: $XDG_CONFIG_HOME
                           // (default ~/.config), where the key maps live
  SF_PICTURES = 3,         // XDG pictures folder (default ~/Pictures)
};

// Stores the application folder name ("Quarnel/Velmora"), backslashes
// turned into "/". Until set it is "unknown/unknownapplication".
void set_app_folder_name(const std::string& name);
const std::string& get_app_folder_name();

// The system folder of that id, "/", the sub path, "/". Raises
// std::runtime_error "Cannot acces public appdata directory" when the path
// exists but is no folder, and a clear message when it cannot be created.
std::string get_special_folder_path(eSpecialFolder folder, const std::string& sub_path);

// The folder of its kind, the application folder name, the sub path, "/".
std::string get_app_data_path(const std::string& sub_path);
std::string get_app_data_path();
std::string get_documents_path(const std::string& sub_path);
std::string get_common_app_data_path(const std::string& sub_path);
std::string get_pictures_path(const std::string& sub_path);

// The per-user copy of a file if it exists, else `install_path` itself.
// `install_path` is relative to the installation folder ("data/tweaking.cfg").
std::string find_user_file(const std::string& install_path);
// Where a file that the game writes into the installation folder goes: the
// per-user folder (created) followed by `install_path`.
std::string user_file_path(const std::string& install_path);

}  // namespace qapf
