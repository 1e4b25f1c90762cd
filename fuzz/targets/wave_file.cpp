// A sound file played by name: any bytes as the WAV file, started looping and stopped again.
#include <windows.h>

#include <mmsystem.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kr::fuzz::Put("sound.wav", data, size);
  PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP);
  PlaySoundA(nullptr, nullptr, 0);
  kr::fuzz::Remove("sound.wav");
  return 0;
}
