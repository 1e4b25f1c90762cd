// Sound files played by name. SND_ASYNC returns at once; SND_LOOP repeats the sound until
// the next call; a null name stops whatever plays.
#pragma once

#include "win/wintypes.h"

#include <string>
#include <vector>

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_FILENAME 0x00020000

BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
#define PlaySound PlaySoundA

namespace kr::sound {
// One call as it reached the player: the name (empty for a stop) and the flags.
struct Played {
  std::string name;
  DWORD flags;
};
// While recording, every call is listed here (and still played); the list is kept until
// the next StartRecording.
void StartRecording();
void StopRecording();
std::vector<Played> Recorded();
// The looping sound that plays now, empty for none.
std::string Looping();
}  // namespace kr::sound
