// The byte-level pieces behind stored snapshots: the zero-run packing (which
// scans words at a time) against a byte-at-a-time packer of the same code,
// and the string writer's window against a plain stream archive.

#include "engine/ByteStreams.h"
#include "engine/ZeroRuns.h"

#include <OgreException.h>
#include <qapf/Archive.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The code byte by byte: runs of two or more zeros as 0x80 + length - 1,
// literal runs behind 0x00 + length - 1, each at most 128 long.
std::string pack_bytewise(const std::string& in) {
  std::string out;
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    std::size_t z = i;
    while (z < n && in[z] == 0 && z - i < 128) ++z;
    if (z - i >= 2) {
      out.push_back(static_cast<char>(0x80 + (z - i - 1)));
      i = z;
      continue;
    }
    std::size_t j = i;
    while (j < n && j - i < 128 && !(in[j] == 0 && j + 1 < n && in[j + 1] == 0)) ++j;
    out.push_back(static_cast<char>(j - i - 1));
    out.append(in.data() + i, j - i);
    i = j;
  }
  return out;
}

// Packs into room of exactly the bound, with guard bytes behind it.
std::string pack(const std::string& in) {
  const std::size_t bound = ov::packed_bound(in.size());
  std::vector<char> room(bound + 16, '\x5A');
  const std::size_t length = ov::pack_zero_runs(in, room.data());
  EXPECT_LE(length, bound);
  for (std::size_t k = bound; k < room.size(); ++k)
    EXPECT_EQ(room[k], '\x5A') << "written past the bound of " << in.size() << " bytes";
  return std::string(room.data(), length);
}

std::string zeros(std::size_t n) {
  return std::string(n, '\0');
}
std::string ones(std::size_t n) {
  return std::string(n, '\x01');
}

TEST(ZeroRuns, PackedLikeTheBytewiseCodeAndUnpackedBack) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing", ""},
      {"one zero", zeros(1)},
      {"two zeros", zeros(2)},
      {"one byte", ones(1)},
      {"zeros at the end", ones(13) + zeros(2)},
      {"a single zero at the end", ones(13) + zeros(1)},
      {"a single zero at the end of a word", ones(7) + zeros(1)},
      {"a zero pair across words", ones(7) + zeros(2) + ones(7)},
      {"a zero pair ending the literal limit", ones(127) + zeros(2)},
      {"a zero pair across the literal limit", ones(126) + zeros(1) + ones(1) + zeros(2)},
      {"single zeros between bytes", std::string("\x01\0\x02\0\x03\0\0", 7)},
      {"a run of 127 zeros", ones(3) + zeros(127) + ones(3)},
      {"a run of exactly 128 zeros", ones(3) + zeros(128) + ones(3)},
      {"a run of 129 zeros", ones(3) + zeros(129) + ones(3)},
      {"a run of 129 zeros at the end", ones(3) + zeros(129)},
      {"a run of 130 zeros", zeros(130) + ones(1)},
      {"a literal of exactly 128", ones(128)},
      {"a literal of 129", ones(129)},
      {"a literal of 129 then a zero", ones(129) + zeros(1)},
      {"odd lengths", ones(5) + zeros(11) + ones(3) + zeros(1) + ones(9) + zeros(3)},
      {"long mixed", ones(300) + zeros(700) + ones(1) + zeros(1) + ones(257) + zeros(257)},
  };
  std::string unpacked;
  for (const Case& c : cases) {
    const std::string packed = pack(c.bytes);
    EXPECT_EQ(packed, pack_bytewise(c.bytes)) << c.what;
    ov::unpack_zero_runs(packed, c.bytes.size(), unpacked);
    EXPECT_EQ(unpacked, c.bytes) << c.what;
  }

  // Sparse and dense mixes of zero and other bytes at every alignment.
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    const std::size_t n = random() % 700;
    const unsigned zero_share = random() % 100;
    std::string bytes(n, '\0');
    for (char& b : bytes)
      if (random() % 100 >= zero_share) b = static_cast<char>(1 + random() % 255);
    for (std::size_t skip : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
      if (skip > bytes.size()) continue;
      const std::string part = bytes.substr(skip);
      const std::string packed = pack(part);
      ASSERT_EQ(packed, pack_bytewise(part)) << "round " << round << " skip " << skip;
      ov::unpack_zero_runs(packed, part.size(), unpacked);
      ASSERT_EQ(unpacked, part) << "round " << round << " skip " << skip;
    }
  }
}

// A recording packs a snapshot in pieces, a piece a tick: any split gives
// the bytes of packing it whole, runs that reach past a piece's end
// included.
TEST(ZeroRuns, PackedInPiecesLikeWhole) {
  std::mt19937 random(11);
  const std::string fixed = ones(300) + zeros(700) + ones(1) + zeros(1) + ones(257) + zeros(257);
  for (int round = 0; round < 200; ++round) {
    std::string bytes = fixed;
    if (round > 0) {
      bytes.assign(random() % 2000, '\0');
      const unsigned zero_share = random() % 100;
      for (char& b : bytes)
        if (random() % 100 >= zero_share) b = static_cast<char>(1 + random() % 255);
    }
    for (std::size_t piece :
         {std::size_t(1), std::size_t(7), std::size_t(128), std::size_t(129), std::size_t(500)}) {
      std::vector<char> room(ov::packed_bound(bytes.size()) + 1);
      std::size_t at = 0;
      std::size_t length = 0;
      int pieces = 0;
      while (at < bytes.size()) {
        const std::size_t before = at;
        length += ov::pack_zero_runs(bytes, at, at + piece, room.data() + length);
        ASSERT_GE(at, before + std::min(piece, bytes.size() - before)) << "round " << round;
        ++pieces;
      }
      ASSERT_EQ(std::string(room.data(), length), pack(bytes))
          << "round " << round << " pieces of " << piece;
      if (bytes.size() > piece + 128) {
        EXPECT_GT(pieces, 1) << "round " << round;
      }
    }
  }
}

TEST(ZeroRuns, PackedBytesOfAnotherSizeAreRefused) {
  struct Case {
    const char* what;
    std::string packed;
    std::size_t size;
  };
  const Case cases[] = {
      {"zeros beyond the size", std::string("\x81", 1), 1},
      {"a literal beyond the size", std::string(1, '\x02') + "abc", 2},
      {"a literal cut off", std::string(1, '\x02') + "ab", 3},
      {"fewer bytes than the size", std::string("\x80", 1), 2},
      {"nothing for some bytes", std::string(), 1},
  };
  std::string out;
  for (const Case& c : cases)
    EXPECT_THROW(ov::unpack_zero_runs(c.packed, c.size, out), Ogre::InternalErrorException)
        << c.what;
}

TEST(ZeroRuns, XorOfAnyLengthInPlaceOrApart) {
  std::mt19937 random(9);
  for (std::size_t n : {0, 1, 7, 8, 9, 15, 16, 17, 100}) {
    std::string a(n, '\0');
    std::string b(n, '\0');
    for (std::size_t k = 0; k < n; ++k) {
      a[k] = static_cast<char>(random());
      b[k] = static_cast<char>(random());
    }
    std::string apart(n + 1, '\x5A');
    ov::xor_bytes(&apart[0], a.data(), b.data(), n);
    for (std::size_t k = 0; k < n; ++k)
      ASSERT_EQ(apart[k], static_cast<char>(a[k] ^ b[k])) << n << " at " << k;
    EXPECT_EQ(apart[n], '\x5A') << n << ": written past the end";
    std::string in_place = a;
    ov::xor_bytes(&in_place[0], in_place.data(), b.data(), n);
    EXPECT_EQ(in_place, apart.substr(0, n)) << n;
  }
}

// The same writes through a stream archive and a string writer, which
// starts after bytes already in its string.
TEST(StringWriter, WritesTheBytesOfAStreamArchive) {
  struct Case {
    const char* what;
    std::size_t reserved;  // room the target has before the writer
    std::size_t longest;   // the longest write
    bool through_stream;   // every third write through `out`
    bool repeats;          // every fourth write repeats earlier bytes
  };
  const Case cases[] = {
      {"small writes in the first window", 0, 8, false, false},
      {"writes that outgrow the window", 0, 300, false, false},
      {"one write larger than twice the window", 0, 2000, false, false},
      {"within reserved room", 1 << 16, 64, false, false},
      {"mixed with stream writes", 0, 300, true, false},
      {"small repeats", 0, 8, false, true},
      {"repeats that outgrow the window", 0, 3000, true, true},
  };
  for (const Case& c : cases) {
    std::ostringstream expected_stream;
    expected_stream << "head";
    qapf::tArchive expected(expected_stream);

    std::string target = "head";
    target.reserve(c.reserved);
    std::mt19937 random(3);
    {
      ov::tStringWriter writer(target);
      qapf::tArchive& archive = writer.archive();
      for (int k = 0; k < 200; ++k) {
        const std::size_t length = 1 + random() % c.longest;
        std::string bytes(length, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        if (c.repeats && k % 4 == 3) {
          // Written again from anywhere before, the string's head included.
          const std::string so_far = expected_stream.str();
          ASSERT_EQ(archive.position(), so_far.size());
          const std::size_t from = random() % so_far.size();
          const std::size_t n = std::min<std::size_t>(length * 2, so_far.size() - from);
          archive.repeat(from, n);
          expected.put(so_far.data() + from, n);
        } else if (c.through_stream && k % 3 == 0) {
          archive.out->write(bytes.data(), static_cast<std::streamsize>(length));
          expected.put(bytes.data(), length);
        } else {
          archive.put(bytes.data(), length);
          expected.put(bytes.data(), length);
        }
        archive.write<std::uint32_t>(static_cast<std::uint32_t>(k));
        expected.write<std::uint32_t>(static_cast<std::uint32_t>(k));
        ASSERT_EQ(writer.size(), expected_stream.str().size()) << c.what << " write " << k;
      }
      // A length written last and patched in front.
      const std::size_t at = writer.size();
      archive.write<std::uint32_t>(0);
      writer.patch_u32(at, 0x01020304u);
      expected.write<std::uint32_t>(0x01020304u);
      // Only what was written can be written again.
      EXPECT_THROW(archive.repeat(writer.size() - 2, 3), qapf::ArchiveException) << c.what;
      EXPECT_THROW(archive.repeat(writer.size() + 1, 0), qapf::ArchiveException) << c.what;
    }
    EXPECT_EQ(target, expected_stream.str()) << c.what;
  }
}

// Writing over a string's bytes from a place on: what came before stays,
// what was there after is gone, however the written length compares.
TEST(StringWriter, WritesOverTheBytesFromAPlaceOn) {
  std::string old(5000, '\0');
  for (std::size_t k = 0; k < old.size(); ++k) old[k] = static_cast<char>(k * 7 + 1);
  for (std::size_t from : {std::size_t{0}, std::size_t{1000}, std::size_t{4990}, old.size()})
    for (std::size_t length : {0, 3, 200, 4000, 40000}) {
      std::string written(length, '\0');
      for (std::size_t k = 0; k < length; ++k) written[k] = static_cast<char>(k % 251 + 2);
      std::string target = old;
      {
        ov::tStringWriter writer(target, from);
        for (std::size_t k = 0; k < length; k += 100)
          writer.archive().put(written.data() + k, std::min<std::size_t>(100, length - k));
        EXPECT_EQ(writer.size(), from + length);
      }
      EXPECT_EQ(target, old.substr(0, from) + written) << from << " " << length;
    }
}

}  // namespace
