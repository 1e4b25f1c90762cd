// Sound files played by name: a looping sound plays until a null name stops it, every call
// reaches the recording, and what is no PCM WAV file plays nothing.
#include <gtest/gtest.h>

#include <mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "kr_test_support.h"

namespace {

void Le(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += (char)((v >> (8 * i)) & 0xFF);
}

// A 16-bit PCM file of n samples, mono at 8000 Hz unless told.
std::string Wave(size_t samples, int formatTag = 1, uint32_t channels = 1, uint32_t rate = 8000) {
  std::string fmt;
  Le(fmt, formatTag, 2);
  Le(fmt, channels, 2);
  Le(fmt, rate, 4);
  Le(fmt, rate * 2 * channels, 4);
  Le(fmt, 2 * channels, 2);
  Le(fmt, 16, 2);
  std::string body = "WAVEfmt ";
  Le(body, (uint32_t)fmt.size(), 4);
  body += fmt + "data";
  Le(body, (uint32_t)(samples * 2), 4);
  body += std::string(samples * 2, '\0');
  std::string file = "RIFF";
  Le(file, (uint32_t)body.size(), 4);
  return file + body;
}

std::string Put(const char* name, const std::string& bytes) {
  const std::string path = kr::test::TestRoot() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(PlaySound, ALoopPlaysUntilANullNameStopsIt) {
  const std::string alarm = Put("alarm.wav", Wave(8000));
  const std::string blip = Put("blip.wav", Wave(8));
  const std::string text = Put("text.wav", "no sound here");
  const std::string floats = Put("float.wav", Wave(8, 3));
  // Bytes a second past any int: refused, never multiplied out.
  const std::string huge = Put("huge.wav", Wave(8, 1, 4354, 2228224));
  kr::sound::StartRecording();
  EXPECT_TRUE(PlaySound(alarm.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
  EXPECT_EQ(kr::sound::Looping(), alarm);
  EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
  EXPECT_EQ(kr::sound::Looping(), "");
  // One millisecond, played on this thread.
  EXPECT_TRUE(PlaySound(blip.c_str(), nullptr, SND_FILENAME | SND_SYNC));
  for (const std::string& bad : {text, floats, huge, kr::test::TestRoot() + "/missing.wav"})
    EXPECT_FALSE(PlaySound(bad.c_str(), nullptr, SND_FILENAME | SND_ASYNC)) << bad;
  EXPECT_FALSE(PlaySound(alarm.c_str(), nullptr, SND_ASYNC)) << "only file names play";
  kr::sound::StopRecording();
  const auto calls = kr::sound::Recorded();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0].name, alarm);
  EXPECT_EQ(calls[0].flags, 0x20009u);
  EXPECT_EQ(calls[1].name, "");
  EXPECT_EQ(kr::sound::Looping(), "");
}

// Through a device that takes the samples (ALSA's "null" where ALSA is built in; elsewhere
// the name opens nothing and the silent wait plays): a short sound ends, a loop stops.
TEST(PlaySound, ADeviceThatTakesTheSamplesPlaysToTheEndAndStopsALoop) {
  const std::string blip = Put("blip-dev.wav", Wave(80));
  const std::string alarm = Put("alarm-dev.wav", Wave(800));
  setenv("KR_SOUND_DEVICE", "null", 1);
  EXPECT_TRUE(PlaySound(blip.c_str(), nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_TRUE(PlaySound(alarm.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
  EXPECT_EQ(kr::sound::Looping(), alarm);
  EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
  EXPECT_EQ(kr::sound::Looping(), "");
  unsetenv("KR_SOUND_DEVICE");
}

}  // namespace
