#pragma once
// The four files of data/adv/ as read: the mesh map (sub-mesh name to board
// name), the advertising types (slide per board kind), the combinations
// (type per board) and the sequences (combinations in the reader's key
// order). Names are not checked against each other here.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ov {

struct tAdvertisingData {
  std::map<std::string, std::string> mesh_map;  // sub-mesh name -> board name
  // Type -> (kind id 0 or 1, slide index), in the reader's key order.
  std::map<std::string, std::vector<std::pair<int, int>>> types;
  // Combination -> board name -> type name.
  std::map<std::string, std::map<std::string, std::string>> combinations;
  // Sequence -> combination names in order.
  std::map<std::string, std::vector<std::string>> sequences;
};

// Each text is one OGRE configuration file (separators tab, colon and equals
// sign); a text that cannot be read is logged and counts as empty. Lines of
// the types that are no two integers, or name another kind, are skipped.
tAdvertisingData parse_advertising_data(const std::string& meshmap, const std::string& types,
                                        const std::string& combinations,
                                        const std::string& sequences);
// The files `folder` + "meshmap.ini", "types.ini", "combinations.ini",
// "sequences.ini"; a missing one counts as empty.
tAdvertisingData read_advertising_data(const std::string& folder);

}  // namespace ov
