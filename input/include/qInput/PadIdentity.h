#pragma once
// How a pad's identity text is made from what the system tells of it, so
// that a re-plugged pad gets its id back where the system allows and two
// identical pads never share one.
#include <functional>
#include <string>

namespace qInput {

// What the system reports of one attached pad.
struct tPadDescription {
  std::string guid;    // the model's GUID text; equal for identical pads
  std::string serial;  // empty when the device has none
  std::string path;    // the device node ("/dev/input/event5"); may be empty
};

// The name of the link in `by_path_folder` (the port-based names of the
// device nodes, "/dev/input/by-path") that leads to `device_path`; empty
// when none does. Unlike the node's own name it stays the same when the pad
// is plugged into the same port again.
std::string stable_device_path(const std::string& device_path,
                               const std::string& by_path_folder = "/dev/input/by-path");

// The identity text: the GUID with the serial, else with the port-based
// path, else the GUID alone. While `taken` holds for the text, "#2", "#3"
// ... are appended (the order of connection tells identical pads apart).
std::string pad_identity_text(const tPadDescription& pad,
                              const std::function<bool(const std::string&)>& taken,
                              const std::string& by_path_folder = "/dev/input/by-path");

}  // namespace qInput
