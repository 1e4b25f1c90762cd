// A main frame made in the test process without the application, and a page frame that
// records what reaches it and answers a known value.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/test/pump.h"

namespace kr::quote::test {

constexpr LRESULT kChildAnswer = 77;

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The views of the page frames keys go to.
class RecordingView : public CView {
 public:
  void OnDraw(CDC*) override {}
  std::vector<Seen> keys;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST) keys.push_back({m, w, l});
    return CView::WindowProc(m, w, l);
  }
};

class RecordingChild : public CKqChildFrame {
 public:
  // Messages at or above WM_USER (registered ones included) and WM_COMMAND are recorded
  // and answered with kChildAnswer.
  std::vector<Seen> seen;
  std::vector<UINT> commands;  // through the command routing
  RecordingView* view = nullptr;

  bool Make(CMainFrame* frame) {
    if (!Create(nullptr, "记录页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame))
      return false;
    view = new RecordingView;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, AFX_IDW_PANE_FIRST))
      return false;
    SetActiveView(view, FALSE);
    MDIActivate();
    return true;
  }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nCode == CN_COMMAND && !pInfo) commands.push_back(nID);
    return CKqChildFrame::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m >= WM_USER || m == WM_COMMAND) {
      seen.push_back({m, w, l});
      return kChildAnswer;
    }
    return CKqChildFrame::WindowProc(m, w, l);
  }
};

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::quote::ResetMainFrameHooks();
    frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(CMainFrame::kClassName, "主窗口", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                              CRect(0, 0, 800, 600), nullptr, nullptr));
    frame->ShowWindow(SW_SHOW);
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (::IsWindow(hwnd())) frame->DestroyWindow();
    kr::test::PumpPending();
    kr::quote::ResetMainFrameHooks();
  }
  RecordingChild* AddChild() {
    auto* child = new RecordingChild;
    if (!child->Make(frame)) return nullptr;
    kr::test::PumpPending();
    return child;
  }
  HWND hwnd() const { return frame ? frame->GetSafeHwnd() : nullptr; }
  CMainFrame* frame = nullptr;
};

}  // namespace kr::quote::test
