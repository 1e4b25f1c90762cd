// The notice sounds, played one after another by a worker from the wave files in tSounds:
// "成功<n>.wav" for a code above 0, "失败<-n>.wav" for 0 (the start-up sound) and below.
#pragma once

#include <afx.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CSoundPlayer {
 public:
  static CSoundPlayer& Instance();
  ~CSoundPlayer();

  // Queues the sound unless the user switched it off: a non-empty key names a switch of
  // section "sec_message_sound" of the user's settings (1 when missing).
  void Request(int code, LPCSTR key);
  // Starts the worker once.
  void Start();
  // Ends the worker and waits for it; what is still queued is not played.
  void Stop();
  bool Running() const { return m_thread.joinable(); }

  // The file a code plays.
  static CString FileOf(int code);

 private:
  void Run();

  std::mutex m_lock;
  std::vector<std::pair<int, CString>> m_queue;
  bool m_stop = false;
  std::thread m_thread;
};

void PlaySoundRequest(int code, LPCSTR key);
void StartSoundPlayer();
void StopSoundPlayer();
