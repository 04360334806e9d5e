#pragma once
// What is saved when an error ends the run: a folder
// "screenshots/ex-%Y-%m-%d_%H_%i_%s" in the documents folder with a picture
// of the desktop, the render window's contents (both JPEG, through OGRE's
// FreeImage codec), the error text and copies of the three logs. Works
// before OGRE or a window exists: whatever is missing is skipped.

#include <string>
#include <vector>

namespace Ogre {
class RenderWindow;
}

namespace ov {

struct tCrashReport {
  std::string folder;              // ends in "/"
  std::vector<std::string> files;  // the files written, by name
};

// "ex-" and the local date and time of `seconds` (since the epoch).
std::string crash_folder_name(long long seconds);

// Writes the crash folder. `window` may be null; `user_folder` holds the
// logs ("application.log", "vovuvoza_app.log" as "app.log", "Ogre.log").
// Never throws: a step that fails is left out of the report.
tCrashReport write_crash_folder(const std::string& error_text, Ogre::RenderWindow* window,
                                const std::string& user_folder);

// Encodes 8-bit RGB rows (top first) as JPEG through OGRE's FreeImage codec
// (loaded on first use); false without an OGRE root or codec.
bool write_jpeg(const std::string& path, const unsigned char* rgb, int width, int height);

// Tells the user where the folder is and offers to open it.
void report_crash(const std::string& error_text, const tCrashReport& report);

}  // namespace ov
