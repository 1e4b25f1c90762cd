// Sound files played by name. The samples of a PCM WAV file go to ALSA's default device
// (or the one KR_SOUND_DEVICE names), or where ALSA is not built in to the OSS device
// (/dev/dsp, or KR_SOUND_DEVICE); without a device the sound "plays" silently for its
// length, so a looping alert keeps its timing. A file that is no readable PCM WAV plays
// nothing and answers FALSE.
#include "win/playsound.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#if __has_include(<alsa/asoundlib.h>)
#include <alsa/asoundlib.h>
#define KR_HAVE_ALSA 1
#elif __has_include(<sys/soundcard.h>)
#include <sys/soundcard.h>
#define KR_HAVE_OSS 1
#endif

#include "fileapi_internal.h"

namespace {

#ifdef KR_HAVE_ALSA
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

struct Wave {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<char> samples;
};

uint32_t U32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t U16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

constexpr int kMaxChannels = 64;
constexpr int kMaxRate = 1000000;

// Reads the format and data chunks; every length is checked against the file's bytes.
bool LoadWave(const std::string& path, Wave& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  bool format = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const char* chunk = bytes.data() + at;
    const uint64_t size = U32(chunk + 4);
    if (size > bytes.size() - at - 8) break;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      if (U16(chunk + 8) != 1) return false;  // PCM only
      out.channels = U16(chunk + 10);
      out.rate = (int)U32(chunk + 12);
      out.bits = U16(chunk + 22);
      // Beyond these no device plays the file, and the bytes a second stay well inside an int.
      format = out.channels > 0 && out.channels <= kMaxChannels && out.rate > 0 &&
               out.rate <= kMaxRate && (out.bits == 8 || out.bits == 16);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      out.samples.assign(chunk + 8, chunk + 8 + size);
    }
    at += 8 + size + (size & 1);
  }
  return format && !out.samples.empty();
}

class Player {
 public:
  ~Player() { Stop(); }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
      m_looping.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_stop = false;
  }

  void PlayAsync(Wave wave, bool loop, const std::string& name) {
    Stop();
    if (loop) m_looping = name;
    m_thread = std::thread([this, w = std::move(wave), loop] {
      do {
        if (!PlayOnce(w)) break;
      } while (loop && !Stopped());
    });
  }

  // Plays on the calling thread; false when stopped before the end.
  bool PlayOnce(const Wave& w) {
    const int64_t bytesPerSecond = (int64_t)w.rate * w.channels * (w.bits / 8);
    if (bytesPerSecond <= 0) return false;
    const size_t step = (size_t)bytesPerSecond / 10 + 1;
#ifdef KR_HAVE_ALSA
    if (snd_pcm_t* pcm = OpenAlsa(w)) {
      const size_t frameBytes = (size_t)w.channels * (w.bits / 8);
      const size_t frames = w.samples.size() / frameBytes;
      const size_t stepFrames = step / frameBytes + 1;
      bool failed = false;
      for (size_t at = 0; at < frames && !Stopped() && !failed;) {
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, w.samples.data() + at * frameBytes,
                                                   std::min(stepFrames, frames - at));
        if (n >= 0) at += (size_t)n;
        else failed = snd_pcm_recover(pcm, (int)n, 1) < 0;  // an underrun is recovered
      }
      if (Stopped()) snd_pcm_drop(pcm);
      else if (!failed) snd_pcm_drain(pcm);
      snd_pcm_close(pcm);
      return !Stopped();
    }
#endif
    int dsp = OpenDevice(w);
    if (dsp >= 0) {
      for (size_t at = 0; at < w.samples.size() && !Stopped(); at += step) {
        const size_t n = std::min(step, w.samples.size() - at);
        if (::write(dsp, w.samples.data() + at, n) < 0) break;
      }
      ::close(dsp);
      return !Stopped();
    }
    // No device: the sound's length passes, and a stop ends it at once.
    const auto length = std::chrono::milliseconds((int64_t)w.samples.size() * 1000 / bytesPerSecond + 1);
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_wake.wait_for(lock, length, [this] { return m_stop; });
  }

  std::string Looping() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_looping;
  }

 private:
  bool Stopped() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
  }

#ifdef KR_HAVE_ALSA
  // The default device (or KR_SOUND_DEVICE) set to the file's format; null when none opens.
  // ALSA's own complaints (no card on a server) stay off stderr.
  static snd_pcm_t* OpenAlsa(const Wave& w) {
    static const bool quiet = [] {
      snd_lib_error_set_handler(&IgnoreAlsaError);
      return true;
    }();
    (void)quiet;
    const char* device = std::getenv("KR_SOUND_DEVICE");
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device && *device ? device : "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
    if (snd_pcm_set_params(pcm, w.bits == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8,
                           SND_PCM_ACCESS_RW_INTERLEAVED, (unsigned)w.channels, (unsigned)w.rate, 1, 200000) < 0) {
      snd_pcm_close(pcm);
      return nullptr;
    }
    return pcm;
  }
#endif

  static int OpenDevice(const Wave& w) {
#ifdef KR_HAVE_OSS
    const char* device = std::getenv("KR_SOUND_DEVICE");
    int fd = ::open(device && *device ? device : "/dev/dsp", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int format = w.bits == 16 ? AFMT_S16_LE : AFMT_U8;
    int channels = w.channels;
    int rate = w.rate;
    if (::ioctl(fd, SNDCTL_DSP_SETFMT, &format) < 0 || ::ioctl(fd, SNDCTL_DSP_CHANNELS, &channels) < 0 ||
        ::ioctl(fd, SNDCTL_DSP_SPEED, &rate) < 0) {
      ::close(fd);
      return -1;
    }
    return fd;
#else
    (void)w;
    return -1;
#endif
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::string m_looping;
  std::thread m_thread;
};

Player& ThePlayer() {
  static Player player;
  return player;
}

std::mutex& RecordMutex() {
  static std::mutex m;
  return m;
}
bool g_recording = false;
std::vector<kr::sound::Played>& RecordList() {
  static std::vector<kr::sound::Played> list;
  return list;
}

}  // namespace

namespace kr::sound {
void StartRecording() {
  std::lock_guard<std::mutex> lock(RecordMutex());
  RecordList().clear();
  g_recording = true;
}
void StopRecording() {
  std::lock_guard<std::mutex> lock(RecordMutex());
  g_recording = false;
}
std::vector<Played> Recorded() {
  std::lock_guard<std::mutex> lock(RecordMutex());
  return RecordList();
}
std::string Looping() { return ThePlayer().Looping(); }
}  // namespace kr::sound

// Resource sounds and system aliases are not kept by this platform: only file names play.
BOOL PlaySoundA(LPCSTR pszSound, HMODULE, DWORD fdwSound) {
  {
    std::lock_guard<std::mutex> lock(RecordMutex());
    if (g_recording) RecordList().push_back({pszSound ? pszSound : "", fdwSound});
  }
  if (!pszSound) {
    ThePlayer().Stop();
    return TRUE;
  }
  if (!(fdwSound & SND_FILENAME)) return FALSE;
  std::string path;
  Wave wave;
  if (!kr::detail::Resolve(pszSound, &path) || !LoadWave(path, wave)) return FALSE;
  if (fdwSound & SND_ASYNC) {
    ThePlayer().PlayAsync(std::move(wave), (fdwSound & SND_LOOP) != 0, pszSound);
    return TRUE;
  }
  ThePlayer().Stop();
  return ThePlayer().PlayOnce(wave) ? TRUE : FALSE;
}
