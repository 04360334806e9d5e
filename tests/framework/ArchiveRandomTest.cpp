/*
 * Pins down the byte layout of the archive and the number sequence of the random generator, then
 * combines them by saving and restoring generator state. The kind of stream decides the direction:
 * an archive over an output stream writes and one over an input stream reads, so the same
 * serialize call does both jobs. Input that is cut short or out of range must raise and leave the
 * target as it was.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "qapf/Archive.h"
#include "qapf/RandomNumberGenerator.h"

namespace {

TEST(Archive, FixedWidthLittleEndianRoundTrip) {
  std::ostringstream os;
  qapf::tArchive w(os);
  w.write<std::int32_t>(0x01020304);
  w.write<float>(1.5f);
  w.write<bool>(true);
  w.write<std::uint8_t>(0xAB);
  w.write<std::int64_t>(-2);
  w.write_string("abc");
  const std::string bytes = os.str();
  // The fixed-width values take 4 + 4 + 1 + 1 + 8 = 18 bytes, so the string's four-byte length
  // starts at offset 18 and its three characters follow.
  ASSERT_EQ(bytes.size(), 4u + 4u + 1u + 1u + 8u + 4u + 3u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
  // The explicit length is needed because the bytes start with zero, which would otherwise end the
  // literal. 1.5f is 0x3FC00000, stored lowest byte first.
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x00\x00\xc0\x3f", 4));  // 1.5f
  EXPECT_EQ(bytes.substr(18, 4), std::string("\x03\x00\x00\x00", 4));

  std::istringstream is(bytes);
  qapf::tArchive r(is);
  std::int32_t i = 0;
  float f = 0;
  bool b = false;
  std::uint8_t u = 0;
  std::int64_t l = 0;
  std::string s;
  r.io(i);
  r.io(f);
  r.io(b);
  r.io(u);
  r.io(l);
  r.io(s);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(f, 1.5f);
  EXPECT_TRUE(b);
  EXPECT_EQ(u, 0xAB);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(s, "abc");
}

TEST(Archive, DamagedStreamsAreRefused) {
  struct Case {
    std::string bytes;
    const char* what;
  };
  // The lengths read as -1, 2147483647 and 16, the last with only three bytes behind it. The final
  // literal is split because "abc" would otherwise be taken as further digits of the hex escape.
  const Case cases[] = {
      {std::string("\x01\x02", 2), "short int"},
      {std::string("\xff\xff\xff\xff", 4), "negative length"},
      {std::string("\xff\xff\xff\x7f", 4), "huge length"},
      {std::string("\x10\x00\x00\x00"
                   "abc",
                   7),
       "length past the end"},
  };
  for (const Case& c : cases) {
    std::istringstream is(c.bytes);
    qapf::tArchive r(is);
    std::string s = "untouched";
    EXPECT_THROW(r.io(s), qapf::ArchiveException) << c.what;
    EXPECT_EQ(s, "untouched") << c.what;
  }
}

// The ignored write does not move the read position, so the value 7 is still there to read. A read
// on a writing archive raises, while io follows the archive's own direction.
TEST(Archive, DirectionNotSetIsHandled) {
  std::istringstream is(std::string("\x07\x00\x00\x00", 4));
  qapf::tArchive r(is);
  r.write<std::int32_t>(5);  // ignored by a reading archive
  EXPECT_EQ(r.read<std::int32_t>(), 7);
  std::ostringstream os;
  qapf::tArchive w(os);
  EXPECT_THROW(w.read<std::int32_t>(), qapf::ArchiveException);
  std::int32_t v = 3;
  w.io(v);
  EXPECT_EQ(os.str().size(), 4u);
}

TEST(RandomNumberGenerator, RawWordsFollowTheStandardSequence) {
  qapf::RandomNumberGenerator rng;
  std::mt19937 reference(5489u);
  for (int k = 0; k < 5000; ++k) ASSERT_EQ(rng.raw(), reference()) << "word " << k;
  rng.seed(12345u);
  reference.seed(12345u);
  for (int k = 0; k < 2000; ++k) ASSERT_EQ(rng.raw(), reference()) << "word " << k;
}

// A word above 2147483647 is dropped and the next one tried, not masked. Seed 5489 gives
// 3499211612 first, so the first draw is the second word.
TEST(RandomNumberGenerator, DrawRejectsWordsWithTopBitSet) {
  qapf::RandomNumberGenerator rng;
  EXPECT_EQ(rng.draw(), 581869302);  // 3499211612 is skipped
  std::mt19937 reference(5489u);
  qapf::RandomNumberGenerator again;
  for (int k = 0; k < 3000; ++k) {
    std::uint32_t w;
    do w = reference();
    while (w > 2147483647u);
    ASSERT_EQ(again.draw(), static_cast<std::int32_t>(w));
  }
}

TEST(RandomNumberGenerator, RealDraws) {
  qapf::RandomNumberGenerator rng;
  for (int k = 0; k < 100; ++k) EXPECT_EQ(rng.random_real(2.0f, 2.0f), 2.0f);
  for (int k = 0; k < 1000; ++k) {
    const float x = rng.random_real();
    ASSERT_GE(x, 0.0f);
    ASSERT_LE(x, 1.0f);
  }
  qapf::RandomNumberGenerator a, b;
  // 581869302 / 2147483647 is about 0.271; stretched over -1 to 3 it gives about 0.084. The
  // largest draw divides to exactly 1, so the upper bound is included.
  EXPECT_FLOAT_EQ(a.random_real(), 581869302 / 2147483647.0f);
  const float y = b.random_real(-1.0f, 3.0f);
  EXPECT_FLOAT_EQ(y, -1.0f + 581869302 / 2147483647.0f * 4.0f);
}

// The position within the state must be saved too, or the restored generator would not continue
// with the same 1000 draws.
TEST(RandomNumberGenerator, StateRoundTripsIn4996Bytes) {
  qapf::RandomNumberGenerator rng;
  rng.seed(77u);
  for (int k = 0; k < 700; ++k) rng.draw();  // cross a twist boundary
  std::ostringstream os;
  qapf::tArchive w(os);
  rng.serialize(w);
  ASSERT_EQ(os.str().size(), 4996u);
  std::vector<std::int32_t> first;
  for (int k = 0; k < 1000; ++k) first.push_back(rng.draw());

  qapf::RandomNumberGenerator restored;
  std::istringstream is(os.str());
  qapf::tArchive r(is);
  restored.serialize(r);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(restored.draw(), first[k]);
}

TEST(RandomNumberGenerator, DamagedStateIsRefusedAndOldStateKept) {
  qapf::RandomNumberGenerator source;
  std::ostringstream os;
  qapf::tArchive w(os);
  source.serialize(w);
  std::string good = os.str();

  std::string shortened = good.substr(0, 3000);
  std::string bad_position = good;
  bad_position.replace(4992, 4, std::string("\x00\x10\x00\x00", 4));  // 4096
  std::string negative_position = good;
  negative_position.replace(4992, 4, std::string("\xff\xff\xff\xff", 4));

  // The twin has the same seed and loads nothing, so a load that changed even part of the state
  // before raising would show up as a differing draw.
  for (const std::string& bytes : {shortened, bad_position, negative_position}) {
    qapf::RandomNumberGenerator rng;
    rng.seed(99u);
    qapf::RandomNumberGenerator twin;
    twin.seed(99u);
    std::istringstream is(bytes);
    qapf::tArchive r(is);
    EXPECT_THROW(rng.serialize(r), qapf::ArchiveException);
    for (int k = 0; k < 50; ++k) ASSERT_EQ(rng.draw(), twin.draw());
  }
}

}  // namespace
