/*
 * Builds a text that tells pads apart: the GUID, then the serial number or, without one, the name
 * of the port the pad is plugged into. A number is added while the text is already taken.
 */
#include "qInput/PadIdentity.h"
#include <filesystem>
#include <system_error>

namespace qInput {
namespace fs = std::filesystem;

std::string stable_device_path(const std::string& device_path, const std::string& by_path_folder) {
  if (device_path.empty()) return std::string();
  std::error_code ec;
  // Both sides are resolved to their final path, so links to the same node compare equal.
  const fs::path target = fs::canonical(device_path, ec);
  if (ec) return std::string();
  fs::directory_iterator it(by_path_folder, ec);
  if (ec) return std::string();
  std::string found;
  for (const fs::directory_entry& entry : it) {
    // A separate error code lets one broken link be skipped without ending the search.
    std::error_code link_ec;
    if (!entry.is_symlink(link_ec) || link_ec) continue;
    const fs::path resolved = fs::canonical(entry.path(), link_ec);
    if (link_ec || resolved != target) continue;
    // Several names may lead to one node; the smallest is the same each time.
    const std::string name = entry.path().filename().string();
    if (found.empty() || name < found) found = name;
  }
  return found;
}

std::string pad_identity_text(const tPadDescription& pad,
                              const std::function<bool(const std::string&)>& taken,
                              const std::string& by_path_folder) {
  std::string base = pad.guid;
  if (!pad.serial.empty()) {
    base += "-" + pad.serial;
  } else {
    const std::string port = stable_device_path(pad.path, by_path_folder);
    if (!port.empty()) base += "@" + port;
  }
  std::string text = base;
  // For a base "g" this tries "g", "g#2", "g#3" and so on; without a taken function the base is
  // used as it is.
  for (int slot = 2; taken && taken(text); ++slot) text = base + "#" + std::to_string(slot);
  return text;
}

}  // namespace qInput
