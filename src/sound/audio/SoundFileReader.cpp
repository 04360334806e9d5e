/*
 * Decodes sound files through libsndfile, from disk or from bytes in memory. Both ways of opening
 * end in take(), which checks the layout and fills the fields, and read() and rewind() then work
 * the same for either. decode_file() runs a whole file through a temporary reader and keeps block
 * after block up to a fixed limit.
 */
#include "sound/audio/SoundFileReader.h"

#include "sound/audio/AudioLog.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace ov::audio {

SoundFileReader::~SoundFileReader() {
  close();
}

namespace {

// Larger files are decoded straight from disk instead of read at once.
constexpr std::int64_t MAX_READ_AT_ONCE = std::int64_t{64} << 20;

// The whole file in one read; false when it cannot be read or is larger
// than MAX_READ_AT_ONCE.
bool read_whole_file(const std::string& path, std::vector<char>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool done = false;
  // Only regular files have a size to rely on here; anything else returns false, and decode_file()
  // then opens the path directly.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      info.st_size <= MAX_READ_AT_ONCE) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // One read may return fewer bytes than asked for, so it repeats until the buffer is full or
    // nothing more comes.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);  // a file cut meanwhile gives what is there
    done = got > 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

bool SoundFileReader::open(const std::string& path) {
  close();
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  return take(file, info, path);
}

bool SoundFileReader::open_memory(const std::vector<char>& bytes, const std::string& path) {
  close();
  // Set after close(), which clears memory_.
  memory_.bytes = &bytes;
  memory_.at = 0;
  // libsndfile keeps the pointer to memory_ passed as user, so the reader has to stay at its
  // address while the file is open.
  static SF_VIRTUAL_IO io = {
      [](void* user) -> sf_count_t {
        return static_cast<sf_count_t>(static_cast<tMemory*>(user)->bytes->size());
      },
      [](sf_count_t offset, int whence, void* user) -> sf_count_t {
        auto* m = static_cast<tMemory*>(user);
        const auto size = static_cast<sf_count_t>(m->bytes->size());
        sf_count_t to = whence == SEEK_SET   ? offset
                        : whence == SEEK_CUR ? m->at + offset
                                             : size + offset;
        // A seek past either end stops at that end: in 100 bytes, 20 on from 90 gives 100.
        m->at = std::clamp<sf_count_t>(to, 0, size);
        return m->at;
      },
      [](void* out, sf_count_t count, void* user) -> sf_count_t {
        auto* m = static_cast<tMemory*>(user);
        const auto size = static_cast<sf_count_t>(m->bytes->size());
        // Gives no more than what is left: at 96 of 100 bytes, a request for 10 yields 4.
        const sf_count_t n =
            std::clamp<sf_count_t>(size - m->at, 0, std::max<sf_count_t>(count, 0));
        if (n > 0) std::memcpy(out, m->bytes->data() + m->at, static_cast<std::size_t>(n));
        m->at += n;
        return n;
      },
      [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
      [](void* user) -> sf_count_t { return static_cast<tMemory*>(user)->at; },
  };
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory_);
  return take(file, info, path);
}

// Takes over the handle, which may be null. A refused layout is closed again, so a failed open
// leaves the reader closed.
bool SoundFileReader::take(sf_private_tag* file, const SF_INFO& info, const std::string& path) {
  file_ = file;
  if (!file_) {
    // Without a handle, sf_strerror(nullptr) tells why the last open failed.
    log_sound(LL_WARNING, "cannot open " + path + ": " + sf_strerror(nullptr));
    return false;
  }
  // More than two channels are refused; OpenAlSource::get_format() knows only mono and stereo.
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0) {
    log_sound(LL_WARNING, "unsupported audio layout in " + path);
    close();
    return false;
  }
  path_ = path;
  channels_ = info.channels;
  sample_rate_ = info.samplerate;
  frames_ = info.frames;
  return true;
}

void SoundFileReader::close() {
  if (file_) {
    sf_close(file_);
    file_ = nullptr;
  }
  channels_ = 0;
  sample_rate_ = 0;
  frames_ = 0;
  // Cleared after sf_close, while the callbacks could still need it.
  memory_ = {};
}

long SoundFileReader::read(std::int16_t* out, long frame_count) {
  if (!file_) return -1;
  const sf_count_t got = sf_readf_short(file_, out, frame_count);
  // Fewer frames than asked for can mean the end or an error; only sf_error tells them apart. On
  // an error the frames of this call are given up.
  if (got < frame_count && sf_error(file_) != SF_ERR_NO_ERROR) {
    log_sound(LL_WARNING, "decoding error in " + path_ + ": " + sf_strerror(file_));
    return -1;
  }
  return static_cast<long>(got);
}

bool SoundFileReader::rewind() {
  return file_ && sf_seek(file_, 0, SEEK_SET) == 0;
}

bool SoundFileReader::decode_file(const std::string& path, std::vector<std::int16_t>& samples,
                                  int& channels, int& sample_rate) {
  // Declared before the reader so that it is destroyed after it, since the reader points into
  // these bytes.
  std::vector<char> bytes;
  SoundFileReader reader;
  if (read_whole_file(path, bytes) ? !reader.open_memory(bytes, path) : !reader.open(path))
    return false;
  channels = reader.get_channels();
  sample_rate = reader.get_sample_rate();
  // The header's length is not trusted with the allocation: a damaged
  // file may claim any length. Decode in blocks up to a fixed limit.
  if (reader.get_frames() > MAX_DECODED_SAMPLES / channels) {
    log_sound(LL_WARNING, path + " is too long to be decoded in advance");
    return false;
  }
  constexpr long BLOCK_FRAMES = 16384;
  samples.clear();
  // Reserves at most 1048576 frames ahead; beyond that the memory grows only with samples really
  // decoded.
  samples.reserve(static_cast<std::size_t>(std::min<std::int64_t>(reader.get_frames(), 1 << 20)) *
                  channels);
  std::int64_t total = 0;
  for (;;) {
    // Makes room for a full block, and the unused rest is cut off after the loop. With 20000
    // frames the reads give 16384, 3616 and 0, and 36384 frames shrink to 20000.
    samples.resize(static_cast<std::size_t>(total + BLOCK_FRAMES) * channels);
    const long got = reader.read(samples.data() + total * channels, BLOCK_FRAMES);
    if (got < 0) return false;
    total += got;
    if (got == 0 || total * channels > MAX_DECODED_SAMPLES) break;
  }
  samples.resize(static_cast<std::size_t>(total) * channels);
  if (total == 0) {
    log_sound(LL_WARNING, "no samples in " + path);
    return false;
  }
  // Checked again on the real count, as a file may hold more than its header says.
  if (total * channels > MAX_DECODED_SAMPLES) {
    log_sound(LL_WARNING, path + " is too long to be decoded in advance");
    return false;
  }
  return true;
}

}  // namespace ov::audio
