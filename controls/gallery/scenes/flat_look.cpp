// One dialog of standard controls under the flat look: normal, each kind of control under
// the pointer, focused fields, and all disabled.
#include "CoolControlsManager.h"
#include "gallery.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "../../tests/host/host_res.h"

namespace {

namespace ti = kr::ui::testinput;

// Gives the controls contents, so the pictures show text, list rows and thumbs away from their
// ends. Ranges are set before positions, because a position is held within the range in force.
void Fill(HWND dlg) {
  SetDlgItemTextA(dlg, IDC_HOST_FL_EDIT, "600000 浦发银行");
  SendDlgItemMessageA(dlg, IDC_HOST_FL_SPIN, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessageA(dlg, IDC_HOST_FL_SPIN, UDM_SETPOS32, 0, 20);
  SetDlgItemTextA(dlg, IDC_HOST_FL_READONLY, "只读");
  for (int id : {IDC_HOST_FL_COMBO, IDC_HOST_FL_DROPLIST})
    for (const char* s : {"日线", "周线", "月线"}) SendDlgItemMessageA(dlg, id, CB_ADDSTRING, 0, (LPARAM)s);
  SendDlgItemMessageA(dlg, IDC_HOST_FL_COMBO, CB_SETCURSEL, 0, 0);
  SendDlgItemMessageA(dlg, IDC_HOST_FL_DROPLIST, CB_SETCURSEL, 1, 0);
  for (const char* s : {"上证指数", "深证成指", "创业板指", "沪深300", "中证500", "上证50"})
    SendDlgItemMessageA(dlg, IDC_HOST_FL_LIST, LB_ADDSTRING, 0, (LPARAM)s);
  // Range 0 to 99, page 20, position 30: the thumb covers about a fifth of the bar and starts
  // about a third of the way along.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 30, 0};
  SendDlgItemMessageA(dlg, IDC_HOST_FL_SCROLL, SBM_SETSCROLLINFO, TRUE, (LPARAM)&si);
  SendDlgItemMessageA(dlg, IDC_HOST_FL_TRACK, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  SendDlgItemMessageA(dlg, IDC_HOST_FL_TRACK, TBM_SETPOS, TRUE, 4);
  CheckDlgButton(dlg, IDC_HOST_FL_CHECK, BST_CHECKED);
}

}  // namespace

GALLERY_SCENE(FlatLook) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  // Advancing the clock makes timers due, and pumping then delivers them; either one alone would
  // leave the hot look as it was.
  auto step = [&] {
    clock.Advance(100);
    kr::test::PumpPending();
  };
  HWND dlg = CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDD_HOST_FLATLOOK), nullptr, nullptr, 0);
  ASSERT_NE(dlg, nullptr);
  Fill(dlg);
  ShowWindow(dlg, SW_SHOW);
  // Focus rests on the OK button, so the edit and the combo appear unfocused in the normal
  // picture.
  SetFocus(GetDlgItem(dlg, IDOK));
  GetCtrlManager().Install(dlg);
  kr::test::PumpPending();
  gallery::Shot(dlg, "flat_look_normal");

  // Two pixels inside the screen's bottom right corner, away from the dialog.
  const POINT away{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2};
  struct Hot {
    int id;
    const char* name;
  } const hot[] = {{IDC_HOST_FL_EDIT, "edit"},   {IDC_HOST_FL_SPIN, "spin"},   {IDC_HOST_FL_COMBO, "combo"},
                   {IDC_HOST_FL_LIST, "list"},   {IDC_HOST_FL_CHECK, "check"}, {IDC_HOST_FL_RADIO, "radio"},
                   {IDC_HOST_FL_SCROLL, "scroll"}, {IDC_HOST_FL_TRACK, "track"}, {IDCANCEL, "button"}};
  for (const Hot& h : hot) {
    // Three pixels into the control's client area, enough to be over it whatever its size. Moving
    // on to the next control also takes the pointer off the one before.
    ti::MoveTo(ti::ClientPoint(GetDlgItem(dlg, h.id), 3, 3));
    step();
    gallery::Shot(dlg, std::string("flat_look_hot_") + h.name);
  }
  // Otherwise the last control would still be hot in the focused pictures.
  ti::MoveTo(away);
  step();

  for (const Hot& h : {Hot{IDC_HOST_FL_EDIT, "edit"}, Hot{IDC_HOST_FL_COMBO, "combo"}, Hot{IDCANCEL, "button"}}) {
    SetFocus(GetDlgItem(dlg, h.id));
    kr::test::PumpPending();
    gallery::Shot(dlg, std::string("flat_look_focused_") + h.name);
  }

  // Takes the focus off the button focused last, before it is disabled.
  SetFocus(dlg);
  // Walks the dialog's direct children by sibling order; windows nested inside a control are not
  // visited.
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EnableWindow(c, FALSE);
  kr::test::PumpPending();
  gallery::Shot(dlg, "flat_look_disabled");

  DestroyWindow(dlg);
  kr::test::PumpPending();
  // Destroying the dialog must also take its controls out of the manager's static map, or entries
  // would outlive their windows and reach later scenes.
  EXPECT_TRUE(CCoolControlsManager::m_ctrlMap.IsEmpty());
  kr::SetProcessClock(nullptr);
}
