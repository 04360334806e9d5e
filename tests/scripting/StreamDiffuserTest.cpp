// The stream objects the scripts write through: lines become log records.

#include "ScriptTestSupport.h"
#include "scripting/PythonBinding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ov::bind::PythonBinding;
using qapf::logging::LogStream;
using vtest::RecordingOutputter;

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct tDiffuserCase {
  const char* name;
  std::vector<std::string> writes;
  std::vector<std::string> records;
};

// The log stream gets a plain pointer to the recorder. Members are destroyed in reverse order, so
// log_ must stay declared after recorder_ for the fixture to let go of the stream first.
class StreamDiffuserTest : public ::testing::TestWithParam<tDiffuserCase> {
 protected:
  StreamDiffuserTest() : log_(std::make_shared<LogStream>()) {
    log_->add_outputter(&recorder_, false);
  }
  RecordingOutputter recorder_;
  std::shared_ptr<LogStream> log_;
};

// The records are compared while the stream is still open, so text without a line end must not
// have been written yet.
TEST_P(StreamDiffuserTest, WritesOneRecordPerFinishedLine) {
  PythonBinding::PythonStreamDiffuser stream(log_, qapf::logging::LT_INFO);
  for (const std::string& text : GetParam().writes) stream.write(text);
  std::vector<std::string> texts;
  for (const auto& record : recorder_.records) texts.push_back(record.text);
  EXPECT_EQ(texts, GetParam().records);
}

// In the first case "ab" and "c" join at the first line end, while "d" waits for the third write.
// In the long case the empty line between "two" and "three" gives no record and "four" stays
// unfinished. A single blank is kept, hence two spaces after the colon.
INSTANTIATE_TEST_SUITE_P(
    Lines, StreamDiffuserTest,
    ::testing::Values(tDiffuserCase{"PiecesJoinIntoOneRecord",
                                    {"ab", "c\nd", "\n"},
                                    {"Python: abc", "Python: d"}},
                      tDiffuserCase{"EmptyLinesAreDropped", {"\n\n"}, {}},
                      tDiffuserCase{"OneLetterLine", {"x\n"}, {"Python: x"}},
                      tDiffuserCase{"UnfinishedLineWaits", {"no newline yet"}, {}},
                      tDiffuserCase{"SeveralLinesInOneWrite",
                                    {"one\ntwo\n\nthree\nfour"},
                                    {"Python: one", "Python: two", "Python: three"}},
                      tDiffuserCase{"BlanksAreNotEmpty", {" \n"}, {"Python:  "}}),
    [](const ::testing::TestParamInfo<tDiffuserCase>& info) { return info.param.name; });

// This test shares the parameterized fixture but has no parameter, so it must not call GetParam.
TEST_F(StreamDiffuserTest, KeepsTheUnfinishedLineInItsBuffer) {
  PythonBinding::PythonStreamDiffuser stream(log_, qapf::logging::LT_INFO);
  stream.write("first\nsec");
  // The finished "first" has left the buffer. The next write completes "sec" to "second" and
  // empties it again.
  EXPECT_EQ(stream.get_buffer(), "sec");
  stream.write("ond\n");
  EXPECT_EQ(stream.get_buffer(), "");
  ASSERT_EQ(recorder_.records.size(), 2u);
  EXPECT_EQ(recorder_.records[1].text, "Python: second");
}

// Of the three types tried, only LT_ERROR gives error records; LT_WARN is written as LT_INFO.
TEST_F(StreamDiffuserTest, RecordLevelFollowsTheStreamsType) {
  struct tLevel {
    qapf::logging::eLogType stream_type;
    qapf::logging::eLogType record_type;
  };
  for (const tLevel level : {tLevel{qapf::logging::LT_ERROR, qapf::logging::LT_ERROR},
                             tLevel{qapf::logging::LT_INFO, qapf::logging::LT_INFO},
                             tLevel{qapf::logging::LT_WARN, qapf::logging::LT_INFO}}) {
    // The recorder outlives each round's stream. Without the clearing, records[0] would still be
    // the first round's record.
    recorder_.records.clear();
    PythonBinding::PythonStreamDiffuser stream(log_, level.stream_type);
    stream.write("line\n");
    ASSERT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(recorder_.records[0].type, level.record_type) << "stream type " << level.stream_type;
  }
}

// Text written after detach is dropped without an error, although the log stream itself is still
// alive.
TEST_F(StreamDiffuserTest, DetachedStreamWritesNowhere) {
  PythonBinding::PythonStreamDiffuser stream(log_, qapf::logging::LT_INFO);
  stream.detach();
  stream.write("lost\n");
  EXPECT_TRUE(recorder_.records.empty());
}

}  // namespace
