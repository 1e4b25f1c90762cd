// A dialog from a resource template with every standard and common control, in its normal,
// focused, disabled and pressed states, and with its drop-down combo and date picker dropped.
#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "commctrl.h"
#include "gallery_res.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "windows.h"

namespace {

namespace input = kr::ui::testinput;

// Creates a modeless dialog from a resource template, fills it with fixed sample data and checks
// that a picture of each state can be written. ControlsProc answers WM_INITDIALOG by setting the
// simple controls and handing lists, report, tree and tool bar to the Fill helpers, so the window
// is complete before it is shown. The fixture gives each test its own dialog; the test drives it,
// pumps the queue so that input and painting take effect, and calls Shoot. As the dialog is
// destroyed after the test, disabled controls and open drop lists need no undoing.
void FillLists(HWND d) {
  static const char* const kStocks[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份", "上海机场",
                                        "包钢股份", "华能国际", "皖通高速", "华夏银行", "民生银行", "日照港",
                                        "上港集团", "宝钢股份", "中原高速", "上海电力", "山东钢铁", "浙能电力"};
  for (const char* s : kStocks) {
    SendDlgItemMessageA(d, IDC_LIST, LB_ADDSTRING, 0, (LPARAM)s);
    SendDlgItemMessageA(d, IDC_SIMPLE, CB_ADDSTRING, 0, (LPARAM)s);
    SendDlgItemMessageA(d, IDC_DROPDOWN, CB_ADDSTRING, 0, (LPARAM)s);
  }
  SendDlgItemMessageA(d, IDC_LIST, LB_SETCURSEL, 2, 0);
  SendDlgItemMessageA(d, IDC_SIMPLE, CB_SETCURSEL, 1, 0);
  SendDlgItemMessageA(d, IDC_DROPDOWN, CB_SETCURSEL, 0, 0);
  // Fewer items than the list's height: the dropped list is sized to them.
  for (const char* s : {"限价委托", "市价委托", "对手方最优"}) SendDlgItemMessageA(d, IDC_DROPLIST, CB_ADDSTRING, 0, (LPARAM)s);
  SendDlgItemMessageA(d, IDC_DROPLIST, CB_SETCURSEL, 0, 0);
}

void FillReport(HWND d) {
  HWND lv = GetDlgItem(d, IDC_REPORT);
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The last column is too narrow for its title: the header cuts it with an ellipsis.
  static const struct {
    const char* title;
    int width;
  } kCols[] = {{"代码", 60}, {"名称", 80}, {"最新价", 60}, {"成交金额(万元)", 60}};
  for (int i = 0; i < 4; ++i) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = (LPSTR)kCols[i].title;
    c.cx = kCols[i].width;
    SendMessageA(lv, LVM_INSERTCOLUMNA, i, (LPARAM)&c);
  }
  static const char* const kRows[][4] = {{"600000", "浦发银行", "10.25", "35120"},
                                         {"600004", "白云机场", "14.02", "8210"},
                                         {"600006", "东风汽车", "5.87", "4077"},
                                         {"600007", "中国国贸", "18.40", "1093"}};
  for (int r = 0; r < 4; ++r) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = r;
    it.pszText = (LPSTR)kRows[r][0];
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    // Column 0 is the item's own text; the others are sub-items and need the row to exist first.
    // LVM_SETITEMTEXTA takes the row in wParam, so iItem and mask stay zero.
    for (int c = 1; c < 4; ++c) {
      LVITEMA sub{};
      sub.iSubItem = c;
      sub.pszText = (LPSTR)kRows[r][c];
      SendMessageA(lv, LVM_SETITEMTEXTA, r, (LPARAM)&sub);
    }
  }
  LVITEMA sel{};
  sel.stateMask = LVIS_SELECTED;
  sel.state = LVIS_SELECTED;
  SendMessageA(lv, LVM_SETITEMSTATE, 1, (LPARAM)&sel);
}

void FillTree(HWND d) {
  HWND tv = GetDlgItem(d, IDC_TREE);
  auto add = [tv](HTREEITEM parent, const char* text) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = (LPSTR)text;
    return (HTREEITEM)SendMessageA(tv, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  };
  HTREEITEM sh = add(TVI_ROOT, "上证");
  add(sh, "A股");
  add(sh, "B股");
  HTREEITEM idx = add(sh, "指数");
  add(idx, "上证指数");
  HTREEITEM sz = add(TVI_ROOT, "深证");
  add(sz, "主板");
  add(TVI_ROOT, "板块");
  // Expanding has to follow the adding, since an item without children has nothing to open. The
  // second root stays closed for contrast.
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)sh);
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)idx);
}

void FillToolbar(HWND d) {
  HWND tb = GetDlgItem(d, IDC_TOOLBAR);
  // Must precede the adding of buttons: the control uses the size to tell which layout of TBBUTTON
  // the caller has.
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBADDBITMAP bmp{GetModuleHandleA(nullptr), IDB_TOOLS};
  SendMessageA(tb, TB_ADDBITMAP, 8, (LPARAM)&bmp);
  // An empty string ends the list, made by the null written after the last label plus the
  // literal's own terminator. The result is the index of the first string added.
  int s0 = (int)SendMessageA(tb, TB_ADDSTRINGA, 0, (LPARAM) "新建\0打开\0打印\0关于\0");
  TBBUTTON b[5] = {};
  const int images[] = {0, 1, -1, 6, 7};
  const int ids[] = {ID_G_NEW, ID_G_OPEN, 0, ID_G_PRINT, ID_G_ABOUT};
  // s counts labels and moves on only for real buttons, as the separator skips the rest of the
  // loop. With s0 = 0, buttons 0, 1, 3 and 4 get strings 0, 1, 2 and 3.
  for (int i = 0, s = s0; i < 5; ++i) {
    b[i].idCommand = ids[i];
    if (images[i] < 0) {
      b[i].fsStyle = TBSTYLE_SEP;
      continue;
    }
    b[i].iBitmap = images[i];
    b[i].fsState = ids[i] == ID_G_PRINT ? 0 : TBSTATE_ENABLED;  // printing: disabled
    b[i].fsStyle = TBSTYLE_BUTTON;
    b[i].iString = s++;
  }
  SendMessageA(tb, TB_ADDBUTTONSA, 5, (LPARAM)b);
}

// FALSE leaves a message to the dialog manager's default handling; TRUE after WM_INITDIALOG lets
// it set the initial focus itself.
INT_PTR CALLBACK ControlsProc(HWND d, UINT m, WPARAM, LPARAM) {
  if (m != WM_INITDIALOG) return FALSE;
  CheckDlgButton(d, IDC_CHECK, BST_CHECKED);
  CheckDlgButton(d, IDC_3STATE, BST_INDETERMINATE);
  // Clears the whole id range before checking the second button, so the ids of the group have to
  // be consecutive.
  CheckRadioButton(d, IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
  SetDlgItemTextA(d, IDC_EDIT, "单行编辑 600000");
  SetDlgItemTextA(d, IDC_PASSWORD, "secret");
  SetDlgItemTextA(d, IDC_READONLY, "只读文本");
  SetDlgItemTextA(d, IDC_MULTI, "多行编辑\r\n第二行\r\n第三行\r\n第四行\r\n第五行");
  SendDlgItemMessageA(d, IDC_SPIN, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessageA(d, IDC_SPIN, UDM_SETPOS32, 0, 42);
  SendDlgItemMessageA(d, IDC_IPADDR, IPM_SETADDRESS, 0, MAKEIPADDRESS(127, 0, 0, 1));
  FillLists(d);
  // With a page of 20 in the range 0 to 100 the highest position is 100 - 20 + 1 = 81, so 30 is
  // valid.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 30, 0};
  SetScrollInfo(GetDlgItem(d, IDC_HSCROLL), SB_CTL, &si, TRUE);
  SetScrollInfo(GetDlgItem(d, IDC_VSCROLL), SB_CTL, &si, TRUE);
  SendDlgItemMessageA(d, IDC_PROGRESS, PBM_SETPOS, 60, 0);
  SendDlgItemMessageA(d, IDC_TRACK, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
  SendDlgItemMessageA(d, IDC_TRACK, TBM_SETTICFREQ, 2, 0);
  SendDlgItemMessageA(d, IDC_TRACK, TBM_SETPOS, TRUE, 8);
  // SYSTEMTIME has the weekday between month and day, so 3 is Wednesday and 16 the day of the
  // month. A fixed value keeps the selection independent of the clock.
  SYSTEMTIME day{2026, 12, 3, 16, 9, 30, 0, 0};
  SendDlgItemMessageA(d, IDC_DATE, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&day);
  SendDlgItemMessageA(d, IDC_MONTH, MCM_SETCURSEL, 0, (LPARAM)&day);
  SetDlgItemTextA(d, IDC_RICH, "富文本编辑: 行情 RTF");
  for (const char* t : {"行情", "委托", "成交"}) {
    TCITEMA it{};
    it.mask = TCIF_TEXT;
    it.pszText = (LPSTR)t;
    SendDlgItemMessageA(d, IDC_TAB, TCM_INSERTITEMA, 99, (LPARAM)&it);
  }
  FillReport(d);
  FillTree(d);
  FillToolbar(d);
  return TRUE;
}

class Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDD_CONTROLS), nullptr, ControlsProc, 0);
    ASSERT_NE(dlg_, nullptr);
    SetWindowPos(dlg_, nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dlg_, SW_SHOW);
    UpdateWindow(dlg_);
    kr::test::PumpPending();
  }
  void TearDown() override {
    // Runs even when SetUp failed and dlg_ is null, hence the check. The pump keeps leftover
    // messages from reaching the next test.
    if (IsWindow(dlg_)) DestroyWindow(dlg_);
    kr::test::PumpPending();
  }
  HWND Item(int id) const { return GetDlgItem(dlg_, id); }
  POINT Centre(int id) const {
    RECT r;
    GetClientRect(Item(id), &r);
    return input::ClientPoint(Item(id), r.right / 2, r.bottom / 2);
  }
  // A failed assertion leaves only this helper, so a test with several pictures goes on to the
  // next. The picture may exceed the dialog, since a dropped list can reach past its edge, but
  // must match the reported area exactly.
  void Shoot(const std::string& name) {
    gallery::Shot shot = gallery::Capture(name);
    ASSERT_TRUE(shot.written) << shot.path;
    RECT r;
    GetWindowRect(dlg_, &r);
    EXPECT_GE(shot.pngWidth, r.right - r.left) << name;
    EXPECT_GE(shot.pngHeight, r.bottom - r.top) << name;
    EXPECT_EQ(shot.pngWidth, shot.area.right - shot.area.left) << name;
    EXPECT_EQ(shot.pngHeight, shot.area.bottom - shot.area.top) << name;
  }
  HWND dlg_ = nullptr;
};

TEST_F(Dialog, EveryControlNormalAndDisabled) {
  for (int id : {IDC_PUSH, IDC_LIST, IDC_TREE, IDC_MONTH, IDC_TOOLBAR, IDC_SPIN})
    ASSERT_NE(Item(id), nullptr) << id;
  Shoot("dialog_normal");
  for (HWND c = GetWindow(dlg_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EnableWindow(c, FALSE);
  kr::test::PumpPending();
  Shoot("dialog_disabled");
}

// The focus moved as a user moves it: the dialog's own focus moves and clicks.
TEST_F(Dialog, FocusedControls) {
  const struct {
    int id;
    bool click;
    const char* name;
  } kCases[] = {{IDC_PUSH, false, "dialog_focus_push"},  {IDC_CHECK, false, "dialog_focus_check"},
                {IDC_EDIT, true, "dialog_focus_edit"},   {IDC_LIST, true, "dialog_focus_list"},
                {IDC_TREE, true, "dialog_focus_tree"},   {IDC_REPORT, true, "dialog_focus_report"}};
  for (const auto& c : kCases) {
    // A click on the two buttons would also push them. WM_NEXTDLGCTL with TRUE takes wParam as the
    // window to focus and keeps the default button in step, which SetFocus alone would not.
    if (c.click) {
      input::Click(Centre(c.id));
    } else {
      SendMessageA(dlg_, WM_NEXTDLGCTL, (WPARAM)Item(c.id), TRUE);
    }
    kr::test::PumpPending();
    EXPECT_EQ(GetFocus(), Item(c.id)) << c.name;
    Shoot(c.name);
  }
}

// A button held down under the mouse, photographed before it is released.
TEST_F(Dialog, PressedControls) {
  const struct {
    int id;
    const char* name;
  } kCases[] = {{IDC_PUSH, "dialog_pressed_push"}, {IDC_CHECK, "dialog_pressed_check"},
                {IDC_RADIO3, "dialog_pressed_radio"}, {IDC_SPIN, "dialog_pressed_updown"}};
  for (const auto& c : kCases) {
    POINT p = Centre(c.id);
    // The centre of the control is the border between its two arrows, so the point moves up 4
    // pixels.
    if (c.id == IDC_SPIN) p.y -= 4;  // the upper arrow
    input::ButtonDown(p);
    kr::test::PumpPending();
    if (c.id != IDC_SPIN) {
      EXPECT_TRUE(SendMessageA(Item(c.id), BM_GETSTATE, 0, 0) & BST_PUSHED) << c.name;
    }
    Shoot(c.name);
    // A pressed button holds the mouse capture, so it must be released before the next control can
    // receive its press.
    input::ButtonUp(p);
    kr::test::PumpPending();
  }
}

TEST_F(Dialog, DroppedComboList) {
  RECT r;
  GetClientRect(Item(IDC_DROPLIST), &r);
  input::Click(input::ClientPoint(Item(IDC_DROPLIST), r.right - 6, r.bottom / 2));
  kr::test::PumpPending();
  ASSERT_TRUE(SendMessageA(Item(IDC_DROPLIST), CB_GETDROPPEDSTATE, 0, 0));
  Shoot("dialog_combo_dropped");
}

TEST_F(Dialog, DroppedDatePicker) {
  RECT r;
  GetClientRect(Item(IDC_DATE), &r);
  input::Click(input::ClientPoint(Item(IDC_DATE), r.right - 6, r.bottom / 2));
  kr::test::PumpPending();
  // The picker has a calendar window only while it is dropped, so a null handle means the click
  // did not open it.
  ASSERT_NE((HWND)SendMessageA(Item(IDC_DATE), DTM_GETMONTHCAL, 0, 0), nullptr);
  Shoot("dialog_date_dropped");
}

}  // namespace
