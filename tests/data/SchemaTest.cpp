// The data schema: its shape against a golden description, its encoding
// against protoc's, and the position codes the game relies on.

#include "TestPaths.h"
#include "data/PositionMapping.h"
#include "data/TeamDatabase.h"

#include "protofileformats.pb.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <vector>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;

// Pins the data schema from three sides. Reflection turns the compiled schema into text that is
// compared with a checked-in description; a fixture is parsed from text, encoded and compared with
// stored bytes, which are then read back through the team database; and tables fix how the default
// positions of a player map to the position codes and how attack and defence positions pair up.
// The fixtures are read from the source tree, not from the staged data.
std::vector<int> enum_values(const EnumDescriptor* e) {
  std::vector<int> values;
  for (int i = 0; i < e->value_count(); ++i) {
    values.push_back(e->value(i)->number());
  }
  return values;
}

TEST(Schema, PositionCodesAreDistinctValuesNotFlags) {
  const std::vector<int> expected{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 768, 2048, 4096};
  EXPECT_EQ(enum_values(proto::ePosition_descriptor()), expected);
  // RR and RM are 256 and 512, and together they make 768, the code of RL. A test with & would
  // therefore find RR in RL; codes have to be compared with ==.
  EXPECT_EQ(proto::RL, proto::RR | proto::RM);
  EXPECT_NE(proto::RL, proto::RR);
  EXPECT_NE(proto::RL, proto::RM);
}

// The schema's shape: every message with its fields in declaration order
// (number, label, type, default) and every enumeration with its values,
// against the checked-in fixtures/schema.golden. A change to the schema that
// is meant: VELMORA_UPDATE_GOLDEN=1 ctest -R data_tests, then review the diff.
std::string describe_schema() {
  using google::protobuf::FieldDescriptor;
  std::ostringstream out;
  const auto describe_enum = [&](const EnumDescriptor* e) {
    out << "enum " << e->full_name() << "\n";
    for (int i = 0; i < e->value_count(); ++i)
      out << "  " << e->value(i)->name() << " = " << e->value(i)->number() << "\n";
  };
  // A std::function rather than auto, because the lambda calls itself for nested messages.
  std::function<void(const Descriptor*)> describe = [&](const Descriptor* d) {
    out << "message " << d->full_name() << "\n";
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* f = d->field(i);
      // Message and enumeration fields show the full name of their type, the others the name of
      // the scalar type.
      out << "  " << f->number() << " " << f->name() << " "
          << (f->is_required()   ? "required"
              : f->is_repeated() ? "repeated"
                                 : "optional")
          << " "
          << (f->message_type() ? f->message_type()->full_name()
              : f->enum_type()  ? f->enum_type()->full_name()
                                : f->type_name());
      // True just for defaults written in the schema, so adding one changes the description even
      // if it equals the implicit value.
      if (f->has_default_value()) {
        switch (f->cpp_type()) {
          case FieldDescriptor::CPPTYPE_FLOAT:
            // Streams print six significant digits by default, so a default of 0.85 appears as
            // 0.85 and not with the float's rounding tail.
            out << " = " << f->default_value_float();
            break;
          case FieldDescriptor::CPPTYPE_DOUBLE:
            out << " = " << f->default_value_double();
            break;
          case FieldDescriptor::CPPTYPE_INT32:
            out << " = " << f->default_value_int32();
            break;
          case FieldDescriptor::CPPTYPE_UINT32:
            out << " = " << f->default_value_uint32();
            break;
          case FieldDescriptor::CPPTYPE_INT64:
            out << " = " << f->default_value_int64();
            break;
          case FieldDescriptor::CPPTYPE_UINT64:
            out << " = " << f->default_value_uint64();
            break;
          case FieldDescriptor::CPPTYPE_BOOL:
            out << " = " << f->default_value_bool();
            break;
          case FieldDescriptor::CPPTYPE_ENUM:
            // Written by name, so the line stays the same if the value is merely renumbered; the
            // number shows in the enumeration's own lines.
            out << " = " << f->default_value_enum()->name();
            break;
          case FieldDescriptor::CPPTYPE_STRING:
            out << " = \"" << f->default_value_string() << "\"";
            break;
          // Message fields have no default to print.
          default:
            break;
        }
      }
      out << "\n";
    }
    // Nested types follow their message's fields, enumerations first. This order is part of the
    // golden text, so changing it means writing the golden file anew.
    for (int i = 0; i < d->enum_type_count(); ++i) describe_enum(d->enum_type(i));
    for (int i = 0; i < d->nested_type_count(); ++i) describe(d->nested_type(i));
  };
  // Any message of the schema leads to its file descriptor, and from there to all top-level types.
  const auto* file = proto::Database::descriptor()->file();
  out << "package " << file->package() << "\n";
  for (int i = 0; i < file->enum_type_count(); ++i) describe_enum(file->enum_type(i));
  for (int i = 0; i < file->message_type_count(); ++i) describe(file->message_type(i));
  return out.str();
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps line ends and the encoded fixture unchanged. A file that cannot be opened
  // gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Schema, MatchesTheGoldenDescription) {
  const auto golden = vtest::source_dir() / "tests/data/fixtures/schema.golden";
  const std::string now = describe_schema();
  // The temporary stream is closed at the end of this statement, so the comparison below already
  // reads the new text and passes in an update run. The variable counts as set whatever its value.
  if (std::getenv("VELMORA_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << now;
  EXPECT_EQ(now, read_file(golden)) << "the schema changed; see the comment above";
}

// fixtures/database.bin is the fixture's text encoded by protoc: our
// encoding of the same text must be the same bytes, and the game's reader
// must see the values and the defaults of what the text leaves out.
TEST(Schema, EncodesTheFixtureByteForByteAsProtoc) {
  const auto fixtures = vtest::source_dir() / "tests/data/fixtures";
  proto::Database database;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(read_file(fixtures / "database.txtpb"),
                                                            &database));
  const std::string golden = read_file(fixtures / "database.bin");
  // Stops on an absent fixture, which read_file() returns as empty; an empty input would also
  // parse without error below.
  ASSERT_FALSE(golden.empty());
  // The partial forms, here and in the parse below, do not insist on required fields being set.
  EXPECT_EQ(database.SerializePartialAsString(), golden);

  proto::Database read;
  ASSERT_TRUE(read.ParsePartialFromString(golden));
  const ov::db::TeamDatabase teams(read);
  ASSERT_EQ(teams.get_teams().size(), 1u);
  const auto& players = read.teams(0).players();
  // An ASSERT, because the lines below index both players.
  ASSERT_EQ(players.size(), 2);
  EXPECT_FLOAT_EQ(players[0].visual_definition().body_scale(), 0.82f);
  EXPECT_FLOAT_EQ(players[1].visual_definition().body_scale(), 0.85f);  // default
  EXPECT_FLOAT_EQ(players[1].visual_definition().head_scale(), 1.0f);   // default
  EXPECT_EQ(players[1].visual_definition().hairstyle_scale(), "1 1 1");
  EXPECT_EQ(players[0].status_values().pass(), 0);
  EXPECT_EQ(players[1].default_defend_pos(), proto::TeamDefinition_PlayerDefinition::DP_HML);
}

struct tAttackCase {
  proto::TeamDefinition_PlayerDefinition_eAttackPos from;
  proto::ePosition to;
};

TEST(PositionMapping, DefaultAttackPositions) {
  using D = proto::TeamDefinition_PlayerDefinition;
  const tAttackCase cases[] = {
      {D::AP_NONE, proto::TH}, {D::AP_LA, proto::LA}, {D::AP_RL, proto::RL}, {D::AP_RM, proto::RM},
      {D::AP_RR, proto::RR},   {D::AP_RA, proto::RA}, {D::AP_KM, proto::KM}};
  // AP_NONE maps to TH, the keeper's code, so a player without an attack position never yields an
  // undefined one.
  for (const auto& c : cases) {
    EXPECT_EQ(ov::db::to_position(c.from), c.to) << c.from;
  }
}

struct tDefenceCase {
  proto::TeamDefinition_PlayerDefinition_eDefensePos from;
  proto::ePosition to;
  // Expected answer of has_defence_position(), false for DP_NONE alone. The code TH by itself does
  // not tell "none" from a real field position, hence the separate question.
  bool field_player;
};

TEST(PositionMapping, DefaultDefencePositionsCrossAtTheCentre) {
  using D = proto::TeamDefinition_PlayerDefinition;
  const tDefenceCase cases[] = {{D::DP_NONE, proto::TH, false}, {D::DP_AR, proto::AR, true},
                                {D::DP_HR, proto::HR, true},    {D::DP_HMR, proto::HMR, true},
                                {D::DP_HML, proto::HML, true},  {D::DP_HL, proto::HL, true},
                                {D::DP_AL, proto::AL, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(ov::db::to_position(c.from), c.to) << c.from;
    EXPECT_EQ(ov::db::has_defence_position(c.from), c.field_player) << c.from;
  }
  // A number outside the table falls back to TH, as DP_NONE does.
  EXPECT_EQ(ov::db::to_position(static_cast<D::eDefensePos>(7)), proto::TH);
}

TEST(PositionMapping, CounterpartsPairLanesAndFallBackToKeeper) {
  // Defence position first, attack position second; the loop relies on this order when it asks
  // which of the two is an attack position.
  const std::pair<proto::ePosition, proto::ePosition> pairs[] = {
      {proto::AR, proto::RA},  {proto::HR, proto::RR}, {proto::HML, proto::KM},
      {proto::HMR, proto::RM}, {proto::HL, proto::RL}, {proto::AL, proto::LA}};
  for (const auto& p : pairs) {
    // Checked in both directions, so applying the function twice leads back to the start.
    EXPECT_EQ(ov::get_counterpart_position(p.first), p.second);
    EXPECT_EQ(ov::get_counterpart_position(p.second), p.first);
    EXPECT_FALSE(ov::is_attack_position(p.first));
    EXPECT_TRUE(ov::is_attack_position(p.second));
  }
  EXPECT_EQ(ov::get_counterpart_position(proto::TH), proto::TH);
  // 1024 is the power of two that the position codes skip, so it stands for an unknown position
  // here.
  EXPECT_EQ(ov::get_counterpart_position(static_cast<proto::ePosition>(1024)), proto::TH);
  EXPECT_FALSE(ov::is_attack_position(proto::TH));
}

}  // namespace
