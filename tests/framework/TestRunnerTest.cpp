// What the test runner (tools/run-test.sh) promises the test binaries.

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

// A sanitizer build keeps every shared module loaded until the process
// ends, so the leak check at exit can name the frames of a module a
// library has closed.
TEST(TestRunner, ASanitizedTestKeepsAClosedModuleLoaded) {
  if (!SANITIZED) GTEST_SKIP() << "only sanitizer builds keep modules loaded";
  // A small module of the C library that nothing here loads.
  const char* module = "/usr/lib/x86_64-linux-gnu/gconv/UTF-7.so";
  ASSERT_EQ(dlopen(module, RTLD_NOW | RTLD_NOLOAD), nullptr) << "already loaded";
  void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  dlclose(handle);
  void* still = dlopen(module, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr) << "closed for good: the runner's preload is missing";
  if (still) dlclose(still);
}

}  // namespace
