// What the tool-bar tests share: an application with a profile of its own, a frame with
// the client's dock bars that writes down the commands it gets, bars of the test
// resources, and captures.
#pragma once

#include <gtest/gtest.h>

#include <KqFilePath.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bars_test_res.h"
#include "bars/toolbar/ToolBarEx.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace kr::quote::test {

class BarFrame : public CFrameWnd {
 public:
  std::vector<UINT> commands;
  CWnd pane;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
  }
  // The test commands have handlers, so the bars' idle update keeps their buttons enabled.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (nID >= ID_TEST_FIRST && nID < ID_TEST_FIRST + 300) {
      if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) ((CCmdUI*)pExtra)->Enable(TRUE);
      return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
};

// The forty test commands with a separator after every eighth: the resource's buttons.
inline std::vector<UINT> TestButtons() {
  std::vector<UINT> ids;
  for (UINT i = 0; i < 40; ++i) {
    if (i && i % 8 == 0) ids.push_back(ID_SEPARATOR);
    ids.push_back(ID_TEST_FIRST + i);
  }
  return ids;
}

class BarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = CKqFilePath::GetPath(4) + "bars_test.ini";
    kr::ResolvePath(profile, &native);
    std::remove(native.c_str());
    app.m_pszProfileName = profile;
    CToolBarEx::m_eTextOptions = CToolBarEx::kNoTextLabels;
    frame = new BarFrame;
    ASSERT_TRUE(frame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    frame->pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST);
    app.m_pMainWnd = frame;
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    kr::test::PumpPending();
    app.m_pMainWnd = nullptr;
    app.m_pszProfileName = nullptr;
    std::remove(native.c_str());
    CWnd::DeleteTempMap();
  }
  // A flat bar of the frame (its parent), not docked.
  void MakeBar(CToolBarEx& bar, UINT id = AFX_IDW_TOOLBAR, DWORD ctrlStyle = TBSTYLE_FLAT) {
    ASSERT_TRUE(bar.CreateEx(frame, ctrlStyle, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS, CRect(0, 0, 0, 0), id));
  }
  CRect Place(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
  }
  static void Capture(HWND h, const char* name) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    const std::string dir = kr::test::CaptureDir("../quote/bars");
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(kr::display::CaptureWindow(h, (dir + "/" + name).c_str()));
  }

  CWinApp app{"bars_test"};
  CString profile;
  std::string native;
  BarFrame* frame = nullptr;
};

}  // namespace kr::quote::test
