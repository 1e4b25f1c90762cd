// The browser window of the HTML views: the process's first navigation reaches nobody,
// later ones the owning view with the posted bytes, or the start-up page thread a copy.
#include <gtest/gtest.h>

#include <afxdisp.h>
#include <afxwin.h>
#include <exdisp.h>

#include <fstream>
#include <string>
#include <vector>

#include "ChartMessages.h"
#include "info/browser/KqBrowseWnd.h"
#include "kr/test/pump.h"
#include "kr/paths.h"
#include "kr/webpage.h"

namespace {

class COwnerView : public CWnd, public IKqBrowseOwner {
 public:
  std::vector<std::string> urls;
  std::string post, headers, target;
  BOOL cancel = FALSE;
  void OnBrowseBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR frame, const std::vector<BYTE>& data, LPCTSTR head,
                               BOOL* pbCancel) override {
    urls.push_back(url);
    post.assign(data.begin(), data.end());
    headers = head;
    target = frame;
    if (pbCancel) *pbCancel = cancel;
  }
};

class KqBrowseWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CKqBrowseWnd::ResetForTests();
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(wnd.CreateBrowser(&view, CRect(0, 0, 400, 300)));
    IUnknown* unk = wnd.m_wndBrowser.GetControlUnknown();
    ASSERT_NE(unk, nullptr);
    ASSERT_EQ(unk->QueryInterface(IID_IWebBrowser2, (void**)&wb), S_OK);
    page = kr::ProgramFolder() + "home.htm";
    std::ofstream(page, std::ios::binary) << "<title>首页</title><p>资讯";
  }
  void TearDown() override {
    if (wb) wb->Release();
    wnd.DestroyWindow();
    view.DestroyWindow();
    CKqBrowseWnd::ResetForTests();
  }
  // wait: pump until the page is in, which it does on the window's thread after Navigate
  // returns (a test of the thread's own messages leaves them queued).
  void Go(const std::string& url, bool wait = true) {
    BSTR b = kr::afx::BstrFromText(url.c_str());
    wb->Navigate(b, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(b);
    if (wait) ASSERT_TRUE(kr::test::PumpUntil([&] {
      VARIANT_BOOL busy = VARIANT_FALSE;
      wb->get_Busy(&busy);
      return !busy;
    }));
  }
  COwnerView view;
  CKqBrowseWnd wnd;
  IWebBrowser2* wb = nullptr;
  std::string page;
};

TEST_F(KqBrowseWndTest, FirstNavigationReachesNobodyLaterOnesTheOwner) {
  Go(page);
  EXPECT_TRUE(view.urls.empty());
  EXPECT_TRUE(CKqBrowseWnd::SeenNavigation());
  EXPECT_EQ(CKqBrowseWnd::LastNavigation(), page);
  EXPECT_EQ(kr::web::ShownText(wnd.m_wndBrowser.m_hWnd), "资讯");  // the HTML view shows it

  Go(page + "?again");
  ASSERT_EQ(view.urls.size(), 1u);
  EXPECT_EQ(view.urls[0], page + "?again");
  EXPECT_TRUE(view.post.empty());

  // The owner's cancel stops the navigation; its own scheme never loads anything.
  view.cancel = TRUE;
  Go("zxinfo:open?600000");
  EXPECT_EQ(view.urls.back(), "zxinfo:open?600000");
}

TEST_F(KqBrowseWndTest, StartPageThreadGetsItsOwnCopy) {
  Go(page);
  CKqBrowseWnd::SetStartPageThread(::GetCurrentThreadId());
  Go(page + "#two", false);
  EXPECT_TRUE(view.urls.empty());  // no view's handling with the thread there
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, (HWND)-1, g_nGetZetMain, g_nGetZetMain, PM_REMOVE));
  EXPECT_EQ(msg.wParam, (WPARAM)g_nGetZetMain);
  auto* copy = reinterpret_cast<std::string*>(msg.lParam);
  Go(page + "#three", false);  // the shared address moves on; the copy does not
  EXPECT_EQ(*copy, page + "#two");
  delete copy;
  ASSERT_TRUE(::PeekMessageA(&msg, (HWND)-1, g_nGetZetMain, g_nGetZetMain, PM_REMOVE));
  delete reinterpret_cast<std::string*>(msg.lParam);
}

}  // namespace
