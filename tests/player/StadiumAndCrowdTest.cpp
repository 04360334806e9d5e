// The stadium reads the court layout and creates the field; the crowd turns
// its timers into atmosphere notices.

#include "PlayerTestSupport.h"

#include "player/FansModel.h"

#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace vtest;

namespace {

// Copies each atmosphere notice, so a test can look back at every tick after the updates have run.
// Notices of other types fail the cast and are dropped.
class AtmosphereView : public qapf::GenericView {
 public:
  explicit AtmosphereView(qapf::SmartPtr<qapf::GenericModel> model)
      : GenericView(std::move(model)) {}
  void notify(qapf::tNotifyViewParameter* parameter) override {
    if (auto* a = dynamic_cast<ov::tAtmosphere*>(parameter)) heard.push_back(*a);
  }
  std::vector<ov::tAtmosphere> heard;
};

// Only builds the path and creates nothing, so a name that no test writes stands for a missing
// file. Without TEST_TMPDIR it falls back to /tmp.
std::string temporary_file(const std::string& name) {
  const char* folder = std::getenv("TEST_TMPDIR");
  return std::string(folder ? folder : "/tmp") + "/" + name;
}

}  // namespace

TEST(Stadium, CreatesTheFieldFromTheLayout) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  auto stadium = game->create_model<ov::StadiumModel>(3);
  ASSERT_NE(stadium->get_field(), nullptr);
  EXPECT_GE(stadium->get_field()->get_zones().size(), 22u);
  // The field must also be registered with the game: its instance id has to lead back to the same
  // object.
  EXPECT_EQ(game->get_model(stadium->get_field()->get_instance_id()), stadium->get_field());
}

TEST(Stadium, RefusesALayoutWithTooFewZones) {
  // The staged layout with its last zone cut: 21 zones.
  proto::DataModel layout = ov::Field::read_layout("test.sit");
  // The loop below only removes zones, so a staged layout that is already short has to stop the
  // test here.
  ASSERT_GE(layout.field().zones_size(), 22);
  while (layout.field().zones_size() > 21) layout.mutable_field()->mutable_zones()->RemoveLast();
  const std::string path = temporary_file("short.sit");
  {
    // The inner block closes the stream, which flushes the file before the stadium model opens it.
    std::ofstream out(path, std::ios::binary);
    layout.SerializeToOstream(&out);
  }
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  // A short layout and an absent one must fail alike, with a message that names the file and the
  // 22 zones needed.
  for (const std::string& file : {path, temporary_file("missing.sit")}) {
    try {
      game->create_model<ov::StadiumModel>(0, file);
      FAIL() << file;
    } catch (const Ogre::InvalidParametersException& e) {
      EXPECT_NE(e.getDescription().find(file), std::string::npos) << e.getDescription();
      EXPECT_NE(e.getDescription().find("22"), std::string::npos) << e.getDescription();
    }
  }
  EXPECT_TRUE(game->get_models().empty()) << "no field was made";
}

TEST(Stadium, CannotBeRecreatedByClassName) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  try {
    ov::StadiumModel stadium(game.get());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "You cannot instantiate a model this way");
  }
}

TEST(Crowd, TimersTurnIntoAtmosphereEveryTick) {
  qapf::SmartPtr<ov::BasicGame> game(new ov::BasicGame());
  auto fans = game->create_model<ov::FansModel>();
  qapf::SmartPtr<AtmosphereView> view(new AtmosphereView(fans));
  // The timer has to count down before the notice is sent: 0.25 leaves 0.15, 0.05 and then -0.05,
  // so the second notice still has the referee flag and the third does not.
  fans->referee_timer = 0.25f;
  fans->goal_timer = 10.0f;
  fans->cheer_timer = 0.0f;  // exactly 0: off
  fans->update(0.1f);
  fans->update(0.1f);
  fans->update(0.1f);
  ASSERT_EQ(view->heard.size(), 3u);
  EXPECT_TRUE(view->heard[1].referee);
  EXPECT_FALSE(view->heard[2].referee);
  EXPECT_TRUE(view->heard[2].goal);
  EXPECT_FALSE(view->heard[0].cheer);
  EXPECT_FALSE(view->heard[0].failed_attack);

  // Cheer, referee, failed attack, goal.
  fans->cheer_timer = 1.0f;
  fans->failed_attack_timer = 2.0f;
  std::stringstream stream;
  {
    // A stringstream is both an input and an output stream, so the casts choose between the
    // writing and the reading archive.
    qapf::tArchive out(static_cast<std::ostream&>(stream));
    fans->serialize(out);
  }
  qapf::tArchive in(static_cast<std::istream&>(stream));
  // The values are read back as bare floats, so their order is the format; 1 and 2 differ to
  // expose swapped fields.
  EXPECT_EQ(in.read<float>(), 1.0f);
  EXPECT_EQ(in.read<float>(), fans->referee_timer);
  EXPECT_EQ(in.read<float>(), 2.0f);
  EXPECT_EQ(in.read<float>(), fans->goal_timer);
}
