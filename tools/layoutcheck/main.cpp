// layoutcheck STAGE_DIR: holds every GUI layout of the staged game folder
// against the widget names, types and user strings the code looks up, our
// skins and layers, and the language files. Prints one line per problem;
// exits 1 when there is one.
#include "gui/LayoutCheck.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using namespace ov::gui;

namespace {

// Throws when the file cannot be opened. While the names are gathered that ends the program; for a
// layout it becomes one more problem line.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: layoutcheck STAGE_DIR\n";
    return 2;
  }
  const fs::path stage = argv[1];
  std::vector<std::string> problems;
  tGuiNames names;
  try {
    for (const auto& entry : fs::directory_iterator(stage / "media" / "MyGUI"))
      if (entry.path().extension() == ".xml") {
        const std::set<std::string> skins = read_skin_names(read(entry.path()));
        // The skins of all the XML files in the folder are joined into one set, so a layout may
        // use a skin from any of them.
        names.skins.insert(skins.begin(), skins.end());
      }
    names.layers = read_layer_names(read(stage / "media" / "MyGUI" / "test_layer.xml"));
    // A key counts when every language file holds it.
    bool first = true;
    for (const auto& entry : fs::directory_iterator(stage / "data" / "lang")) {
      if (entry.path().extension() != ".xml") continue;
      const std::set<std::string> keys = read_language_keys(read(entry.path()));
      // The first file has to seed the set, since meeting an empty set would leave it empty for
      // good. After that only shared keys stay: {a, b} and then {b, c} leave {b}.
      if (first) {
        names.text_keys = keys;
        first = false;
      } else {
        std::set<std::string> both;
        for (const std::string& k : names.text_keys)
          if (keys.count(k)) both.insert(k);
        names.text_keys = both;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "layoutcheck: " << e.what() << "\n";
    return 1;
  }

  std::map<std::string, const tLayoutContract*> contracts;
  // Found layouts are erased from this map below, so what is left at the end is missing. It holds
  // pointers, so the contracts must stay in place until then.
  for (const tLayoutContract& c : layout_contracts()) contracts[c.layout] = &c;
  int layouts = 0;
  const fs::path folder = stage / "media" / "guilayouts";
  // A missing folder is no error by itself: every contract then stays in the map and is reported.
  if (fs::exists(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".layout") continue;
      ++layouts;
      const std::string name = entry.path().filename().string();
      try {
        const auto it = contracts.find(name);
        const std::vector<std::string> p =
            check_layout(name, read_layout(read(entry.path())),
                         it == contracts.end() ? nullptr : it->second, names);
        problems.insert(problems.end(), p.begin(), p.end());
      } catch (const std::exception& e) {
        problems.push_back(name + ": " + e.what());
      }
      // Erased even after an exception, so that an unreadable layout is not also reported as
      // missing.
      contracts.erase(name);
    }
  }
  for (const auto& [name, contract] : contracts)
    problems.push_back(name + ": the code loads it, but there is no such layout");

  for (const std::string& p : problems) std::cout << p << "\n";
  std::cout << "layoutcheck: " << layouts << " layout(s), " << names.skins.size() << " skins, "
            << names.layers.size() << " layers, " << names.text_keys.size() << " text keys, "
            << problems.size() << " problem(s)\n";
  return problems.empty() ? 0 : 1;
}
