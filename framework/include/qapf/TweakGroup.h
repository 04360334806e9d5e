#pragma once
// A named set of tweak values stored in one XML file: root "tweaking", one
// "tweakable" element per value with the attributes "name" and "value".
// A relative file name is saved into the per-user folder and read from the
// per-user copy first, then from the installation folder.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "qapf/Tweakable.h"

namespace qapf {
namespace tweaking {

class TweakTypeMismatchException : public std::runtime_error {
 public:
  explicit TweakTypeMismatchException(const std::string& name)
      : std::runtime_error(
            "Could not set a tweakable because the datatype does not match. Tweakable name=" +
            name) {}
};

class TweakGroup {
 public:
  // Loads the file unless skip_load.
  TweakGroup(std::string file_name, bool skip_load);
  // Saves the file; errors are reported, never raised.
  ~TweakGroup();
  TweakGroup(const TweakGroup&) = delete;
  TweakGroup& operator=(const TweakGroup&) = delete;

  // The value of that name, created with default_text when missing.
  TweakValue* get_value(const std::string& name, const std::string& default_text);
  // push: every stored text into its variables; else every value takes
  // its first variable's text. In name order.
  void sync(bool push);

  // A missing file changes nothing; a malformed one is logged and skipped.
  // A value that an adapter refuses raises TweakTypeMismatchException
  // (values before it are applied).
  void load();
  // Raises std::runtime_error when the file cannot be written.
  void save();

  const std::string& get_file_name() const { return file_name_; }
  // Where load reads from and save writes to.
  std::string get_read_path() const;
  std::string get_write_path() const;
  const std::map<std::string, std::unique_ptr<TweakValue>>& get_values() const { return values_; }

 private:
  std::string file_name_;
  std::map<std::string, std::unique_ptr<TweakValue>> values_;
};

}  // namespace tweaking
}  // namespace qapf
