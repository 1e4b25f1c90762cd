// One set of controls made from a dialog template in the three places templates are made:
// a dialog, a property page and a dialog bar. Each place shows the same thing: sunken
// edits (WS_BORDER as WS_EX_CLIENTEDGE), a group box that leaves the edit inside it
// alone, a list wider than itself with a horizontal bar, and rich edits that wrap or
// scroll sideways by their style.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "afxcmn.h"
#include "afxext.h"
#include "afxwin.h"
#include "ctl_look_support.h"
#include "data/app_res.h"
#include "kr/ui_internal.h"

namespace {

// A pixel of hwnd's whole window (window coordinates), from its top-level surface.
COLORREF WindowPixel(HWND hwnd, int x, int y) {
  HWND top = kr::ui::TopLevelOf(hwnd);
  RECT wr, tr;
  GetWindowRect(hwnd, &wr);
  GetWindowRect(top, &tr);
  return kr::test::SurfacePixel(top, wr.left - tr.left + x, wr.top - tr.top + y);
}

const char kLong[] = "测试失败的服务器名称很长很长 server.example.com:8001 延迟 120 毫秒";

// Where the template was made: its window (the dialog, page or bar) and what to close.
struct Place {
  HWND host = nullptr;
  std::function<void()> close;
};

Place MakeDialog() {
  auto* dlg = new CDialog(IDD_LOOK_DIALOG);
  EXPECT_TRUE(dlg->Create(IDD_LOOK_DIALOG));
  dlg->ShowWindow(SW_SHOW);
  return Place{dlg->m_hWnd, [dlg] {
                 dlg->DestroyWindow();
                 delete dlg;
               }};
}

Place MakePage() {
  auto* sheet = new CPropertySheet("属性");
  auto* page = new CPropertyPage(IDD_LOOK_PAGE);
  sheet->AddPage(page);
  EXPECT_TRUE(sheet->Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  return Place{page->m_hWnd, [sheet, page] {
                 sheet->DestroyWindow();
                 delete sheet;
                 delete page;
               }};
}

Place MakeBar() {
  auto* frame = new CFrameWnd;
  EXPECT_TRUE(frame->Create(nullptr, "工具条", WS_OVERLAPPEDWINDOW, CRect(0, 0, 520, 320)));
  auto* bar = new CDialogBar;
  EXPECT_TRUE(bar->Create(frame, IDD_LOOK_BAR, CBRS_TOP, 0xE805));
  frame->RecalcLayout();
  frame->ShowWindow(SW_SHOW);
  return Place{bar->m_hWnd, [frame, bar] {
                 frame->DestroyWindow();  // deletes itself
                 delete bar;
               }};
}

void Fill(HWND host) {
  HWND list = GetDlgItem(host, IDC_LOOK_LIST);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)kLong);
  SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "短");
  SendMessageA(list, LB_SETHORIZONTALEXTENT, 600, 0);
  SetDlgItemTextA(host, IDC_LOOK_WRAP, kLong);
  SetDlgItemTextA(host, IDC_LOOK_WIDE, kLong);
  SetDlgItemTextA(host, IDC_LOOK_INNER, "内");
}

void Repaint(HWND host) {
  RedrawWindow(kr::ui::TopLevelOf(host), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::ui::PumpPending();
}

// The edit's white field, a few pixels inside its sunken edge.
bool FieldIsWhite(HWND edit) {
  RECT c;
  GetClientRect(edit, &c);
  return looktest::Pixel(edit, c.right - 3, c.bottom / 2) == GetSysColor(COLOR_WINDOW) &&
         looktest::Pixel(edit, 1, 1) == GetSysColor(COLOR_WINDOW);
}

bool Sunken(HWND edit) {
  return (GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) && !(GetWindowLongA(edit, GWL_STYLE) & WS_BORDER) &&
         WindowPixel(edit, 0, 0) == GetSysColor(COLOR_BTNSHADOW) &&
         WindowPixel(edit, 1, 1) == GetSysColor(COLOR_3DDKSHADOW);
}

TEST(TemplateLook, EveryPlaceATemplateIsMadeShowsTheSameControls) {
  struct Case {
    const char* name;
    Place (*make)();
  } cases[] = {{"dialog", MakeDialog}, {"page", MakePage}, {"bar", MakeBar}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place p = c.make();
    ASSERT_NE(p.host, nullptr);
    Fill(p.host);
    Repaint(p.host);
    looktest::Capture(p.host, std::string("template_") + c.name);

    HWND edit = GetDlgItem(p.host, IDC_LOOK_EDIT), edge = GetDlgItem(p.host, IDC_LOOK_EDGE);
    HWND inner = GetDlgItem(p.host, IDC_LOOK_INNER), radio = GetDlgItem(p.host, IDC_LOOK_RADIO);
    EXPECT_TRUE(Sunken(edit)) << "WS_BORDER";
    EXPECT_TRUE(Sunken(edge)) << "WS_EX_CLIENTEDGE";
    EXPECT_TRUE(Sunken(inner)) << "inside the group box";
    EXPECT_TRUE(FieldIsWhite(inner)) << "the group box leaves the edit inside it alone";
    RECT rr;
    GetClientRect(radio, &rr);
    EXPECT_GT(looktest::Count(radio, rr, GetSysColor(COLOR_WINDOW)), 10) << "the radio's circle shows";
    // The group box repainted alone still leaves them.
    HWND group = GetDlgItem(p.host, IDC_LOOK_GROUP);
    InvalidateRect(group, nullptr, TRUE);
    UpdateWindow(group);
    kr::ui::PumpPending();
    EXPECT_TRUE(FieldIsWhite(inner)) << "after the group box's repaint";
    EXPECT_GT(looktest::Count(radio, rr, GetSysColor(COLOR_WINDOW)), 10) << "after the group box's repaint";

    // The list is wider than itself: a horizontal bar, along its bottom, that scrolls.
    HWND list = GetDlgItem(p.host, IDC_LOOK_LIST);
    RECT lw, lc;
    GetWindowRect(list, &lw);
    GetClientRect(list, &lc);
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &si));
    EXPECT_EQ(si.nMax, 599);
    EXPECT_EQ((int)si.nPage, lc.right);
    int barY = lw.bottom - lw.top - 2 - GetSystemMetrics(SM_CYHSCROLL) / 2;
    EXPECT_EQ(WindowPixel(list, 2 + GetSystemMetrics(SM_CXHSCROLL) / 2, barY - 6), GetSysColor(COLOR_BTNFACE))
        << "the bar's left arrow";
    SendMessageA(list, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), lc.right);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 0, (LPARAM)&item);
    EXPECT_EQ(item.left, -lc.right);
    EXPECT_EQ(item.right, 600 - lc.right);

    // The rich edit without ES_AUTOHSCROLL wraps; the one with it scrolls sideways.
    HWND wrap = GetDlgItem(p.host, IDC_LOOK_WRAP), wide = GetDlgItem(p.host, IDC_LOOK_WIDE);
    EXPECT_GT(SendMessageA(wrap, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(wide, EM_GETLINECOUNT, 0, 0), 1);
    SCROLLINFO wi{sizeof wi, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(wide, SB_HORZ, &wi));
    RECT wc;
    GetClientRect(wide, &wc);
    EXPECT_GT(wi.nMax, wc.right) << "the line is wider than the edit";
    SendMessageA(wide, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_GT(GetScrollPos(wide, SB_HORZ), 0);
    Repaint(p.host);
    looktest::Capture(p.host, std::string("template_") + c.name + "_scrolled");
    p.close();
  }
}

}  // namespace
