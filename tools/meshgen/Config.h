#pragma once
// The generators' readable sources: "key = value" lines under "[section]"
// headings, '#' starts a comment.

#include <map>
#include <string>
#include <vector>

namespace meshgen {

class Config {
 public:
  explicit Config(const std::string& path);
  bool has(const std::string& section) const { return sections_.count(section) > 0; }
  // Throw std::runtime_error naming the file when the key is absent.
  const std::string& text(const std::string& section, const std::string& key) const;
  float number(const std::string& section, const std::string& key) const;
  std::vector<float> numbers(const std::string& section, const std::string& key) const;
  const std::vector<std::string>& section_order() const { return order_; }
  const std::map<std::string, std::string>& section(const std::string& name) const;

 private:
  std::string path_;
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

// The nation codes of content/data/teams.txt, in file order.
std::vector<std::string> read_team_codes(const std::string& teams_path);

}  // namespace meshgen
