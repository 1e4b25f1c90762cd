// Keys held as the handling thread sees them. Code that asks GetKeyState while it handles a
// key reads the thread's view, which follows the key messages the thread has taken (or a
// SetKeyboardState): a key pressed with testinput and never pumped shows there only while
// the thread has taken no key message yet, so it depends on what ran before in the process,
// and its messages wait in the queue for whatever runs next. HeldKeys sets the thread's
// view alone, posts nothing, and puts the view back as it was when it goes.
#pragma once

#include <array>
#include <initializer_list>

#include "win/winuser.h"

namespace kr::test {

class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<UINT> keys) {
    ::GetKeyboardState(saved_.data());
    std::array<BYTE, 256> held = saved_;
    for (UINT vk : keys) held[vk & 0xFF] |= 0x80;
    ::SetKeyboardState(held.data());
  }
  ~HeldKeys() { ::SetKeyboardState(saved_.data()); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  std::array<BYTE, 256> saved_{};
};

}  // namespace kr::test
