/*
 * Replaces the serial number in an Ogg file that is already complete on disk. The file is read
 * into memory and walked page by page, each page's length being worked out from its own segment
 * table. Each page gets the new serial and then a fresh checksum. The file is reopened for writing
 * only once the walk has reached its end, so a malformed page throws while the file is still
 * unchanged.
 */
#include "OggSerial.h"

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace soundgen {

namespace {

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, most significant
// bit first, initial value 0, no final inversion.
std::uint32_t page_crc(const std::string& data, std::size_t first, std::size_t size) {
  // Filled on the first call only; C++ runs this initialisation once even if several of main's
  // worker threads arrive together.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = first; i < first + size; ++i)
    crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(data[i])) & 0xFF];
  return crc;
}

void put_le32(std::string& data, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) data[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

std::uint32_t ogg_serial_for(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

void set_ogg_serial(const std::filesystem::path& path, std::uint32_t serial) {
  std::string data;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  constexpr std::size_t HEADER = 27;  // bytes before the segment table
  for (std::size_t page = 0; page < data.size();) {
    if (page + HEADER > data.size() || data.compare(page, 4, "OggS") != 0)
      throw std::runtime_error(path.string() + ": no Ogg page at byte " + std::to_string(page));
    const std::size_t segments = static_cast<unsigned char>(data[page + 26]);
    if (page + HEADER + segments > data.size())
      throw std::runtime_error(path.string() + ": cut Ogg page at byte " + std::to_string(page));
    // The body length is the sum of the segment table's bytes: entries 255, 255 and 10 give 520,
    // so the page takes 27 + 3 + 520 = 550 bytes.
    std::size_t body = 0;
    for (std::size_t s = 0; s < segments; ++s)
      body += static_cast<unsigned char>(data[page + HEADER + s]);
    const std::size_t size = HEADER + segments + body;
    if (page + size > data.size())
      throw std::runtime_error(path.string() + ": cut Ogg page at byte " + std::to_string(page));
    put_le32(data, page + 14, serial);
    // The checksum covers the whole page, its own field counted as zero, so the serial goes in and
    // the old checksum is cleared before page_crc runs.
    put_le32(data, page + 22, 0);
    put_le32(data, page + 22, page_crc(data, page, size));
    page += size;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace soundgen
