// courtgen <output>: writes the court layout as one binary DataModel message.

#include "CourtLayout.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: courtgen <output file>\n";
    return 2;
  }
  const proto::DataModel layout = courtgen::build_court_layout();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out || !layout.SerializeToOstream(&out)) {
    std::cerr << "courtgen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
