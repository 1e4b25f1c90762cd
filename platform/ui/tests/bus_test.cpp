#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kr/paths.h"
#include "kr/ui_internal.h"
#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {
// The child's handler: answers a checksum of the bytes and keeps a copy of them.
LRESULT CALLBACK Receiver(HWND h, UINT m, WPARAM w, LPARAM l) {
  static UINT ping = RegisterWindowMessage("KR Bus Test Ping");
  if (m == WM_COPYDATA) {
    auto* cds = (COPYDATASTRUCT*)l;
    std::ofstream(kr::test::TestRoot() + "/bus_received.bin", std::ios::binary)
        .write((const char*)cds->lpData, cds->cbData);
    uint32_t sum = 2166136261u;
    for (DWORD i = 0; i < cds->cbData; ++i) sum = (sum ^ ((BYTE*)cds->lpData)[i]) * 16777619u;
    return (LRESULT)(sum ^ (uint32_t)cds->dwData);
  }
  if (m == ping) {
    std::ofstream(kr::test::TestRoot() + "/bus_ping.txt") << w << " " << l;
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

uint32_t Fnv(const std::string& s, uint32_t data) {
  uint32_t sum = 2166136261u;
  for (unsigned char c : s) sum = (sum ^ c) * 16777619u;
  return sum ^ data;
}
}  // namespace

TEST(BusChild, DISABLED_Receiver) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Receiver;
  wc.lpszClassName = "KrBusTestReceiver";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindow("KrBusTestReceiver", "行情接收", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                        nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  printf("ready %08X\n", (unsigned)(uintptr_t)h);
  fflush(stdout);
  kr::test::PumpUntilQuit(20000);
  DestroyWindow(h);
}

TEST(Bus, CopyDataToAWindowOfAnotherProcessFoundByFindWindow) {
  kr::test::ChildTest child("BusChild.DISABLED_Receiver");
  ASSERT_TRUE(child.Started());
  unsigned childHwnd = 0;
  sscanf(child.WaitFor("ready ").c_str(), "ready %X", &childHwnd);
  ASSERT_NE(childHwnd, 0u);

  HWND h = FindWindow("krbustestreceiver", nullptr);
  ASSERT_EQ((unsigned)(uintptr_t)h, childHwnd);
  EXPECT_EQ(FindWindow(nullptr, "行情接收"), h);
  EXPECT_EQ(FindWindow("KrBusTestReceiver", "other title"), nullptr);
  // The walk goes on past another process's window instead of starting over.
  EXPECT_EQ(FindWindowEx(nullptr, h, "krbustestreceiver", nullptr), nullptr);
  EXPECT_TRUE(IsWindow(h));
  char title[32];
  EXPECT_EQ(GetWindowText(h, title, sizeof title), 8);
  EXPECT_STREQ(title, "行情接收");

  // Bytes of every value, a NUL in the middle, and a GBK text.
  std::string payload("\x00\x01\xFF\x7F" "数据\r\n", 10);
  for (int i = 0; i < 300; ++i) payload += (char)i;
  COPYDATASTRUCT cds{42, (DWORD)payload.size(), payload.data()};
  LRESULT r = SendMessage(h, WM_COPYDATA, 0, (LPARAM)&cds);
  EXPECT_EQ((uint32_t)r, Fnv(payload, 42));
  std::ifstream in(kr::test::TestRoot() + "/bus_received.bin", std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, payload);

  // Window handles are unique in the session: ours differ from the child's.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KrBusLocal";
  RegisterClass(&wc);
  HWND mine = CreateWindow("KrBusLocal", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE((unsigned)(uintptr_t)mine >> 16, childHwnd >> 16);
  DestroyWindow(mine);

  // Posting a WM_COPYDATA is refused; a registered message travels and ends the child.
  EXPECT_FALSE(PostMessage(h, WM_COPYDATA, 0, (LPARAM)&cds));
  EXPECT_TRUE(PostMessage(h, RegisterWindowMessage("KR Bus Test Ping"), 5, 6));
  child.Rest();
  EXPECT_TRUE(WIFEXITED(child.Close()));
  std::ifstream ping(kr::test::TestRoot() + "/bus_ping.txt");
  std::string p;
  std::getline(ping, p);
  EXPECT_EQ(p, "5 6");
  EXPECT_EQ(FindWindow("KrBusTestReceiver", nullptr), nullptr);
}

// Only windows a program could show are made known to others: a window that only serves
// messages (made under HWND_MESSAGE) is neither listed on the bus nor made on the screen.
TEST(Bus, AMessageOnlyWindowIsNotListedForOtherPrograms) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KrBusTestCourier";
  RegisterClass(&wc);
  wc.lpszClassName = "KrBusTestShown";
  RegisterClass(&wc);
  const std::string listFile = kr::RuntimeFolder() + "/kr-bus/" + std::to_string(getpid()) + ".win";
  auto listed = [&](const char* cls) {
    std::ifstream in(listFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(cls) != std::string::npos;
  };
  HWND courier = CreateWindowEx(0, "KrBusTestCourier", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(courier, nullptr);
  SetWindowText(courier, "renamed");
  HWND shown = CreateWindowEx(0, "KrBusTestShown", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(listed("KrBusTestShown"));
  EXPECT_FALSE(listed("KrBusTestCourier"));
  // It still serves its messages.
  EXPECT_TRUE(IsWindow(courier));
  EXPECT_EQ(SendMessage(courier, WM_GETTEXTLENGTH, 0, 0), 7);
  DestroyWindow(courier);
  DestroyWindow(shown);
  EXPECT_FALSE(listed("KrBusTestShown"));
}
