// sitgen: encodes the readable tactical data (protobuf text format,
// proto.nDataModel) into the game's binary "data/new_approach.sit", after
// checking it as the game does at load against the court layout
// ("test.sit"), and checking that every shot is taken inside the long-throw
// limit. Any problem fails the build. The output is the same bytes
// for the same source.
//
//   sitgen <source.txtpb> <test.sit> <new_approach.sit>

#include "ai/SituationData.h"
#include "bind/BindingManager.h"
#include "engine/CourtZones.h"
#include "engine/Field.h"

#include <google/protobuf/text_format.h>

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: sitgen <source.txtpb> <test.sit> <new_approach.sit>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "sitgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  proto::nDataModel data;
  if (!google::protobuf::TextFormat::ParseFromString(text, &data)) {
    std::cerr << "sitgen: " << argv[1] << " does not parse\n";
    return 1;
  }
  const proto::DataModel layout = ov::Field::read_layout(argv[2]);
  if (layout.field().zones_size() == 0) {
    std::cerr << "sitgen: the court layout " << argv[2] << " has no zones\n";
    return 1;
  }
  const ov::CourtZones court(layout);
  const ov::bind::BindingManager catalogue;
  auto problems = ov::ai::validate_situations(data, catalogue, court);
  for (auto& problem : ov::ai::find_far_shots(data, court)) problems.push_back(std::move(problem));
  for (const auto& problem : problems) std::cerr << argv[1] << ": " << problem.message << "\n";
  if (!problems.empty()) return 1;

  std::string bytes;
  if (!data.SerializeToString(&bytes)) {
    std::cerr << "sitgen: cannot encode the data\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "sitgen: cannot write " << argv[3] << "\n";
    return 1;
  }
  std::cout << "sitgen: " << data.situations_size() << " situations, " << data.roles_size()
            << " meta-roles\n";
  return 0;
}
