// The HTML dialog: one window however often it is asked for, a new one after it closed,
// its tab showing the account form built into the program; and the marked string.
#include <gtest/gtest.h>

#include <string>

#include "../../dialogs/dialogs_test_support.h"
#include "frame/host/ShellWindowHooks.h"
#include "html/dialog/KqHtmlDlg.h"
#include "html/view/KqHtmlView.h"
#include "kr/test/pump.h"
#include "kr/webpage.h"
#include "net/InfoHttp.h"

namespace {

// ShowInstance hands back the window in g_pHtmlDlg while there is one. Destroying it sets the
// pointer to null, and the next call makes a new window.
TEST(KqHtmlDlg, OneWindowTheAccountFormAndANewOneAfterClosing) {
  CKqHtmlDlg* first = CKqHtmlDlg::ShowInstance(SW_SHOWNORMAL);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g_pHtmlDlg, first);
  EXPECT_EQ(CKqHtmlDlg::ShowInstance(SW_SHOWNORMAL), first);
  ASSERT_EQ(first->m_wndTab.GetItemCount(), 1);
  char caption[32] = {0};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = caption;
  item.cchTextMax = sizeof caption;
  first->m_wndTab.GetItem(0, &item);
  EXPECT_EQ(std::string(caption), "添加账户");
  ASSERT_NE(first->m_pHtmlView, nullptr);
  CKqHtmlView* view = first->m_pHtmlView;
  // The page loads while messages are pumped. Both conditions are needed: a view that has not
  // started yet may not be busy either, so the final address is awaited as well.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return !view->GetBusy() && view->GetLocationURL().Right(6) == "/10045"; }));
  EXPECT_EQ(std::string(view->GetLocationURL()).rfind("res://", 0), 0u);
  EXPECT_EQ(std::string(view->GetLocationName()), "添加账户");
  const std::string text = kr::web::ShownText(view->m_pBrowseWnd->m_wndBrowser.m_hWnd);
  EXPECT_NE(text.find("用户名称"), std::string::npos) << text;
  first->SetWindowPos(nullptr, 0, 0, 520, 380, SWP_NOMOVE | SWP_NOZORDER);
  kr::quote::dialogs_test::Capture(first->m_hWnd, "html_dialog_account.png");

  // Command 29804's slot shows the same one.
  auto make = kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::HtmlDialog];
  ASSERT_NE(make, nullptr);
  // The hook ignores its null arguments here and returns the window already open instead of a
  // second one.
  EXPECT_EQ(make(nullptr, nullptr, nullptr), first);

  first->DestroyWindow();
  EXPECT_EQ(g_pHtmlDlg, nullptr);
  CKqHtmlDlg* second = CKqHtmlDlg::ShowInstance(SW_SHOWNORMAL);
  ASSERT_NE(second, nullptr);
  // The window is checked rather than the pointer compared with the first, as a new object may
  // land at an old address.
  EXPECT_TRUE(::IsWindow(second->m_hWnd));
  second->DestroyWindow();
  EXPECT_EQ(g_pHtmlDlg, nullptr);
}

// Each byte becomes two letters counted from 'A', the low nibble first. 0x41 has low nibble 1 and
// high nibble 4, so it gives BE, and 0x42 gives CE. The four leading ?A pairs are there even for
// empty input.
TEST(MarkedString, FourMarkerBytesThenTwoSignedNibblesABye) {
  const unsigned char abc[] = {0x41, 0x42, 0x43};
  EXPECT_EQ(std::string(kr::quote::net::MakeMarkedString(abc, 3)), "?A?A?A?ABECEDE");
  EXPECT_EQ(std::string(kr::quote::net::MakeMarkedString(nullptr, 0)), "?A?A?A?A");
  const unsigned char high[] = {0x80, 0x7F, 0x00};
  // -128: 'A' + 0 then 'A' - 8; 127: 'A' + 15 then 'A' + 7.
  EXPECT_EQ(std::string(kr::quote::net::MakeMarkedString(high, 3)), "?A?A?A?AA9PHAA");
}

}  // namespace
