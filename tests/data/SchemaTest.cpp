// The data schema: values, defaults and declaration order that the data
// files depend on.

#include "data/PositionMapping.h"

#include "protofileformats.pb.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;

int count_messages(const Descriptor* d) {
  int n = 1;
  for (int i = 0; i < d->nested_type_count(); ++i) {
    n += count_messages(d->nested_type(i));
  }
  return n;
}

int count_enums(const Descriptor* d) {
  int n = d->enum_type_count();
  for (int i = 0; i < d->nested_type_count(); ++i) {
    n += count_enums(d->nested_type(i));
  }
  return n;
}

std::vector<int> field_numbers(const Descriptor* d) {
  std::vector<int> numbers;
  for (int i = 0; i < d->field_count(); ++i) {
    numbers.push_back(d->field(i)->number());
  }
  return numbers;
}

std::vector<int> enum_values(const EnumDescriptor* e) {
  std::vector<int> values;
  for (int i = 0; i < e->value_count(); ++i) {
    values.push_back(e->value(i)->number());
  }
  return values;
}

TEST(Schema, HoldsAllMessagesAndEnumerations) {
  const auto* file = proto::Database::descriptor()->file();
  EXPECT_EQ(file->package(), "proto");
  int messages = 0;
  int enums = file->enum_type_count();
  for (int i = 0; i < file->message_type_count(); ++i) {
    messages += count_messages(file->message_type(i));
    enums += count_enums(file->message_type(i));
  }
  EXPECT_EQ(messages, 52);
  EXPECT_EQ(enums, 26);
}

TEST(Schema, PositionCodesAreDistinctValuesNotFlags) {
  const std::vector<int> expected{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 768, 2048, 4096};
  EXPECT_EQ(enum_values(proto::ePosition_descriptor()), expected);
  EXPECT_EQ(proto::RL, proto::RR | proto::RM);
  EXPECT_NE(proto::RL, proto::RR);
  EXPECT_NE(proto::RL, proto::RM);
}

TEST(Schema, AbsentFieldsReadAsTheirDefaults) {
  EXPECT_EQ(proto::Position().pos(), proto::AR);
  EXPECT_EQ(proto::Formation().typ(), proto::Formation::FT_ATTACK);

  const proto::TeamDefinition_PlayerDefinition player;
  EXPECT_EQ(player.status_values().velocity(), 0);
  EXPECT_EQ(player.status_values().stamina(), 0);
  EXPECT_EQ(player.standard_task(), proto::TeamDefinition_PlayerDefinition::PT_NONE);
  const auto& look = player.visual_definition();
  EXPECT_FLOAT_EQ(look.body_scale(), 0.85f);
  EXPECT_FLOAT_EQ(look.head_scale(), 1.0f);
  EXPECT_FLOAT_EQ(look.eye_scale(), 1.0f);
  EXPECT_EQ(look.head_offset(), "0 0 0");
  EXPECT_EQ(look.eye_offset(), "0 0 0");
  EXPECT_EQ(look.identity_scroll(), "0 0");
  EXPECT_EQ(look.hairstyle_offset(), "0 0 0");
  EXPECT_EQ(look.hairstyle_scale(), "1 1 1");

  const proto::EngineBinding binding;
  EXPECT_EQ(binding.kind(), proto::EngineBinding::QUERY);
  EXPECT_EQ(binding.needed_context(), proto::EngineBinding::NO);
  EXPECT_EQ(binding.type(), proto::T_NONE);
  const proto::Condition condition;
  EXPECT_EQ(condition.op(), proto::Condition::NONE);
  EXPECT_FALSE(condition.not_());
  EXPECT_EQ(proto::nSituation_nBoundRole_Position().type(),
            proto::nSituation_nBoundRole_Position::T_NONE);
  EXPECT_EQ(proto::Situation_BoundRole().bind_typ(), proto::Situation_BoundRole::T_NORMAL);

  EXPECT_EQ(proto::MovementGraphNode().group(), "Default");
  EXPECT_FLOAT_EQ(proto::MovementGraphTransitionMatrixEntry().costleft(), 1e10f);
  EXPECT_FLOAT_EQ(proto::MovementGraphStaticProperties().traveltime(), 1.0f);
  EXPECT_EQ(proto::MovementGraphStaticProperties().locomotiontype(), proto::MGEPLT_IDLE);
  EXPECT_EQ(proto::BoneVisualisationConfiguration().style(), proto::VIS_STYLE_ELLIPSOID);
  EXPECT_FLOAT_EQ(proto::BoneVisualisationConfiguration().width(), 0.01f);
  EXPECT_FLOAT_EQ(proto::BoneCollisionConfiguration().radius(), 1.0f);
}

TEST(Schema, FieldsAndValuesKeepTheirDeclarationOrder) {
  EXPECT_EQ(field_numbers(proto::MovePathTimelineEvent::descriptor()), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(field_numbers(proto::MovementGraphStaticProperties::descriptor()),
            (std::vector<int>{1, 3, 4, 5, 6, 8, 13, 9, 10, 12, 11}));
  EXPECT_EQ(field_numbers(proto::BoneVisualisationConfiguration::descriptor()),
            (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(enum_values(proto::MovementGraphEdgePropertyLocomotionType_descriptor()),
            (std::vector<int>{1, 9, 3, 4, 10, 5, 6}));
  EXPECT_EQ(field_numbers(proto::TeamDefinition_PlayerDefinition::descriptor()),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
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
  for (const auto& c : cases) {
    EXPECT_EQ(ov::db::to_position(c.from), c.to) << c.from;
  }
}

struct tDefenceCase {
  proto::TeamDefinition_PlayerDefinition_eDefensePos from;
  proto::ePosition to;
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
  EXPECT_EQ(ov::db::to_position(static_cast<D::eDefensePos>(7)), proto::TH);
}

TEST(PositionMapping, CounterpartsPairLanesAndFallBackToKeeper) {
  const std::pair<proto::ePosition, proto::ePosition> pairs[] = {
      {proto::AR, proto::RA},  {proto::HR, proto::RR}, {proto::HML, proto::KM},
      {proto::HMR, proto::RM}, {proto::HL, proto::RL}, {proto::AL, proto::LA}};
  for (const auto& p : pairs) {
    EXPECT_EQ(ov::get_counterpart_position(p.first), p.second);
    EXPECT_EQ(ov::get_counterpart_position(p.second), p.first);
    EXPECT_FALSE(ov::is_attack_position(p.first));
    EXPECT_TRUE(ov::is_attack_position(p.second));
  }
  EXPECT_EQ(ov::get_counterpart_position(proto::TH), proto::TH);
  EXPECT_EQ(ov::get_counterpart_position(static_cast<proto::ePosition>(1024)), proto::TH);
  EXPECT_FALSE(ov::is_attack_position(proto::TH));
}

}  // namespace
