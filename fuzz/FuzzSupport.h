#pragma once
// Helpers of the fuzz targets: scratch files for readers that take a path,
// and a check whose failure is a finding (it aborts, so libFuzzer keeps the
// input).

#include <cstddef>
#include <cstdint>
#include <string>

namespace vfuzz {

// A path in this process's own temporary folder (made on first use, removed
// at exit).
std::string scratch_path(const std::string& name);
// Writes the bytes to the path, replacing the file.
void write_file(const std::string& path, const std::uint8_t* data, std::size_t size);
std::string read_file(const std::string& path);

[[noreturn]] void fail(const char* condition, const char* file, int line);

}  // namespace vfuzz

// A property every input must keep; aborts with the condition when it fails.
#define VFUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::vfuzz::fail(#condition, __FILE__, __LINE__))
