// What the trading client's tests share: the user's store in the test's program folder,
// the main frame made as start-up makes it, and the pictures a person looks at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/AppContext.h"
#include "app/resource.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "frame/MainFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"

namespace dealboard::test {

// The per-user store of user u1, opened as a login opens it.
inline void OpenUserStore() {
  GetAppContext().m_strUserName = "u1";
  ASSERT_TRUE(dealboard::UserStore().Open((LPCSTR)(GetUserDataDir() + "tUser.db")));
}

// build/captures/dealboard/<name>.png
inline void Capture(HWND hwnd, const std::string& name) {
  const std::string dir = kr::test::CaptureDir("../dealboard");
  ASSERT_FALSE(dir.empty());
  // Erased too, as uncovering erases: a view hidden a moment ago leaves nothing behind.
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(hwnd, (dir + "/" + name + ".png").c_str())) << name;
}

// The frame as the document template makes it (menu, keys and icon of resource 128).
inline CMainFrame* MakeFrame() {
  auto* f = new CMainFrame;
  if (!f->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) return nullptr;
  f->ShowWindow(SW_SHOW);
  kr::test::PumpPending();
  return f;
}

}  // namespace dealboard::test
