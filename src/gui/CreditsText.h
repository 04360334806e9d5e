#pragma once
// The credits file's markup, one entry per line:
//   empty                      blank space of a small line
//   [[Title]]                  the biggest text
//   [!w h left top width height texture!]   a picture of w x h showing the
//                              texture's rectangle
//   [Heading]                  big text
//   anything else              small text
// Marks are found by their characters, not cut by count: text before a mark
// is dropped, the closing marks (if any) end the text, a CR at the line's
// end is ignored, and a line too short for its mark gives an empty text.
#include <string>
#include <vector>

namespace ov {
namespace gui {

enum eCreditsKind { CREDITS_BLANK, CREDITS_BIGGEST, CREDITS_PICTURE, CREDITS_BIG, CREDITS_SMALL };

struct tCreditsLine {
  eCreditsKind kind = CREDITS_BLANK;
  std::string text;  // UTF-8; the texture's name for a picture
  int width = 0, height = 0;
  int tex_left = 0, tex_top = 0, tex_width = 0, tex_height = 0;
};

tCreditsLine parse_credits_line(std::string line);
// Every line of the text (LF or CRLF line ends).
std::vector<tCreditsLine> parse_credits(const std::string& text);

}  // namespace gui
}  // namespace ov
