/*
 * Checks the log from the text put in with << to what each outputter receives. Several tests
 * attach a Recorder, end messages with info, warn or error, and compare the records it kept, while
 * the format test reads back a real file and a string stream. An outputter added with false stays
 * with the test and is removed before it goes away; one added with true is deleted by the log. The
 * last test lets outputters remove themselves and each other in the middle of a message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "qapf/LogStream.h"

namespace {

using namespace qapf::logging;

// Builds a time point from calendar fields read as UTC, so the result does not depend on the
// machine's time zone. std::tm counts years from 1900 and months from 0, so January 2011 becomes
// 111 and 0. The milliseconds are added last, since time_t is used here for whole seconds.
std::chrono::system_clock::time_point utc(int y, int mo, int d, int h, int mi, int s, int ms) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm)) + std::chrono::milliseconds(ms);
}

struct Recorder : LogOutputter {
  Recorder() : LogOutputter("recorder") {}
  void write(const tLogRecord& r) override { records.push_back(r); }
  std::vector<tLogRecord> records;
};

TEST(Logging, TimeStampPadsEveryField) {
  struct Case {
    std::chrono::system_clock::time_point t;
    const char* text;
  };
  // The second row needs padding in every field after the year: 4 ms must come out as 004, not 4.
  const Case cases[] = {
      {utc(2011, 1, 14, 19, 31, 5, 42), "2011-01-14 19:31:05:042"},
      {utc(2011, 2, 3, 9, 5, 7, 4), "2011-02-03 09:05:07:004"},
      {utc(2026, 12, 31, 23, 59, 59, 999), "2026-12-31 23:59:59:999"},
      {utc(2000, 10, 1, 0, 0, 0, 0), "2000-10-01 00:00:00:000"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_time_stamp(c.t), c.text);
}

TEST(Logging, ManipulatorsFlushWithTypeAndEmptyTheBuffer) {
  LogStream log;
  Recorder rec;
  log.add_outputter(&rec, false);
  log << "first " << 1 << info;
  // A record of just "second" shows that the first message left nothing in the buffer.
  log << "second" << warn;
  log << "third" << error;
  ASSERT_EQ(rec.records.size(), 3u);
  EXPECT_EQ(rec.records[0].text, "first 1");
  EXPECT_EQ(rec.records[0].type, LT_INFO);
  EXPECT_EQ(rec.records[1].text, "second");
  EXPECT_EQ(rec.records[1].type, LT_WARN);
  EXPECT_EQ(rec.records[2].type, LT_ERROR);
  // rec is declared after log and so is destroyed first; without this the log would keep a pointer
  // to a dead outputter.
  log.remove_outputter(&rec);
}

TEST(Logging, ManualFlushKeepsThePendingType) {
  LogStream log;
  Recorder rec;
  log.add_outputter(&rec, false);
  // Set once for both messages: the second flush must still send LT_ERROR.
  log.set_type(LT_ERROR);
  log << "a";
  log.flush();
  log << "b";
  log.flush();
  ASSERT_EQ(rec.records.size(), 2u);
  EXPECT_EQ(rec.records[1].text, "b");
  EXPECT_EQ(rec.records[1].type, LT_ERROR);
  log.remove_outputter(&rec);
}

TEST(Logging, ManipulatorOnPlainStreamDoesNothing) {
  std::ostringstream os;
  os << "text" << warn;
  EXPECT_EQ(os.str(), "text");
}

TEST(Logging, TextAndDebugLineFormats) {
  const std::string file = testing::TempDir() + "logging_test.log";
  std::ostringstream debug;
  std::ofstream(file) << "left over from the last run\n";  // truncated at opening
  {
    // Lives only inside this block, so the log is destroyed before the file is read back.
    LogStream log;
    // A fixed clock makes the whole line predictable, time stamp included.
    log.set_clock([] { return utc(2011, 2, 3, 9, 5, 7, 4); });
    log.add_text_outputter(file);
    log.add_outputter(new DebugOutputter("", &debug), true);
    log << "hello" << info;
    log << "careful" << warn;
    log << "broken" << error;
  }
  std::ifstream in(file);
  std::string l1, l2, l3;
  std::getline(in, l1);
  std::getline(in, l2);
  std::getline(in, l3);
  EXPECT_EQ(l1, "2011-02-03 09:05:07:004 [INFO]\thello");
  EXPECT_EQ(l2, "2011-02-03 09:05:07:004 [WARN]\tcareful");
  EXPECT_EQ(l3, "2011-02-03 09:05:07:004 [ERROR]\tbroken");
  std::string rest;
  // A fourth line would mean that the old content survived or that something extra was written.
  EXPECT_FALSE(std::getline(in, rest));
  EXPECT_EQ(debug.str(),
            "[I] 2011-02-03 09:05:07:004 hello\n"
            "[W] 2011-02-03 09:05:07:004 careful\n"
            "[E] 2011-02-03 09:05:07:004 broken\n");
  std::remove(file.c_str());
}

TEST(Logging, UnopenableFileIsReportedAndIgnored) {
  LogStream log;
  // Capturing has to start before the outputter is added, because that call makes the report.
  testing::internal::CaptureStderr();
  log.add_text_outputter("/nonexistent-folder/x.log");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent-folder/x.log"), std::string::npos);
  log << "lost" << info;  // no crash
}

TEST(Logging, MessagesWithoutOutputtersAreStillFlushed) {
  LogStream log;
  // If this text were kept for later, the record below would read "nobody hears thisx".
  log << "nobody hears this" << info;
  Recorder rec;
  log.add_outputter(&rec, false);
  log << "x" << info;
  ASSERT_EQ(rec.records.size(), 1u);
  EXPECT_EQ(rec.records[0].text, "x");
  log.remove_outputter(&rec);
}

// Outputters that remove others or themselves while a message goes out:
// every outputter still added hears it once, a removed one hears nothing
// more, and an owned one is deleted only once the message is out.
TEST(Logging, OutputterRemovedDuringAMessageHearsNoMore) {
  struct Hook : LogOutputter {
    Hook(int index, std::vector<int>* heard, int* deletions)
        : LogOutputter("hook"), index(index), heard(heard), deletions(deletions) {}
    // Counts through a pointer, so the number can still be read once the hook is gone.
    ~Hook() override { ++*deletions; }
    void write(const tLogRecord&) override {
      if (on_write) on_write();
      heard->push_back(index);  // after the hook: the outputter must still be alive
    }
    int index;
    std::vector<int>* heard;
    int* deletions;
    std::function<void()> on_write;
  };
  struct tCase {
    int actor;
    std::vector<int> removed;
    std::vector<int> heard;  // the message during which the actor acts
  };
  // In the first row, hook 0 removes hook 2 before its turn, so 2 hears nothing. In the third,
  // hook 0 has already heard the message and hook 2 finishes its own write, so all four are
  // listed.
  const tCase cases[] = {{0, {2}, {0, 1, 3}},
                         {1, {1}, {0, 1, 2, 3}},
                         {2, {0, 2}, {0, 1, 2, 3}},
                         {3, {3}, {0, 1, 2, 3}},
                         {1, {0, 1, 2, 3}, {0, 1}}};
  for (const bool owned : {false, true}) {
    for (const tCase& c : cases) {
      std::vector<int> heard;
      int deletions = 0;
      std::vector<Hook*> hooks;
      {
        LogStream log;
        // Holds the hooks when the log does not own them. It is destroyed before the log, which is
        // why the loop at the end of the block takes them out first.
        std::vector<std::unique_ptr<Hook>> mine;
        for (int k = 0; k < 4; ++k) {
          hooks.push_back(new Hook(k, &heard, &deletions));
          if (!owned) mine.emplace_back(hooks.back());
          log.add_outputter(hooks.back(), owned);
        }
        bool acted = false;
        hooks[c.actor]->on_write = [&] {
          // The actor of the first row is not removed and gets the second message too, so it must
          // act only once.
          if (acted) return;
          acted = true;
          for (int r : c.removed) log.remove_outputter(hooks[r]);
          EXPECT_EQ(deletions, 0) << "deleted while the message goes out";
        };
        log << "one" << info;
        EXPECT_EQ(heard, c.heard) << "actor " << c.actor << (owned ? " owned" : "");
        // Owned hooks that were removed are gone by now; the others are still held by mine.
        EXPECT_EQ(deletions, owned ? static_cast<int>(c.removed.size()) : 0);
        heard.clear();
        log << "two" << info;
        std::vector<int> rest;
        for (int k = 0; k < 4; ++k)
          if (std::find(c.removed.begin(), c.removed.end(), k) == c.removed.end())
            rest.push_back(k);
        EXPECT_EQ(heard, rest) << "actor " << c.actor << ", next message";
        // Some hooks were already removed by the actor, so removing them again must do no harm.
        // Owned ones are skipped, as those pointers may be dead.
        if (!owned)
          for (Hook* h : hooks) log.remove_outputter(h);
      }
      EXPECT_EQ(deletions, 4) << "each deleted once, by whoever owns it";
    }
  }
}

}  // namespace
