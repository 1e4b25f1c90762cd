// What the tests of the page frame's communication side share: a page frame inside a
// main window, closed so that no window, closing flag or posted message is left for the
// next test, and a page that records the stocks it is handed.
#pragma once

#include <gtest/gtest.h>

#include <KqBase.h>

#include <cstring>
#include <vector>

#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/ViewCutPage.h"

namespace kr::quote::test {

// Open under ASSERT_NO_FATAL_FAILURE: a window that is not made ends the test.
struct PageFrameWindows {
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CKqChildFrame* frame = nullptr;

  void Open() {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    frame = new CKqChildFrame;
    ASSERT_TRUE(
        frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
  }
  // The main window takes the frame and its views with it.
  void Close() {
    SetClosingAllPages(true);
    main->DestroyWindow();
    SetClosingAllPages(false);
    kr::quote::g_bProgramClosing = false;
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }
};

class RecordingPage : public CViewCutPage {
 public:
  std::vector<StockUserInfo*> updated;
  int UpdateStock(StockUserInfo* stock) override {
    updated.push_back(stock);
    return 1;
  }
};

inline CodeInfo Code(short market, const char* code) {
  CodeInfo c{};
  c.m_marketType = market;
  std::memcpy(c.m_code, code, std::strlen(code));
  return c;
}

}  // namespace kr::quote::test
