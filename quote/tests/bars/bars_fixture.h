// The dialog bars' tests share: a page frame whose client area is 1000 x 600 inside a main
// window, a bar of the tests' own with a small default size, and the bar menu as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KqControlApp.h"
#include "bars/base/DlgToolBarBase.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"

namespace barstest {

// A bar 100 thick by default; counts the objects alive and the calls that free contents.
class TestBar : public CDlgToolBarBase {
 public:
  TestBar() {
    m_sizeDefault = CSize(100, 60);
    m_sizeRestore = CSize(100, 60);
    ++Alive();
  }
  ~TestBar() override { --Alive(); }
  void GetDefaultSize(CSize& size) override { size = CSize(100, 60); }
  void DestroyContents() override { ++Freed(); }
  static int& Alive() {
    static int n = 0;
    return n;
  }
  static int& Freed() {
    static int n = 0;
    return n;
  }
};

struct FrameWindows {
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CKqChildFrame* frame = nullptr;

  // Under ASSERT_NO_FATAL_FAILURE; frame may be a derived page frame of the test's own.
  void Open(CKqChildFrame* page = nullptr) {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800)));
    app.m_pMainWnd = main;
    frame = page ? page : new CKqChildFrame;
    ASSERT_TRUE(
        frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 600), main));
    CRect window, client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    frame->SetWindowPos(nullptr, 0, 0, window.Width() + 1000 - client.Width(), window.Height() + 600 - client.Height(),
                        SWP_NOMOVE | SWP_NOZORDER);
    main->MDIActivate(frame);
    kr::test::PumpPending();
  }
  void Close() {
    SetClosingAllPages(true);
    if (main && ::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    kr::quote::g_bProgramClosing = false;
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }
  // A bar of the frame, made and laid out.
  template <class Bar>
  Bar* Make(UINT style, UINT id) {
    auto* bar = new Bar;
    if (!bar->Create(frame, CDlgToolBarBase::kTemplateId, style, id)) {
      delete bar;
      return nullptr;
    }
    frame->RecalcLayout();
    return bar;
  }
};

// The rows of a bar's menu: "-" for a separator, a text with "*" when checked, and its id.
inline std::vector<std::string> MenuRows(CDlgToolBarBase& bar) {
  CMenu menu;
  menu.CreatePopupMenu();
  bar.BuildBarMenu(menu);
  std::vector<std::string> rows;
  for (int i = 0, n = menu.GetMenuItemCount(); i < n; ++i) {
    const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      rows.push_back("-");
      continue;
    }
    CString text;
    menu.GetMenuString(i, text, MF_BYPOSITION);
    rows.push_back(std::string((LPCSTR)text) + ((state & MF_CHECKED) ? "*" : "") + " " +
                   std::to_string(menu.GetMenuItemID(i)));
  }
  return rows;
}

// The bar's window in its frame's client co-ordinates.
inline CRect PlaceInFrame(CWnd* bar) {
  CRect rc;
  bar->GetWindowRect(&rc);
  bar->GetParent()->ScreenToClient(&rc);
  return rc;
}

}  // namespace barstest
