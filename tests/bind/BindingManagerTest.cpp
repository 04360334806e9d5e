// The binding catalogue: its 31 bindings in order, the lookup by name, and
// the description it writes to "bindings.lst".
#include "bind/BindingManager.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <qapf/Paths.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "protofileformats.pb.h"

namespace {

using ov::bind::BindingManager;

// Checks the catalogue against this table, whose order is part of what is tested. Index k stands
// for id k + 1 in memory and for entry k in the exported list, and the orders are the entries from
// index 27 on. Constructing a BindingManager fills the catalogue and writes the description, so
// each export test picks a file name, constructs one and then looks at the file or the log. A new
// binding shifts the indices and counts used throughout.
const char* const NAMES[] = {"IsInPlayingState",
                             "IsInThrowinState",
                             "IsInDroppingState",
                             "IsInKickoffState",
                             "IsInGotoFieldState",
                             "IsInLeaveFieldState",
                             "MyTeamHasBall",
                             "EnemyTeamHasBall",
                             "TeamIsAttacking",
                             "TeamIsDefending",
                             "WeGetBall",
                             "EnemyGetBall",
                             "TeamWithHumanPlayers",
                             "TimeToPlay",
                             "GetPassivePlayTimer",
                             "IHaveTheBall",
                             "IAmNextToBall",
                             "IAmOnMyPosition",
                             "IAmFieldPlayer",
                             "IAmKeeper",
                             "IAmOnSubBench",
                             "IAmControlledByHuman",
                             "IAmNearestToEnemyGoal",
                             "IAmPivot",
                             "IsGoodPassPartnerAviable",
                             "IsInMyTeam",
                             "BallInGoalArea",
                             "MoveTo",
                             "PassBall",
                             "ThrowBall",
                             "Wait"};

TEST(BindingManagerTest, CatalogueOrderAndLookup) {
  // Has to exist before the catalogue, because the message checked at the end is logged during
  // construction.
  vtest::LogCapture log;
  const BindingManager catalogue;
  ASSERT_EQ(catalogue.get_bindings().size(), 31u);
  for (int k = 0; k < 31; ++k) {
    const ov::bind::Binding* b = catalogue.find_binding(NAMES[k]);
    ASSERT_NE(b, nullptr) << NAMES[k];
    EXPECT_EQ(b->get_id(), k + 1) << NAMES[k];
    EXPECT_EQ(b->is_order(), k >= 27) << NAMES[k];
  }
  // The lookup is case-sensitive and answers an unknown name with null instead of throwing.
  EXPECT_EQ(catalogue.find_binding("moveto"), nullptr);
  EXPECT_EQ(catalogue.find_binding("MoveTo")->get_id(), 28);
  EXPECT_TRUE(log.contains("BindingManager: 31 Bindings exportiert."));
}

TEST(BindingManagerTest, ParameterCounts) {
  const BindingManager catalogue;
  struct tCase {
    const char* name;
    std::size_t min, max;
  };
  // Name, least and greatest number of parameters. Where the two differ the last parameter is
  // optional: MoveTo takes a position alone or with one more value.
  const tCase cases[] = {{"IAmNextToBall", 4, 4},  {"IAmNearestToEnemyGoal", 2, 2},
                         {"BallInGoalArea", 1, 1}, {"MoveTo", 1, 2},
                         {"PassBall", 1, 1},       {"ThrowBall", 1, 1},
                         {"Wait", 1, 2},           {"IHaveTheBall", 0, 0}};
  for (const tCase& c : cases) {
    const ov::bind::Binding* b = catalogue.find_binding(c.name);
    EXPECT_EQ(b->min_parameters(), c.min) << c.name;
    EXPECT_EQ(b->max_parameters(), c.max) << c.name;
  }
  // Parameters are passed by position, so these names pin down what each place in a call means.
  const auto& next = catalogue.find_binding("IAmNextToBall")->get_parameters();
  EXPECT_EQ(next[0].name, "OnlyOwnTeam");
  EXPECT_EQ(next[2].name, "Distance");
  EXPECT_EQ(next[3].name, "OnlyAI");
}

TEST(BindingManagerTest, ExportedDescriptionReadsBack) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "velmora-bindings-test.lst";
  // Removes a leftover of an earlier run, which could otherwise pass for a fresh export. A failed
  // ASSERT leaves the test before the removal at its end, so such leftovers do occur.
  std::filesystem::remove(file);
  const BindingManager catalogue(file.string());
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no file written";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  proto::EngineBindingList list;
  // Partial parsing accepts a message whose required fields are unset; a full parse would reject
  // it.
  ASSERT_TRUE(list.ParsePartialFromString(bytes));
  ASSERT_EQ(list.bindings_size(), 31);
  int category_4 = 0;
  for (int k = 0; k < 31; ++k) {
    const proto::EngineBinding& b = list.bindings(k);
    SCOPED_TRACE(b.name());
    EXPECT_EQ(b.name(), NAMES[k]);
    // The id stays out of the file though every binding has one in memory; an entry is identified
    // here by its place and name.
    EXPECT_FALSE(b.has_id());
    EXPECT_EQ(b.kind(), k >= 27 ? proto::EngineBinding::ORDER : proto::EngineBinding::QUERY);
    // Only orders have their result type checked, since they return nothing; the types of the
    // queries are left open here.
    if (k >= 27) {
      EXPECT_EQ(b.type(), proto::T_EMPTY);
    }
    if (b.category() == "Match-Einstellungen") ++category_4;
  }
  // Exactly one binding is in this category, and the next check shows it is index 12,
  // TeamWithHumanPlayers.
  EXPECT_EQ(category_4, 1);
  EXPECT_EQ(list.bindings(12).category(), "Match-Einstellungen");
  EXPECT_EQ(list.bindings(23).name(), "IAmPivot");
  EXPECT_TRUE(list.bindings(23).has_category());
  EXPECT_EQ(list.bindings(23).category(), "");
  EXPECT_EQ(list.bindings(23).description(), "");
  EXPECT_EQ(list.bindings(18).category(), "Zugehörigkeit");
  EXPECT_EQ(list.bindings(27).category(), "Bewegung");
  EXPECT_EQ(list.bindings(16).parameter_list_size(), 4);
  // Index 16 is IAmNextToBall and its third parameter is Distance, a real number even though
  // callers may write it as "0".
  EXPECT_EQ(list.bindings(16).parameter_list(2).type(), proto::T_REAL);
  EXPECT_EQ(list.bindings(27).parameter_list(0).name(), "Position");
  EXPECT_EQ(list.bindings(27).parameter_list(0).type(), proto::T_POS);
  std::filesystem::remove(file);
}

// Folders cannot be created under /proc, so the export fails. The constructor must neither throw
// nor lose bindings, and the log line still appears: it counts the catalogue's bindings and is no
// proof of a written file.
TEST(BindingManagerTest, ExportIntoAFolderThatCannotBeWrittenChangesNothing) {
  vtest::LogCapture log;
  const BindingManager catalogue("/proc/velmora/no/bindings.lst");
  EXPECT_EQ(catalogue.get_bindings().size(), 31u);
  EXPECT_TRUE(log.contains("BindingManager: 31 Bindings exportiert."));
}

TEST(BindingManagerTest, DefaultFileIsPerUser) {
  // Must come before the path is asked for, as the folder name becomes part of it.
  qapf::set_app_folder_name("Quarnel/Velmora");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // The environment of the test run has to provide this variable; without it the test fails here
  // instead of building a string from null.
  ASSERT_NE(data_home, nullptr);
  const std::string path = BindingManager::default_export_file();
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
  EXPECT_EQ(path.rfind(data_home, 0), 0u) << path;
  EXPECT_NE(path.find("Quarnel/Velmora/"), std::string::npos) << path;
  // The file name is 12 characters long, so this compares exactly the end of the path.
  EXPECT_EQ(path.substr(path.size() - 12), "bindings.lst");
}

}  // namespace
