/*
 * Puts generated files under one root folder. Both writers go through path(), which makes the
 * folders on demand. texture() writes the full-size PNG, copies that file for the dev quality and
 * halves the image twice for the two smaller ones.
 */
#include "Stage.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace meshgen {

const std::vector<std::string>& Stage::qualities() {
  static const std::vector<std::string> q = {"low", "medium", "high", "dev"};
  return q;
}

std::string Stage::path(const std::string& relative) const {
  const std::filesystem::path p = std::filesystem::path(root_) / relative;
  std::filesystem::create_directories(p.parent_path());
  return p.string();
}

void Stage::texture(const std::string& folder, const std::string& name, const Image& image) {
  const std::string base = "media/textures/";
  const std::string sub = folder.empty() ? "" : folder + "/";
  const std::string high = path(base + "high/" + sub + name);
  write_png(image, high);
  std::filesystem::copy_file(high, path(base + "dev/" + sub + name),
                             std::filesystem::copy_options::overwrite_existing);
  // Low is made by halving medium again, so a side of 1024 pixels becomes 512 here and 256 there.
  const Image medium = image.half();
  write_png(medium, path(base + "medium/" + sub + name));
  write_png(medium.half(), path(base + "low/" + sub + name));
  ++textures_;
}

void Stage::text(const std::string& relative, const std::string& content) const {
  std::ofstream out(path(relative), std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + relative);
}

}  // namespace meshgen
