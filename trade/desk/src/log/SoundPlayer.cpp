/*
 * Plays notice sounds on one worker thread so that callers never wait for a sound. Request puts
 * codes into a queue under the lock; Run swaps the whole queue out, releases the lock and plays
 * the batch in order. Stop sets a flag that is never cleared, so after it neither Request nor
 * Start has any effect.
 */
#include "log/SoundPlayer.h"

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <cstdlib>

#include "app/AppContext.h"
#include "dealboard/core/profile_db.h"

CSoundPlayer& CSoundPlayer::Instance() {
  static CSoundPlayer player;
  return player;
}

CSoundPlayer::~CSoundPlayer() { Stop(); }

CString CSoundPlayer::FileOf(int code) {
  CString name;
  if (code > 0) name.Format("%s成功%d.wav", (LPCSTR)GetAppDir(6), code);
  else name.Format("%s失败%d.wav", (LPCSTR)GetAppDir(6), std::abs(code));
  return name;
}

void CSoundPlayer::Request(int code, LPCSTR key) {
  // A null or empty key has no switch and is always queued.
  if (key && *key &&
      dealboard::UserStore().GetInt(dealboard::PROFILE_COMMON, "sec_message_sound", key, 1) == 0)
    return;
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_stop) return;
  m_queue.emplace_back(code, key ? key : "");
}

void CSoundPlayer::Start() {
  std::lock_guard<std::mutex> lock(m_lock);
  // A second thread assigned over a joinable one would end the program, hence the check.
  if (m_thread.joinable() || m_stop) return;
  m_thread = std::thread([this] { Run(); });
}

void CSoundPlayer::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
    m_queue.clear();
  }
  // Joined after the lock is released: Run needs the same lock to see m_stop, and holding it here
  // would deadlock.
  if (m_thread.joinable()) m_thread.join();
}

void CSoundPlayer::Run() {
  for (;;) {
    std::vector<std::pair<int, CString>> batch;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_stop) return;
      batch.swap(m_queue);
    }
    if (batch.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    // The lock is not held while playing: the UI thread queues the next sounds meanwhile.
    for (auto& [code, key] : batch) {
      {
        // Checked before each sound, so Stop waits for the one playing at most, not for the rest
        // of the batch.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stop) return;
      }
      ::PlaySound(FileOf(code), nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT);
    }
  }
}

void PlaySoundRequest(int code, LPCSTR key) { CSoundPlayer::Instance().Request(code, key); }
void StartSoundPlayer() { CSoundPlayer::Instance().Start(); }
void StopSoundPlayer() { CSoundPlayer::Instance().Stop(); }
