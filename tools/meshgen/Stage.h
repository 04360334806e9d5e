#pragma once
// Where generated files go in the staged game folder.

#include "Image.h"

#include <string>
#include <vector>

namespace meshgen {

class Stage {
 public:
  explicit Stage(const std::string& root) : root_(root) {}
  // root + "/" + relative, with its folder made.
  std::string path(const std::string& relative) const;
  // A texture at the four qualities: "high" and "dev" as drawn, "medium" at
  // half and "low" at a quarter of the size. folder is below
  // media/textures/<quality>/.
  void texture(const std::string& folder, const std::string& name, const Image& image);
  void text(const std::string& relative, const std::string& content) const;
  std::size_t textures_written() const { return textures_; }

  static const std::vector<std::string>& qualities();

 private:
  std::string root_;
  std::size_t textures_ = 0;
};

}  // namespace meshgen
