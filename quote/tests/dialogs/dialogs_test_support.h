// What the small dialogs' tests share: a main window that is the application's, the
// texts and captures of a dialog, a page frame that records what it is asked to send.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"
#include "kr/uiscript.h"

namespace kr::quote::dialogs_test {

// The buffer starts zeroed and the copy is bounded, so a missing control reads as an empty string
// and a text over 2047 characters is cut.
inline std::string Text(HWND dlg, int id) {
  char buf[2048] = {};
  ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

inline std::string Caption(HWND h) {
  char buf[256] = {};
  ::GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// The command goes straight to the dialog, so the button's own enabled state is not consulted.
// SendMessage returns only once the dialog has handled it, which lets callers look at the result
// on the next line.
inline void Press(HWND dlg, int id) {
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
}

inline void Capture(HWND h, const char* name) {
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  // ASSERT leaves only this function; the calling test runs on with the failure recorded.
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(h, (dir + "/" + name).c_str()));
}

// The message boxes asked since the log was cleared, by their text.
inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const std::string& line : kr::UiScript::LogLines()) {
    if (line.rfind("MessageBox \"", 0) != 0) continue;
    // The first `: "` and the last `" -> ` bound the text, so a text that itself holds an arrow
    // stays whole. In `MessageBox "T": "abc" -> 1` start is 14 and end is 20: the text begins at
    // 17 and has 20 - 14 - 3 = 3 characters. An empty text is left out.
    const size_t start = line.find(": \""), end = line.rfind("\" -> ");
    if (start != std::string::npos && end != std::string::npos && end > start + 3)
      out.push_back(line.substr(start + 3, end - start - 3));
  }
  return out;
}

// A picture of the program folder's Images, copied into the test's own.
inline void CopyPicture(const char* name) {
  const CString from = CString(KR_SOURCE_DIR) + "/quote/program/Images/" + name;
  ::CreateDirectoryA(CKqFilePath::GetPath(24), nullptr);
  ::CopyFileA(from, CKqFilePath::GetPath(24) + name, FALSE);
}

class SendingChild : public CKqChildFrame {
 public:
  std::vector<std::vector<char>> units;
  std::vector<long> servers;
  int SendUnit(void* packet, int length, int, long server) override {
    // The bytes are copied, so a unit can be examined after the sender's buffer is gone; units[i]
    // went to servers[i].
    units.emplace_back((char*)packet, (char*)packet + length);
    servers.push_back(server);
    return 1;
  }
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::UiScript::ClearLog();
    // On the heap because an MFC frame deletes itself when its window is destroyed; TearDown
    // therefore has no delete.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)));
    app.m_pMainWnd = main;
  }
  void TearDown() override {
    // Cleared before the window goes: MFC posts a quit message when the thread's main window is
    // destroyed, and the pump below would meet it.
    app.m_pMainWnd = nullptr;
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    kr::test::PumpPending();
  }
  SendingChild* OpenChild() {
    auto* child = new SendingChild;
    // EXPECT, not ASSERT: the bare return in ASSERT does not compile in a function that returns a
    // value.
    EXPECT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                              main));
    main->MDIActivate(child);
    kr::test::PumpPending();
    return child;
  }
  CWinApp app;
  CMDIFrameWnd* main = nullptr;
};

}  // namespace kr::quote::dialogs_test
