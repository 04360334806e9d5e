/*
 * Turns the four advertising texts into plain maps of names and numbers. read_advertising_data
 * loads the files as strings and hands them to parse_advertising_data, which runs them through
 * OGRE's configuration reader and sorts the sections into the result. Failures end as empty data,
 * not as exceptions from the reader.
 */
#include "rendering/AdvertisingData.h"

#include <OgreConfigFile.h>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreLogManager.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ov {

namespace {

Ogre::ConfigFile::SettingsBySection_ read_config(const std::string& text) {
  Ogre::ConfigFile file;
  try {
    // The stream reads the string's own memory: it does not free it, and being read-only it does
    // not write through the cast. The text must therefore live until load returns.
    Ogre::DataStreamPtr stream(
        new Ogre::MemoryDataStream(const_cast<char*>(text.data()), text.size(), false, true));
    file.load(stream, "\t:=", true);
  } catch (const Ogre::Exception& e) {
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
      log->logWarning("advertising: " + e.getDescription());
    return {};
  }
  return file.getSettingsBySection();
}

// Accepts a whole decimal number only: "12" passes, "12x" and "" do not. On overflow strtol
// returns its limit, which the range check refuses. The output is untouched on failure.
bool to_int(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || v < -1000000 || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // A file that did not open adds nothing, so the result is an empty string.
  text << file.rdbuf();
  return text.str();
}

}  // namespace

tAdvertisingData parse_advertising_data(const std::string& meshmap, const std::string& types,
                                        const std::string& combinations,
                                        const std::string& sequences) {
  tAdvertisingData data;
  Ogre::ConfigFile::SettingsBySection_ sections = read_config(meshmap);
  // The empty section holds the lines before the first header. The file has the board as key, and
  // the map is turned round; if two boards name one sub-mesh, the later one read wins.
  for (const auto& [board, sub_mesh] : sections[""]) data.mesh_map[sub_mesh] = board;
  for (const auto& [section, settings] : read_config(types)) {
    if (section.empty()) continue;
    // Creates the entry even when no line below is usable, so the type stays known, with no
    // slides.
    auto& slides = data.types[section];
    for (const auto& [key, value] : settings) {
      int kind = 0;
      int slide = 0;
      if (to_int(key, kind) && to_int(value, slide) && (kind == 0 || kind == 1))
        slides.emplace_back(kind, slide);
    }
  }
  for (const auto& [section, settings] : read_config(combinations)) {
    if (section.empty()) continue;
    auto& boards = data.combinations[section];
    for (const auto& [board, type] : settings) boards[board] = type;
  }
  for (const auto& [section, settings] : read_config(sequences)) {
    if (section.empty()) continue;
    auto& names = data.sequences[section];
    // The keys serve only for order and sort as text: 1, 2, 10 come as 1, 10, 2.
    for (const auto& [key, name] : settings) names.push_back(name);
  }
  return data;
}

tAdvertisingData read_advertising_data(const std::string& folder) {
  return parse_advertising_data(file_text(folder + "meshmap.ini"), file_text(folder + "types.ini"),
                                file_text(folder + "combinations.ini"),
                                file_text(folder + "sequences.ini"));
}

}  // namespace ov
