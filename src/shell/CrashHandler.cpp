/*
 * Saves what is known about a failed run in a time-stamped folder and tells the user where it
 * lies. write_crash_folder writes the error text first, then the two pictures, then the log
 * copies, and lists in its report what was really written; report_crash works from that report.
 * Both pictures go through the same codec check and the same JPEG encoder.
 */
#include "shell/CrashHandler.h"

#include "shell/Platform.h"
#include "shell/UserFiles.h"

#include <qapf/DateTime.h>
#include <qapf/LogStream.h>
#include <qapf/Paths.h>

#include <OgreCodec.h>
#include <OgreImage.h>
#include <OgrePixelFormat.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#ifndef VELMORA_OGRE_PLUGIN_DIR
#define VELMORA_OGRE_PLUGIN_DIR "/usr/lib/x86_64-linux-gnu/OGRE"
#endif

namespace ov {

namespace {

// FreeImage registers JPEG also as "jpe", which the PNG-only codec loaded
// first leaves free.
constexpr const char* JPEG_CODEC = "jpe";

// Loading a plugin can throw, so both callers run this inside a try block. The codec is looked up
// again after loading, so the answer depends on the registration and not on the load call.
bool ensure_jpeg_codec() {
  Ogre::Root* root = Ogre::Root::getSingletonPtr();
  if (!root) return false;
  if (!Ogre::Codec::isCodecRegistered(JPEG_CODEC))
    root->loadPlugin(std::string(VELMORA_OGRE_PLUGIN_DIR) + "/Codec_FreeImage");
  return Ogre::Codec::isCodecRegistered(JPEG_CODEC);
}

bool save_image_as_jpeg(Ogre::Image& image, const std::string& path) {
  Ogre::DataStreamPtr stream = image.encode(JPEG_CODEC);
  const std::string bytes = stream->getAsString();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened leaves the stream failed, so that case comes back as false
  // too.
  return static_cast<bool>(out);
}

}  // namespace

std::string crash_folder_name(long long seconds) {
  return qapf::DateTime(seconds).format("ex-%Y-%m-%d_%H_%i_%s");
}

bool write_jpeg(const std::string& path, const unsigned char* rgb, int width, int height) {
  try {
    if (!ensure_jpeg_codec() || width <= 0 || height <= 0) return false;
    Ogre::Image image;
    // The image wraps the caller's pixels without owning them, so `rgb` must stay valid until the
    // encoding is done. The cast is there because OGRE takes a non-const pointer.
    image.loadDynamicImage(const_cast<unsigned char*>(rgb), static_cast<Ogre::uint32>(width),
                           static_cast<Ogre::uint32>(height), 1, Ogre::PF_BYTE_RGB);
    return save_image_as_jpeg(image, path);
  } catch (const std::exception& e) {
    ov::g_log << "Cannot write " << path << ": " << e.what() << qapf::logging::error;
    return false;
  }
}

tCrashReport write_crash_folder(const std::string& error_text, Ogre::RenderWindow* window,
                                const std::string& user_folder) {
  tCrashReport report;
  try {
    report.folder = qapf::get_documents_path("screenshots/" +
                                             crash_folder_name(qapf::DateTime::now().get_time()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora: no crash folder: %s\n", e.what());
    // The folder is still empty here, which report_crash checks before it opens anything.
    return report;
  }
  const auto note = [&report](const char* name, bool done) {
    if (done) report.files.emplace_back(name);
  };
  note("exception.txt", write_file_atomically(report.folder + "exception.txt", error_text + "\n"));

  std::vector<unsigned char> desktop;
  int width = 0;
  int height = 0;
  if (platform::capture_desktop(desktop, width, height))
    note("desktopshot.jpg",
         write_jpeg(report.folder + "desktopshot.jpg", desktop.data(), width, height));

  if (window) {
    // This step has its own handler, so a failed window picture does not keep the logs from being
    // copied.
    try {
      if (ensure_jpeg_codec()) {
        Ogre::Image shot(Ogre::PF_BYTE_RGB, window->getWidth(), window->getHeight());
        window->copyContentsToMemory(shot.getPixelBox(), shot.getPixelBox());
        note("screenshot.jpg", save_image_as_jpeg(shot, report.folder + "screenshot.jpg"));
      }
    } catch (const std::exception& e) {
      ov::g_log << "No screenshot of the window: " << e.what() << qapf::logging::error;
    }
  }

  // Each pair is the name in the user folder and the name in the crash folder.
  static const char* const LOGS[][2] = {{"application.log", "application.log"},
                                        {"vovuvoza_app.log", "app.log"},
                                        {"Ogre.log", "Ogre.log"}};
  for (const auto& log : LOGS) {
    // With an error code, copy_file returns false for a log that does not exist instead of
    // throwing, and the loop goes on.
    std::error_code error;
    const bool copied =
        std::filesystem::copy_file(user_folder + log[0], report.folder + log[1],
                                   std::filesystem::copy_options::overwrite_existing, error);
    note(log[1], copied && !error);
  }
  return report;
}

void report_crash(const std::string& error_text, const tCrashReport& report) {
  const std::string text =
      error_text +
      "\n\nException information (screenshot, logfiles etc..) have been saved here:\n" +
      report.folder +
      "\n\nAttach the contents of this folder to a issue report to provide valuable "
      "information.\nBrowse this folder now?";
  // The question comes first, even with an empty folder; only a yes and a folder together open it.
  if (platform::ask_yes_no("Exception catched", text) && !report.folder.empty())
    platform::open_folder(report.folder);
}

}  // namespace ov
