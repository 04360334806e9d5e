// A sound really reaches the output: a child run of this binary plays a
// referee whistle through OpenAL Soft's wave-file writer, and the file it
// leaves holds the whistle, neither silent nor cut short, and on the side
// where it was placed. A second child
// run has no usable device and must fall back to the null output.

#include "SoundTestSupport.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

extern char** environ;

namespace ov {
namespace {

using namespace std::chrono_literals;

constexpr const char* CHILD_SWITCH = "VELMORA_SOUND_RENDER_CHILD";
constexpr const char* WAVE_FILE = "VELMORA_SOUND_RENDER_WAVE";  // the wave writer's file
constexpr double WAVE_BYTES_PER_SECOND = 22050.0 * 2 * 2;       // 22.05 kHz, stereo, 16 bits

// Seconds of sound the wave writer has written so far (its header aside).
double written_seconds(const std::filesystem::path& wave) {
  std::error_code error;
  const auto size = std::filesystem::file_size(wave, error);
  return error ? 0.0 : static_cast<double>(size) / WAVE_BYTES_PER_SECOND;
}

// Runs in the child only: the output is the wave writer there. Every wait
// is measured in sound the output has written, not on the wall clock: a
// loaded machine makes the writer slower, and the waits with it.
TEST(RenderToFile, ChildPlaysAWhistle) {
  if (!std::getenv(CHILD_SWITCH))
    GTEST_SKIP() << "runs inside RenderToFile.WhistleReachesTheOutput";
  const std::filesystem::path wave = std::getenv(WAVE_FILE);
  const auto write_on = [&](double seconds, const std::function<bool()>& done) {
    const double until = written_seconds(wave) + seconds;
    while (written_seconds(wave) < until && !done()) std::this_thread::sleep_for(10ms);
  };
  Sound sound;
  ASSERT_EQ(sound.get_engine().get_driver_name().rfind("OpenAL Soft", 0), 0u)
      << sound.get_engine().get_driver_name();
  write_on(0.3, [] { return false; });      // leading silence
  sound.play_menu_sound(MUSIC_MENU, 0.0f);  // a streamed sound at volume 0 must stay silent
  // Listener at the origin looking along -z: +x is to the right.
  sound.set_listener_position(Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -1));
  sound.play_sound_group(SR_WHISTLE_NORMAL, Ogre::Vector3(8, 0, 0), 20.0f, 1.0f);
  ASSERT_EQ(sound.get_active_sound_count(), 2);
  write_on(10.0, [&] {
    sound.update(0.01f);
    return sound.get_active_sound_count() <= 1;
  });
  EXPECT_EQ(sound.get_active_sound_count(), 1) << "the whistle did not finish";
  write_on(0.5, [] { return false; });  // trailing silence
}

// Runs one test of this binary in a child process with the given OpenAL
// settings (the library reads them once per process); true when it passed.
bool run_child(const std::string& test, const std::vector<std::string>& alsoft_settings) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("ALSOFT_", 0) != 0) env_strings.push_back(entry);
  }
  env_strings.insert(env_strings.end(), alsoft_settings.begin(), alsoft_settings.end());
  env_strings.push_back(std::string(CHILD_SWITCH) + "=1");
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + test;
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs in the child only: no backend of that name exists.
TEST(RenderToFile, ChildWithoutDeviceUsesTheNullOutput) {
  if (!std::getenv(CHILD_SWITCH))
    GTEST_SKIP() << "runs inside RenderToFile.NoDeviceFallsBackToTheNullOutput";
  vtest::LogCapture log;
  Sound sound;
  EXPECT_EQ(sound.get_engine().get_driver_name(), "null");
  EXPECT_TRUE(log.contains("no audio device"));
  vtest::RecordingListener listener;
  sound.add_listener(&listener);
  sound.play_sound_group(20, Ogre::Vector3::ZERO, 20.0f, 1.0f);
  sound.play_menu_sound(MUSIC_MATCH, 1.0f, "the_one");
  EXPECT_EQ(sound.get_active_sound_count(), 2);
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (listener.events.empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
    sound.update(0.01f);
  }
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].sound_group, 20);
  EXPECT_EQ(listener.events[0].cause, SSC_FINISHED);
  sound.fade_out("the_one");
  for (int i = 0; i < 60; ++i) sound.update(1.0f / 30.0f);
  EXPECT_EQ(sound.get_active_sound_count(), 0);
}

TEST(RenderToFile, NoDeviceFallsBackToTheNullOutput) {
  EXPECT_TRUE(run_child("RenderToFile.ChildWithoutDeviceUsesTheNullOutput",
                        {"ALSOFT_DRIVERS=nosuchdriver"}));
}

TEST(RenderToFile, WhistleReachesTheOutput) {
  const auto folder = vtest::temp_sounds().parent_path();
  const auto wave = folder / "render.wav";
  const auto config = folder / "alsoft.conf";
  std::ofstream(config) << "[general]\nfrequency = 22050\nchannels = stereo\nsample-type = int16\n"
                        << "[wave]\nfile = " << wave.string() << "\n";
  ASSERT_TRUE(run_child("RenderToFile.ChildPlaysAWhistle",
                        {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + config.string(),
                         std::string(WAVE_FILE) + "=" + wave.string()}))
      << "child run failed";

  SF_INFO info{};
  SNDFILE* file = sf_open(wave.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << "no wave file written";
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * info.channels);
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  ASSERT_GT(info.frames, 0);

  ASSERT_EQ(info.channels, 2);

  // Loud stretch: first and last 10 ms window above -30 dBFS RMS.
  const int window = info.samplerate / 100;
  int first = -1, last = -1;
  double left = 0.0, right = 0.0;
  for (std::size_t w = 0; (w + 1) * window * 2 <= samples.size(); ++w) {
    double sum_left = 0.0, sum_right = 0.0;
    for (int i = 0; i < window; ++i) {
      const float l = samples[(w * window + i) * 2];
      const float r = samples[(w * window + i) * 2 + 1];
      sum_left += l * l;
      sum_right += r * r;
    }
    const double rms = std::sqrt((sum_left + sum_right) / (window * 2));
    if (rms > 0.0316) {
      if (first < 0) first = static_cast<int>(w);
      last = static_cast<int>(w);
    }
    left += sum_left;
    right += sum_right;
  }
  ASSERT_GE(first, 0) << "the output stayed silent";
  const double loud_seconds = (last - first + 1) / 100.0;
  const double total_seconds = static_cast<double>(info.frames) / info.samplerate;
  // shiri_pfiff_normal1..3 last 0.5 to 0.6 s; the whistle fades at its end.
  EXPECT_GT(loud_seconds, 0.35);
  EXPECT_LT(loud_seconds, 0.75);
  EXPECT_GT(first / 100.0, 0.2) << "sound before it was played";
  EXPECT_GT(total_seconds, loud_seconds + 0.4);
  EXPECT_GT(right, 4.0 * left) << "a sound to the listener's right must sound from the right";
}

}  // namespace
}  // namespace ov
