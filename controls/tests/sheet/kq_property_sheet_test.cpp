// The settings sheet base and its pages: controls made before the derived initialisation,
// buttons below tall pages, the modeless sheet without buttons, single-row tabs, shaded
// buttons and the help key.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxdlgs.h>

#include <vector>

#include "KqPropertySheetBase.h"
#include "ZetPropertyPage.h"
#include "ZetShadeButton.h"
#include "sheet/sheet_help.h"
#include "../host/host_res.h"
#include "kr/uiscript.h"

namespace {

// Builds real sheets and pages and reads their child windows back by control id. The derived class
// samples which controls exist before the base initialisation runs, and a helper returns
// rectangles in screen coordinates, so sheet, tab control, page and buttons can be compared
// directly. The modal case makes its checks inside a script callback, because DoModal does not
// return until the sheet has ended. The modeless cases check straight after Create and destroy the
// sheet themselves.
const int kButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};

// Records which of the sheet's controls its own initialisation already finds.
class Sheet : public CKqPropertySheetBase {
 public:
  using CKqPropertySheetBase::CKqPropertySheetBase;
  // The sampling has to come before the base call; taken after it, the list would also hold
  // controls the base initialisation might make.
  BOOL OnInitDialog() override {
    // The ids are pushed in this order, and the modal test compares the whole vector, so a new id
    // here needs the same place there.
    for (int id : {AFX_IDC_TAB_CONTROL, IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP})
      if (::GetDlgItem(m_hWnd, id)) foundBefore.push_back(id);
    return CKqPropertySheetBase::OnInitDialog();
  }
  std::vector<int> foundBefore;
};

// The control must exist in the sheet: the result of GetWindowRect is not looked at.
CRect ScreenRectOf(HWND sheet, int id) {
  CRect r;
  ::GetWindowRect(::GetDlgItem(sheet, id), &r);
  return r;
}

TEST(KqPropertySheet, ModalSheetKeepsItsButtonsBelowTallPages) {
  CZetPropertyPage tall(IDD_HOST_SHEET_TALL), shortPage(IDD_HOST_SHEET_SHORT);
  Sheet sheet("系统设置");
  // Set before DoModal, since the sheet is built from m_psh; the IDHELP button expected below
  // depends on it.
  sheet.m_psh.dwFlags |= PSH_HASHELP;
  sheet.AddPage(&tall);
  sheet.AddPage(&shortPage);
  // Shows that the callback ran. Without it, a dialog that never reached the script would skip the
  // checks inside unnoticed.
  bool looked = false;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    looked = true;
    EXPECT_EQ(sheet.foundBefore, (std::vector<int>{AFX_IDC_TAB_CONTROL, IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP}));
    EXPECT_TRUE(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    CRect page, sheetRect;
    tall.GetWindowRect(&page);
    ::GetWindowRect(h, &sheetRect);
    CRect tab = ScreenRectOf(h, AFX_IDC_TAB_CONTROL);
    EXPECT_GE(tab.bottom, page.bottom) << "the tab control holds the page";
    CRect lowest;
    ::GetWindowRect(::GetDlgItem(tall.m_hWnd, 1323), &lowest);
    EXPECT_LE(lowest.bottom, page.bottom) << "the page is its template's size, caption or not";
    for (int id : kButtons) {
      SCOPED_TRACE(id);
      CRect b = ScreenRectOf(h, id);
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, id)));
      // Strictly greater, so at least one pixel row separates the buttons from the tab control.
      EXPECT_GT(b.top, tab.bottom) << "below the pages";
      EXPECT_LE(b.bottom, sheetRect.bottom);
      EXPECT_EQ(b.top, ScreenRectOf(h, IDOK).top) << "in one row";
    }
    // Left to right: OK, Cancel, Apply, Help.
    EXPECT_LT(ScreenRectOf(h, IDOK).left, ScreenRectOf(h, IDCANCEL).left);
    EXPECT_LT(ScreenRectOf(h, ID_APPLY_NOW).left, ScreenRectOf(h, IDHELP).left);
    // The sheet's and the page's push buttons are shaded while they live.
    EXPECT_NE(dynamic_cast<CZetShadeButton*>(CWnd::FromHandlePermanent(::GetDlgItem(h, IDOK))), nullptr);
    // FromHandlePermanent finds only objects really attached to a window and makes no temporary
    // wrapper, so a non-null cast proves the button is subclassed.
    EXPECT_NE(dynamic_cast<CZetShadeButton*>(CWnd::FromHandlePermanent(::GetDlgItem(tall.m_hWnd, 1323))), nullptr);
    // Ends the modal loop; the value given here is what DoModal returns below.
    sheet.EndDialog(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(looked);
}

TEST(KqPropertySheet, ModelessSheetEndsAtTheOkButtonAndShowsNoButtons) {
  CZetPropertyPage page(IDD_HOST_SHEET_SHORT);
  Sheet sheet("提示设置");
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_MODELESS);
  CRect wr;
  sheet.GetWindowRect(&wr);
  // The window ends exactly where the hidden OK button begins, so the button row lies outside the
  // sheet.
  EXPECT_EQ(wr.bottom, ScreenRectOf(sheet.m_hWnd, IDOK).top);
  for (int id : kButtons) {
    SCOPED_TRACE(id);
    // The buttons still exist as windows; they are only hidden and disabled.
    HWND b = ::GetDlgItem(sheet.m_hWnd, id);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(::IsWindowVisible(b));
    EXPECT_FALSE(::IsWindowEnabled(b));
  }
  sheet.DestroyWindow();
}

TEST(KqPropertySheet, StackedTabsOffLeavesOneRow) {
  // Declared outside the loop so that the pages outlive each sheet that points to them.
  std::vector<std::unique_ptr<CZetPropertyPage>> pages;
  struct Case {
    BOOL stacked;
    bool multiline;
  } cases[] = {{TRUE, true}, {FALSE, false}};
  for (const Case& c : cases) {
    Sheet sheet("选项");
    // Must precede Create, where the tab control gets its style.
    sheet.EnableStackedTabs(c.stacked);
    // With only a tab or two, a single row would prove little about the setting.
    for (int i = 0; i < 12; ++i) {
      pages.push_back(std::make_unique<CZetPropertyPage>(IDD_HOST_SHEET_SHORT));
      sheet.AddPage(pages.back().get());
    }
    ASSERT_TRUE(sheet.Create());
    HWND tab = ::GetDlgItem(sheet.m_hWnd, AFX_IDC_TAB_CONTROL);
    EXPECT_EQ((::GetWindowLongA(tab, GWL_STYLE) & TCS_MULTILINE) != 0, c.multiline);
    if (!c.multiline) { EXPECT_EQ(::SendMessageA(tab, TCM_GETROWCOUNT, 0, 0), 1); }
    sheet.DestroyWindow();
  }
}

TEST(KqPropertySheet, HelpKeyIsTheCaptionAndTheActivePage) {
  CZetPropertyPage page(IDD_HOST_SHEET_TALL);
  Sheet withPage("系统设置");
  withPage.AddPage(&page);
  ASSERT_TRUE(withPage.Create());
  // The key is caption, dash and page title in brackets; the title comes from the page's template,
  // as the test sets none.
  EXPECT_STREQ(kr::widgetry::SheetHelpKey(withPage), "[系统设置-行情]");
  withPage.DestroyWindow();

  Sheet noPage("系统设置");
  ASSERT_TRUE(noPage.Create());
  // Without a page the dash goes too, leaving just the bracketed caption.
  EXPECT_STREQ(kr::widgetry::SheetHelpKey(noPage), "[系统设置]");
  // A press in the help strip with no key must not reach the default handling either.
  noPage.SetWindowText("");
  EXPECT_STREQ(kr::widgetry::SheetHelpKey(noPage), "");
  noPage.SendMessage(WM_NCLBUTTONDOWN, HTHELP, 0);
  noPage.DestroyWindow();
}

TEST(KqPropertySheet, WizardFormsAndPageRecords) {
  // The bitmaps' content does not matter: only the handles are compared.
  HBITMAP mark = ::CreateBitmap(8, 8, 1, 1, nullptr), head = ::CreateBitmap(8, 8, 1, 1, nullptr);
  CKqPropertySheetBase wizard("向导", nullptr, 0, mark, nullptr, head);
  EXPECT_TRUE(wizard.m_psh.dwFlags & PSH_WIZARD97);
  EXPECT_TRUE(wizard.IsWizard());
  EXPECT_EQ(wizard.m_psh.hbmWatermark, mark);
  EXPECT_EQ(wizard.m_psh.hbmHeader, head);
  EXPECT_TRUE(wizard.m_psh.dwFlags & PSH_HEADER);
  CKqPropertySheetBase plain;
  EXPECT_FALSE(plain.IsWizard());
  EXPECT_EQ(plain.m_psh.dwSize, sizeof(PROPSHEETHEADERA));

  CZetPropertyPage page(IDD_HOST_SHEET_TALL);
  EXPECT_EQ(page.m_psp.dwSize, sizeof(PROPSHEETPAGEA)) << "this system's record, not the 32-bit 52 bytes";
  EXPECT_EQ(page.m_psp.pszTemplate, MAKEINTRESOURCE(IDD_HOST_SHEET_TALL));
  // CreateObject hands over a heap object, so the test deletes it.
  CObject* made = RUNTIME_CLASS(CZetPropertyPage)->CreateObject();
  EXPECT_NE(dynamic_cast<CZetPropertyPage*>(made), nullptr);
  delete made;
  ::DeleteObject(mark);
  ::DeleteObject(head);
}

}  // namespace
