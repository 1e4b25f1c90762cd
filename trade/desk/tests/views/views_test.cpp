// The view factory, the trading options and the idle lock.
#include <gtest/gtest.h>

#include "app/IdleLock.h"
#include "desk_test_support.h"
#include "views/BaseFormView.h"
#include "views/FormViewLock.h"
#include "views/TradeOptions.h"

namespace {

// The compare is exact: other case, a trailing blank, a bare prefix, an empty name and null all
// find nothing.
TEST(ViewFactory, EveryLayoutNameMakesItsOwnViewAndOnlyExactNamesAreKnown) {
  for (const char* name : {"cformviewlock", "CFormViewLock ", "cformviewposition", "CFormViewPosition ", "", "CFormView"})
    EXPECT_EQ(FindTradeViewClass(name), nullptr) << name;
  EXPECT_EQ(FindTradeViewClass(nullptr), nullptr);
  for (const char* name : {"CFormViewEntrustOpen", "CFormViewEntrustClose", "CFormViewBuy", "CFormViewSell",
                           "CFormViewQueue", "CFormViewReport", "CFormViewContract", "CFormViewPosition",
                           "CFormViewTrade", "CFormViewTradeStats", "CFormViewUndone", "CFormViewAllOrder",
                           "CFormViewPreOrder", "CFormViewAccount", "CFormViewFund", "CFormViewVFund", "CFormViewLock",
                           "CFormViewPosdetail"}) {
    CRuntimeClass* cls = FindTradeViewClass(name);
    ASSERT_NE(cls, nullptr) << name;
    // Checking the class name as well catches two names that lead to the same view.
    EXPECT_STREQ(cls->m_lpszClassName, name);
    EXPECT_TRUE(cls->IsDerivedFrom(RUNTIME_CLASS(CBaseFormView))) << name;
  }
}

TEST(TradeOptions, StartOffAndLoadTheUsersSettingsWithTheirDefaults) {
  TradeOptions& o = GetTradeOptions();
  // These four checks need the shared options object untouched by any earlier Load or test in the
  // process.
  EXPECT_EQ(o.m_bAutoLock, 0);
  EXPECT_EQ(o.m_nLockMinutes, 10);
  EXPECT_EQ(o.m_bShowBalloon, 0);
  EXPECT_EQ(o.m_bFillCounterPrice, 0);
  dealboard::test::OpenUserStore();
  o.Load();
  // These are the defaults Load uses for settings the user has not saved. They differ from the
  // starting values: auto lock and balloon go from 0 to 1.
  EXPECT_EQ(o.m_bAutoLock, 1);
  EXPECT_EQ(o.m_nLockMinutes, 10);
  EXPECT_EQ(o.m_bShowBalloon, 1);
  EXPECT_EQ(o.m_bFillCounterPrice, 0);
  o.m_nLockMinutes = 5;
  o.m_bFillCounterPrice = 1;
  o.Save();
  // Resets the shared object through the reference, so the 5 and the 1 below can only come from
  // the store.
  o = TradeOptions();
  o.Load();
  EXPECT_EQ(o.m_nLockMinutes, 5);
  EXPECT_EQ(o.m_bFillCounterPrice, 1);
}

// SetUp meets the conditions for a lock: a visible window, auto lock on and a logged-in user, with
// the count not yet started. Options, user and last input outlive a test, so they are set afresh
// each time.
class IdleLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
    GetTradeOptions().m_bAutoLock = 1;
    GetTradeOptions().m_nLockMinutes = 10;
    GetAppContext().m_strUserName = "u1";
    IdleLockLastInput() = 0;
  }
  void TearDown() override { main.DestroyWindow(); }
  // Whether the lock command is in the window's queue (taken out).
  bool LockPosted() {
    // Takes out all waiting commands, so the next call reports only a lock posted after this one.
    MSG m;
    bool found = false;
    while (::PeekMessage(&m, main.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      if (m.wParam == 2130) found = true;
    return found;
  }
  void Input(int64_t at, UINT message = WM_MOUSEMOVE) {
    MSG m{main.m_hWnd, message, 0, 0, 0, {0, 0}};
    IdleLockInput(m, main.m_hWnd, at);
  }
  CWnd main;
};

TEST_F(IdleLockTest, TheFirstInputAfterMoreThanTheMinutesLocks) {
  Input(1000);
  EXPECT_FALSE(LockPosted()) << "the first input only starts the count";
  Input(1600);
  EXPECT_FALSE(LockPosted()) << "exactly 600 seconds";
  Input(2201, WM_KEYDOWN);
  EXPECT_TRUE(LockPosted()) << "601 seconds";
  Input(2202);
  EXPECT_FALSE(LockPosted());
  Input(1000);
  EXPECT_FALSE(LockPosted()) << "time going back never locks";
  // Had the timer message counted, its gap of more than 600 seconds would have posted a lock.
  Input(5000, WM_TIMER);
  Input(1600);
  EXPECT_FALSE(LockPosted()) << "other messages are no input";
}

TEST_F(IdleLockTest, NothingLocksWhileLoggedOutHiddenOrSwitchedOff) {
  Input(1000);
  GetAppContext().m_strUserName.Empty();
  Input(2000);
  EXPECT_FALSE(LockPosted());
  GetAppContext().m_strUserName = "u1";
  main.ShowWindow(SW_HIDE);
  Input(3000);
  EXPECT_FALSE(LockPosted());
  main.ShowWindow(SW_SHOW);
  GetTradeOptions().m_bAutoLock = 0;
  Input(4000);
  EXPECT_EQ(IdleLockLastInput(), 0) << "switched off: the count starts again";
  GetTradeOptions().m_bAutoLock = 1;
  // This input starts the count anew; the next comes 700 seconds later, past the limit of 600.
  Input(5000);
  Input(5700);
  EXPECT_TRUE(LockPosted());
}

}  // namespace
