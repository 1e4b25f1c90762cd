// The tool bar's customise dialog: the buttons the owner offers beside the ones on the bar.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"
#include "dlg/dlg_template.h"
#include "toolbar_internal.h"
#include "win/codepage.h"

namespace kr::ui::ctl::toolbar {
namespace {

// Runs the modal dialog that adds, removes and resets a tool bar's buttons. Customize first
// collects what the owner offers, asking with rising indexes until the answer is zero, then builds
// the dialog in memory and hands it a CustomizeRun through the init parameter. Adding and removing
// ask the owner for leave, change the bar by messages, and then refill both lists from the bar,
// which is the only record of the current buttons. The CustomizeRun lives on Customize's stack, so
// the dialog has to stay modal.
constexpr WORD kAvailList = 201, kCurrentList = 202, kAddButton = 203, kRemoveButton = 204, kResetButton = 205;
// Bounds the asking loop in Customize, so an owner that answers nonzero to every index is still
// asked no more than 4096 times.
constexpr size_t kMaxOffered = 4096;

struct Offered {
  TBBUTTON button;
  std::string text;
};

struct CustomizeRun {
  HWND bar;
  std::vector<Offered> offered;  // what the owner offers (TBN_GETBUTTONINFOA), in its order
};

// With no window to notify the result is 0, which the callers read as a refusal: nothing is
// offered, inserted or deleted.
LRESULT NotifyOwner(HWND bar, NMTOOLBARA* nm, UINT code) {
  nm->hdr.hwndFrom = bar;
  nm->hdr.idFrom = (UINT_PTR)GetDlgCtrlID(bar);
  nm->hdr.code = code;
  HWND t = ToolTarget(bar, State<ToolState>(bar));
  return t ? SendMessageA(t, WM_NOTIFY, nm->hdr.idFrom, (LPARAM)nm) : 0;
}

const char kSeparatorText[] = "分隔符";

// The first offered button with the same command and a non-empty text gives the label. A command
// that was not offered is named by its number, so id 105 gives "命令 105".
std::string ButtonText(const CustomizeRun& run, const TBBUTTON& b) {
  if (b.fsStyle & TBSTYLE_SEP) return kSeparatorText;
  for (const Offered& o : run.offered)
    if (o.button.idCommand == b.idCommand && !(o.button.fsStyle & TBSTYLE_SEP) && !o.text.empty()) return o.text;
  return "命令 " + std::to_string(b.idCommand);
}

std::vector<TBBUTTON> BarButtons(HWND bar) {
  // The count is held at zero or above before the cast, since a negative result would turn into a
  // huge size.
  std::vector<TBBUTTON> v((size_t)std::max<LRESULT>(0, SendMessageA(bar, TB_BUTTONCOUNT, 0, 0)));
  for (size_t i = 0; i < v.size(); ++i) SendMessageA(bar, TB_GETBUTTON, i, (LPARAM)&v[i]);
  return v;
}

// The four-iterator std::equal compares the lengths too. dwData and iString are left out, so a
// reset that alters only those does not count as a change.
bool SameButtons(const std::vector<TBBUTTON>& a, const std::vector<TBBUTTON>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TBBUTTON& x, const TBBUTTON& y) {
    return x.idCommand == y.idCommand && x.iBitmap == y.iBitmap && x.fsState == y.fsState && x.fsStyle == y.fsStyle;
  });
}

// The available list: a separator first, then each offered button not on the bar. Item data
// is the index into run.offered, -1 for the separator.
void FillLists(HWND dlg, CustomizeRun* run) {
  HWND avail = GetDlgItem(dlg, kAvailList), cur = GetDlgItem(dlg, kCurrentList);
  std::vector<TBBUTTON> now = BarButtons(run->bar);
  SendMessageA(avail, LB_RESETCONTENT, 0, 0);
  LRESULT at = SendMessageA(avail, LB_ADDSTRING, 0, (LPARAM)kSeparatorText);
  SendMessageA(avail, LB_SETITEMDATA, (WPARAM)at, (LPARAM)-1);
  for (size_t i = 0; i < run->offered.size(); ++i) {
    const TBBUTTON& o = run->offered[i].button;
    // Offered separators are skipped because the first row can be added any number of times.
    if (o.fsStyle & TBSTYLE_SEP) continue;
    bool shown = std::any_of(now.begin(), now.end(), [&](const TBBUTTON& b) {
      return b.idCommand == o.idCommand && !(b.fsStyle & TBSTYLE_SEP);
    });
    if (shown) continue;
    at = SendMessageA(avail, LB_ADDSTRING, 0, (LPARAM)ButtonText(*run, o).c_str());
    // Rows and offer indexes drift apart once an offer is skipped: with offers 0, 1 and 2 and
    // number 1 on the bar, row 1 holds 0 and row 2 holds 2. AddChosen therefore reads the item
    // data, not the row.
    SendMessageA(avail, LB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
  }
  SendMessageA(cur, LB_RESETCONTENT, 0, 0);
  // The list is unsorted, so its rows match the bar's positions one for one; AddChosen and
  // RemoveChosen use a row as a button index.
  for (const TBBUTTON& b : now) SendMessageA(cur, LB_ADDSTRING, 0, (LPARAM)ButtonText(*run, b).c_str());
}

void AddChosen(HWND dlg, CustomizeRun* run) {
  HWND avail = GetDlgItem(dlg, kAvailList), cur = GetDlgItem(dlg, kCurrentList);
  LRESULT sel = SendMessageA(avail, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  LRESULT which = SendMessageA(avail, LB_GETITEMDATA, (WPARAM)sel, 0);
  TBBUTTON b{};
  // The separator's -1 lands here, and so does any index outside the offers.
  if (which < 0 || (size_t)which >= run->offered.size()) {
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = TBSTYLE_SEP;
  } else {
    b = run->offered[(size_t)which].button;
  }
  // The new button goes before the chosen one of the bar, or at its end.
  int count = (int)SendMessageA(run->bar, TB_BUTTONCOUNT, 0, 0);
  LRESULT before = SendMessageA(cur, LB_GETCURSEL, 0, 0);
  // On a bar of five buttons, a choice of row 2 inserts at 2, and no choice (a negative result)
  // inserts at 5, the end.
  int index = before >= 0 && before < count ? (int)before : count;
  NMTOOLBARA nm{};
  nm.iItem = index;
  nm.tbButton = b;
  if (!NotifyOwner(run->bar, &nm, TBN_QUERYINSERT)) return;
  SendMessageA(run->bar, TB_INSERTBUTTONA, (WPARAM)index, (LPARAM)&b);
  NMTOOLBARA change{};
  NotifyOwner(run->bar, &change, TBN_TOOLBARCHANGE);
  FillLists(dlg, run);
  // Refilling has cleared the selection. Choosing the new button again must come after it, and
  // makes the next addition go in front of this one.
  SendMessageA(cur, LB_SETCURSEL, (WPARAM)index, 0);
}

void RemoveChosen(HWND dlg, CustomizeRun* run) {
  LRESULT sel = SendMessageA(GetDlgItem(dlg, kCurrentList), LB_GETCURSEL, 0, 0);
  NMTOOLBARA nm{};
  // TB_GETBUTTON fills the notification itself, so the owner sees which button it is asked about.
  if (sel < 0 || !SendMessageA(run->bar, TB_GETBUTTON, (WPARAM)sel, (LPARAM)&nm.tbButton)) return;
  nm.iItem = (int)sel;
  if (!NotifyOwner(run->bar, &nm, TBN_QUERYDELETE)) return;
  SendMessageA(run->bar, TB_DELETEBUTTON, (WPARAM)sel, 0);
  NMTOOLBARA change{};
  NotifyOwner(run->bar, &change, TBN_TOOLBARCHANGE);
  FillLists(dlg, run);
}

void ResetBar(HWND dlg, CustomizeRun* run) {
  // The owner changes the bar while handling TBN_RESET, so the copy must be taken before;
  // TBN_TOOLBARCHANGE goes out only when the two differ.
  std::vector<TBBUTTON> before = BarButtons(run->bar);
  NMTOOLBARA nm{};
  NotifyOwner(run->bar, &nm, TBN_RESET);
  if (!SameButtons(before, BarButtons(run->bar))) {
    NMTOOLBARA change{};
    NotifyOwner(run->bar, &change, TBN_TOOLBARCHANGE);
  }
  FillLists(dlg, run);
}

INT_PTR Customize_OnInitDialog(HWND dlg, CustomizeRun* run) {
  SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)run);
  FillLists(dlg, run);
  return TRUE;
}

// A double click in a list moves its item to the other list.
INT_PTR Customize_OnCommand(HWND dlg, CustomizeRun* run, WORD id, WORD code) {
  // The run is stored by WM_INITDIALOG, so a command that arrives earlier finds a null pointer.
  if (!run) return FALSE;
  switch (id) {
    case kAddButton: AddChosen(dlg, run); return TRUE;
    case kRemoveButton: RemoveChosen(dlg, run); return TRUE;
    case kResetButton: ResetBar(dlg, run); return TRUE;
    case kAvailList:
      if (code == LBN_DBLCLK) AddChosen(dlg, run);
      return TRUE;
    case kCurrentList:
      if (code == LBN_DBLCLK) RemoveChosen(dlg, run);
      return TRUE;
    case IDOK:
    case IDCANCEL: EndDialog(dlg, id); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK CustomizeProc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  auto* run = (CustomizeRun*)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (m) {
    case WM_INITDIALOG: return Customize_OnInitDialog(dlg, (CustomizeRun*)l);
    case WM_COMMAND: return Customize_OnCommand(dlg, run, LOWORD(w), HIWORD(w));
    default: return FALSE;
  }
}

}  // namespace

// Changes are made to the bar as they are chosen; closing the dialog keeps them.
void Customize(HWND bar) {
  CustomizeRun run{bar, {}};
  NMTOOLBARA begin{};
  NotifyOwner(bar, &begin, TBN_BEGINADJUST);
  // The owner's handler may destroy the bar, so the window is checked before each question.
  for (size_t i = 0; i < kMaxOffered && IsWindow(bar); ++i) {
    char text[260] = "";
    NMTOOLBARA nm{};
    nm.iItem = (int)i;
    nm.pszText = text;
    nm.cchText = (int)sizeof text;
    if (!NotifyOwner(bar, &nm, TBN_GETBUTTONINFOA)) break;
    // The owner writes into this buffer; the last byte is set to zero so that the copy below ends
    // within it.
    text[sizeof text - 1] = 0;
    run.offered.push_back({nm.tbButton, text});
  }
  if (!IsWindow(bar)) return;
  TemplateBuilder t("自定义工具栏", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 250, 130);
  t.Item("Static", "可用按钮(&V):", 0xFFFF, SS_LEFT, 7, 7, 90, 8);
  t.Item("ListBox", "", kAvailList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 17, 90, 106);
  t.Item("Button", "添加(&A) ->", kAddButton, BS_PUSHBUTTON | WS_TABSTOP, 101, 30, 48, 14);
  t.Item("Button", "<- 删除(&R)", kRemoveButton, BS_PUSHBUTTON | WS_TABSTOP, 101, 50, 48, 14);
  t.Item("Static", "当前按钮(&T):", 0xFFFF, SS_LEFT, 153, 7, 90, 8);
  t.Item("ListBox", "", kCurrentList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 153, 17, 90, 86);
  t.Item("Button", "重置(&E)", kResetButton, BS_PUSHBUTTON | WS_TABSTOP, 153, 109, 42, 14);
  t.Item("Button", "关闭", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 201, 109, 42, 14);
  HWND owner = GetAncestor(bar, GA_ROOT);
  DialogBoxIndirectParamA(nullptr, t.Get(), owner, CustomizeProc, (LPARAM)&run);
  // The dialog's message loop may have outlived the bar, and then there is nothing left to send
  // TBN_ENDADJUST for.
  if (!IsWindow(bar)) return;
  NMTOOLBARA end{};
  NotifyOwner(bar, &end, TBN_ENDADJUST);
}

}  // namespace kr::ui::ctl::toolbar
