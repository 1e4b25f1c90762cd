// Pumping the calling thread's message queue in tests. A test waits for the event it
// needs; the real-time guards only keep a broken build from hanging the suite.
#pragma once

#include <functional>

namespace kr::test {

// Handles everything the thread has pending (sent and posted messages, input, paints, due
// timers) without waiting; the number of messages dispatched.
int PumpPending();

// Runs step() until done() holds (checked first); false when guardMs of real time pass.
bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step, int guardMs = 30000);

// Dispatches this thread's messages until done() holds, checked after every message so a
// test stops at the one it waited for; false when guardMs of real time pass first.
bool PumpUntil(const std::function<bool()>& done, int guardMs = 30000);

// Dispatches messages for ms of real time, for checks that something does NOT arrive.
void PumpFor(int ms);

// Dispatches messages until a WM_QUIT comes, for a child process its parent drives; false
// when guardMs of real time pass first, so a parent that went away leaves nothing hanging.
bool PumpUntilQuit(int guardMs);

}  // namespace kr::test
