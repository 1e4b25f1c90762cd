// A handler can tell a message of another process (sent or posted over the session bus)
// from one of its own process, sent on its thread, from another thread, or posted, and
// which process it came from.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "kr/ui_internal.h"
#include "kr_test_support.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {

// Sends and posts one registered message to a recorder window, first within this process and then
// to one in a child test process, and checks what the handler learned about each sender.
// Registering the same string gives both processes the same message number. The handler appends to
// a log string that each process holds separately, so the child writes its log to a file for the
// parent to compare.
UINT OriginMessage() {
  static UINT m = RegisterWindowMessage("KR Bus Origin Test");
  return m;
}

std::string& Seen() {
  static std::string seen;
  return seen;
}

// Answers 1 for a message of another process; wParam 9 ends the loop, posted or sent.
LRESULT CALLBACK Recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == OriginMessage()) {
    bool foreign = kr::ui::MessageFromOtherProcess(h, m, w, l);
    DWORD sender = kr::ui::SenderProcessId();
    Seen() += std::to_string(w) + (foreign ? "F" : "L");
    if (sender != GetCurrentProcessId()) Seen() += ":" + std::to_string(sender);
    // The flag is set only for a send from another thread or process; a same-thread send calls the
    // handler directly, so message 1 logs "1L " and message 2 logs "2Ls ".
    if (InSendMessageEx(nullptr) & ISMEX_SEND) Seen() += "s";
    Seen() += " ";
    if (w == 9) PostQuitMessage(0);
    return foreign ? 1 : 0;
  }
  return DefWindowProc(h, m, w, l);
}

HWND MakeRecorder(const char* cls) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindow(cls, "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(BusOriginChild, DISABLED_Recorder) {
  HWND h = MakeRecorder("KrBusOriginRecorder");
  ASSERT_NE(h, nullptr);
  printf("ready\n");
  // Piped output is buffered, so without the flush the parent could wait in vain for "ready".
  fflush(stdout);
  kr::test::PumpUntilQuit(20000);
  std::ofstream(kr::test::TestRoot() + "/bus_origin.txt") << Seen();
  DestroyWindow(h);
}

TEST(BusOrigin, MessagesOfThisProcessAreItsOwnAndThoseOverTheBusAreNot) {
  HWND local = MakeRecorder("KrBusOriginLocal");
  Seen().clear();
  SendMessage(local, OriginMessage(), 1, 0x1234);
  std::thread([&] { SendMessage(local, OriginMessage(), 2, 0x1234); }).detach();
  // The other thread's send is handled only while this thread pumps; "1L " and "2Ls " make the 7
  // characters awaited.
  ASSERT_TRUE(kr::test::PumpUntil([] { return Seen().size() >= 7; }));
  PostMessage(local, OriginMessage(), 3, 0x1234);
  kr::test::PumpPending();
  EXPECT_EQ(Seen(), "1L 2Ls 3L ");
  EXPECT_EQ(kr::ui::SenderProcessId(), GetCurrentProcessId());
  DestroyWindow(local);

  kr::test::ChildTest child("BusOriginChild.DISABLED_Recorder");
  ASSERT_TRUE(child.Started());
  ASSERT_FALSE(child.WaitFor("ready").empty());
  HWND remote = FindWindow("KrBusOriginRecorder", nullptr);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(SendMessage(remote, OriginMessage(), 4, 0x1234), 1);
  // Must come last, since 9 ends the child's loop.
  EXPECT_TRUE(PostMessage(remote, OriginMessage(), 9, 0x1234));
  child.Rest();
  // The child writes its log after its loop ends, so the file is read only once it has exited.
  EXPECT_TRUE(WIFEXITED(child.Close()));
  std::ifstream in(kr::test::TestRoot() + "/bus_origin.txt");
  std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string me = std::to_string(GetCurrentProcessId());
  EXPECT_EQ(seen, "4F:" + me + "s 9F:" + me + " ");
}
