// Sound files (WAV, Ogg Vorbis) through the reader the audio output uses:
// decoded whole as for preloaded sounds, and read in blocks with a rewind
// as for streamed ones. Files that are not audio are refused, and the
// header's claims never decide an allocation.

#include "FuzzSupport.h"

#include "sound/audio/SoundFileReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = vfuzz::scratch_path("sound.wav");
  vfuzz::write_file(path, data, size);

  std::vector<std::int16_t> samples;
  int channels = 0;
  int rate = 0;
  if (ov::audio::SoundFileReader::decode_file(path, samples, channels, rate)) {
    VFUZZ_CHECK(channels == 1 || channels == 2);
    VFUZZ_CHECK(rate > 0);
    VFUZZ_CHECK(!samples.empty() && samples.size() % static_cast<std::size_t>(channels) == 0);
  }

  ov::audio::SoundFileReader reader;
  if (!reader.open(path)) return 0;
  VFUZZ_CHECK(reader.get_channels() == 1 || reader.get_channels() == 2);
  std::vector<std::int16_t> block(static_cast<std::size_t>(1000 * reader.get_channels()));
  for (int pass = 0; pass < 2; ++pass) {
    // A bounded number of blocks: a stream of a few seconds at most.
    for (int i = 0; i < 64; ++i) {
      const long got = reader.read(block.data(), 1000);
      VFUZZ_CHECK(got >= -1 && got <= 1000);
      if (got <= 0) break;
    }
    if (!reader.rewind()) break;
  }
  return 0;
}
