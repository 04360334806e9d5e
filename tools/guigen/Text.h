#pragma once
// Text set in a TrueType face (DejaVu) onto generator pictures.

#include <memory>
#include <string>

#include "Image.h"

namespace guigen {

class Face {
 public:
  // Throws std::runtime_error when the font cannot be read.
  explicit Face(const std::string& ttf_path);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // Width in pixels of UTF-8 text at the pixel height px.
  float measure(const std::string& utf8, int px, float tracking = 0.0f) const;
  // Draws text with its baseline at y, centred on cx.
  void draw_centred(meshgen::Image& image, const std::string& utf8, float cx, float baseline,
                    int px, const meshgen::tColour& colour, float tracking = 0.0f) const;

 private:
  struct tImpl;
  std::unique_ptr<tImpl> impl_;
};

}  // namespace guigen
