/*
 * Parses a whole settings file once, in the constructor, into a map of sections; the getters then
 * only look up strings and convert them on each call. Number lookups go through the text lookup
 * and that through the section lookup, so a missing name fails with the file's path. The team list
 * has a separate, looser reader.
 */
#include "Config.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace meshgen {

namespace {

std::string trim(const std::string& s) {
  // Including \r lets files with Windows line ends parse alike.
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const auto b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

Config::Config(const std::string& path) : path_(path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line, current;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const auto hash = line.find('#');
    // A '#' right after '=' starts a colour, not a comment.
    if (hash != std::string::npos && (hash == 0 || trim(line.substr(0, hash)).back() != '='))
      line = line.substr(0, hash);
    line = trim(line);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      // A repeated heading reopens its section and keeps its first place in the order.
      if (!sections_.count(current)) order_.push_back(current);
      // Creates the entry even if no keys follow, so has() finds an empty section.
      sections_[current];
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos || current.empty())
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected key = value");
    // Splits at the first '=', so "a = b=c" stores "b=c"; a repeated key keeps its last value.
    sections_[current][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
}

const std::map<std::string, std::string>& Config::section(const std::string& name) const {
  auto s = sections_.find(name);
  if (s == sections_.end()) throw std::runtime_error(path_ + ": no section [" + name + "]");
  return s->second;
}

const std::string& Config::text(const std::string& sec, const std::string& key) const {
  const auto& s = section(sec);
  auto k = s.find(key);
  if (k == s.end()) throw std::runtime_error(path_ + ": [" + sec + "] has no \"" + key + "\"");
  return k->second;
}

float Config::number(const std::string& sec, const std::string& key) const {
  return std::stof(text(sec, key));
}

// Reads until a token fails to parse: "1 2 x 3" gives 1 and 2, and an empty value an empty list.
std::vector<float> Config::numbers(const std::string& sec, const std::string& key) const {
  std::istringstream in(text(sec, key));
  std::vector<float> out;
  float v;
  while (in >> v) out.push_back(v);
  return out;
}

std::vector<std::string> read_team_codes(const std::string& teams_path) {
  std::ifstream in(teams_path);
  if (!in) throw std::runtime_error("cannot read " + teams_path);
  std::vector<std::string> codes;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, code;
    // Lines not starting with the word "team" are skipped, as is anything after the code.
    if (words >> first && first == "team" && words >> code) codes.push_back(code);
  }
  if (codes.empty()) throw std::runtime_error(teams_path + ": no teams");
  return codes;
}

}  // namespace meshgen
