/*
 * Turns the credits markup into a list of typed lines. parse_credits splits the text and hands
 * each line to parse_credits_line, which picks the kind by the first mark it finds and cuts out
 * the text with between.
 */
#include "gui/CreditsText.h"

#include <sstream>

namespace ov {
namespace gui {

namespace {

// The text after the opening mark up to the closing mark (or the line's end).
std::string between(const std::string& line, size_t open, size_t open_len, const char* close) {
  const size_t begin = open + open_len;
  // A line that ends with its opening mark, such as "[[", has begin equal to its size and gives an
  // empty text.
  if (begin >= line.size()) return std::string();
  size_t end = line.find(close, begin);
  if (end == std::string::npos) end = line.size();
  return line.substr(begin, end - begin);
}

}  // namespace

tCreditsLine parse_credits_line(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  tCreditsLine out;
  if (line.empty()) return out;
  size_t at;
  // The longer marks are tested first, because a search for "[" alone would match them too.
  if ((at = line.find("[[")) != std::string::npos) {
    out.kind = CREDITS_BIGGEST;
    out.text = between(line, at, 2, "]]");
  } else if ((at = line.find("[!")) != std::string::npos) {
    std::istringstream in(between(line, at, 2, "!]"));
    int v[6] = {0, 0, 0, 0, 0, 0};
    // A missing or malformed number puts the stream into a failed state, so the name below stays
    // empty and the line becomes blank.
    for (int& n : v) in >> n;
    std::string name;
    in >> name;
    if (!in && name.empty()) {  // not a picture after all: show nothing
      out.kind = CREDITS_BLANK;
      return out;
    }
    out.kind = CREDITS_PICTURE;
    out.width = v[0] < 0 ? 0 : v[0];
    out.height = v[1] < 0 ? 0 : v[1];
    out.tex_left = v[2], out.tex_top = v[3], out.tex_width = v[4], out.tex_height = v[5];
    out.text = name;
  } else if ((at = line.find('[')) != std::string::npos) {
    out.kind = CREDITS_BIG;
    out.text = between(line, at, 1, "]");
  } else {
    out.kind = CREDITS_SMALL;
    out.text = line;
  }
  return out;
}

std::vector<tCreditsLine> parse_credits(const std::string& text) {
  std::vector<tCreditsLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(parse_credits_line(line));
  return lines;
}

}  // namespace gui
}  // namespace ov
