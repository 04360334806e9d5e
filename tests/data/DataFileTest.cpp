// Reading and writing data files: missing, damaged and incomplete files.

#include "DataBuilders.h"
#include "data/DataFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// googletest builds a new fixture for each test, so log_ is constructed anew and the exact record
// counts below belong to one test.
class DataFileTest : public ::testing::Test {
 protected:
  // File names are fixed and nothing here deletes the files, so absent.for must never be written
  // by another test.
  std::string path(const std::string& name) const {
    return ::testing::TempDir() + "data_file_" + name;
  }

  std::string read_bytes(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Puts raw bytes on disk without going through write_data_file, so content that does not parse
  // can be stored. Truncating matters because the damaged cases reuse one file name.
  void write_bytes(const std::string& file, const std::string& bytes) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  vtest::LogCapture log_;
};

TEST_F(DataFileTest, MissingFileGivesEmptyMessageAndLogsTheName) {
  proto::FormationList formations;
  // Filled beforehand so that the empty result proves the failed read cleared the message.
  formations.add_formations()->set_name("left over");
  EXPECT_EQ(ov::read_data_file(path("absent.for"), formations), ov::DFR_MISSING);
  EXPECT_EQ(formations.formations_size(), 0);
  ASSERT_EQ(log_.records.size(), 1u);
  EXPECT_EQ(log_.records[0].type, qapf::logging::LT_ERROR);
  EXPECT_NE(log_.records[0].text.find("absent.for"), std::string::npos);
}

TEST_F(DataFileTest, WrittenFileReadsBackWhole) {
  proto::Database database;
  *database.add_teams() = vtest::make_team("GER", 2, 12);
  ASSERT_TRUE(ov::write_data_file(path("round.db"), database));

  proto::Database read;
  EXPECT_EQ(ov::read_data_file(path("round.db"), read), ov::DFR_OK);
  EXPECT_EQ(read.SerializeAsString(), database.SerializeAsString());
  EXPECT_TRUE(log_.records.empty());
}

TEST_F(DataFileTest, MessageWithoutRequiredFieldIsWrittenAndReadAsItIs) {
  // The binding catalogue never sets the required id.
  proto::EngineBindingList list;
  auto& binding = *list.add_bindings();
  binding.set_name("IHaveTheBall");
  binding.set_kind(proto::EngineBinding::QUERY);
  binding.set_type(proto::T_BOOL);
  // Checks the premise: the test means nothing unless a required field is really missing.
  ASSERT_FALSE(list.IsInitialized());
  ASSERT_TRUE(ov::write_data_file(path("bindings.lst"), list));

  proto::EngineBindingList read;
  EXPECT_EQ(ov::read_data_file(path("bindings.lst"), read), ov::DFR_INCOMPLETE);
  ASSERT_EQ(read.bindings_size(), 1);
  EXPECT_FALSE(read.bindings(0).has_id());
  // An unset id reads as the default 0, so has_id is what tells it from a stored zero.
  EXPECT_EQ(read.bindings(0).id(), 0);
  EXPECT_EQ(read.bindings(0).name(), "IHaveTheBall");
  EXPECT_EQ(read.bindings(0).type(), proto::T_BOOL);
}

TEST_F(DataFileTest, DamagedFilesKeepWhatParsedBeforeTheFault) {
  proto::Database database;
  *database.add_teams() = vtest::make_team("AAA", 2, 12);
  *database.add_teams() = vtest::make_team("BBB", 2, 12);
  const std::string whole = database.SerializeAsString();
  // The tag takes one byte and the length two, which holds while a team serializes to between 128
  // and 16383 bytes.
  const std::size_t first_team = database.teams(0).ByteSizeLong() + 3;  // tag and length prefix

  struct tCase {
    const char* name;
    std::string bytes;
  };
  // The first case stops 40 bytes past the first team, so the second team's length prefix promises
  // more bytes than follow.
  const tCase cases[] = {
      {"cut in the second team", whole.substr(0, first_team + 40)},
      {"garbage after the first team",
       whole.substr(0, first_team) + std::string("\xff\xff\xff\xff\x0f", 5)},
  };
  for (const tCase& c : cases) {
    write_bytes(path("damaged.db"), c.bytes);
    proto::Database read;
    EXPECT_EQ(ov::read_data_file(path("damaged.db"), read), ov::DFR_DAMAGED) << c.name;
    // At least one, because part of the second team may also be left in the message.
    ASSERT_GE(read.teams_size(), 1) << c.name;
    EXPECT_EQ(read.teams(0).country_code(), "AAA") << c.name;
  }
  // One record for each damaged read, so a further case raises this number.
  EXPECT_EQ(log_.records.size(), 2u);
}

TEST_F(DataFileTest, UnwritableFileIsReportedNotThrown) {
  proto::FormationList formations;
  EXPECT_FALSE(ov::write_data_file(path("no/such/folder/out.for"), formations));
  ASSERT_EQ(log_.records.size(), 1u);
  EXPECT_NE(log_.records[0].text.find("out.for"), std::string::npos);
}

}  // namespace
