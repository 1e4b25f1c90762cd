// The layout windows: size limits from the tree, no layout while minimised, the placement
// in the profile, the dialog bar's dynamic size and the background around the controls.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxext.h>

#include "GlobalData.h"
#include "ZetLayoutDialog.h"
#include "../drawing_support.h"
#include "../host/host_res.h"

namespace {

using Mgr = CZetLayoutMgr;

// Applies the tree, as the programs' dialogs do, and counts the layouts.
class TreeDialog : public CZetLayoutDialog {
 public:
  explicit TreeDialog(LPCTSTR profile = nullptr, BOOL gripper = FALSE)
      : CZetLayoutDialog(IDD_HOST_LAYOUT, nullptr, profile, gripper) {}
  void Layout(CRect& rc) override {
    // The count rises with or without a root, and the guard below it lets tests that never call
    // Needs run on a dialog with no tree.
    ++layouts;
    if (m_root.IsValid()) m_root->resizeTo(rc);
  }
  // A column whose greedy spacer needs w x h.
  void Needs(int w, int h) {
    CPane root = CreateRoot(VERTICAL, 0, 0);
    // The spacer has no window of its own and, being greedy, sets only a minimum. Needs(300, 200)
    // therefore asks for a client area of at least 310 x 210 once the 5-pixel margins are added.
    root->addPane(item(paneNull, GREEDY, 0, 0, w, h));
  }
  int layouts = 0;
};

// Track sizes and GetWindowRect measure the whole window while the tree measures the client area,
// so the tests add this difference to get from one to the other.
CSize NonClient(CWnd& w) {
  CRect wr, cr;
  w.GetWindowRect(&wr);
  w.GetClientRect(&cr);
  return CSize(wr.Width() - cr.Width(), wr.Height() - cr.Height());
}

TEST(ZetLayoutDialog, TheTreeBoundsTheTrackingSize) {
  TreeDialog d;
  ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
  // Asked before any tree exists, so that sys holds the limits the tree has not influenced; the
  // maximum is compared with them below.
  MINMAXINFO sys{};
  d.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&sys);

  d.Needs(300, 200);
  const CSize nc = NonClient(d);
  MINMAXINFO mmi{};
  d.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  // The 10 is a margin of 5 on each of two opposite sides.
  EXPECT_EQ(mmi.ptMinTrackSize.x, 300 + 10 + nc.cx);
  EXPECT_EQ(mmi.ptMinTrackSize.y, 200 + 10 + nc.cy);
  EXPECT_EQ(mmi.ptMaxTrackSize.x, sys.ptMaxTrackSize.x) << "a greedy tree has no maximum";

  // Laying out holds the window to the same limits.
  d.SetWindowPos(nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  // The size asked for, 100 x 100, is below the tree's minimum. Only the result after both calls
  // is checked, not which of them enlarged the window.
  d.UpdateLayout();
  CRect wr;
  d.GetWindowRect(&wr);
  EXPECT_EQ(wr.Size(), CSize(300 + 10 + nc.cx, 200 + 10 + nc.cy));
  d.DestroyWindow();
}

TEST(ZetLayoutDialog, MinimisedRunsNoLayout) {
  TreeDialog d;
  ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
  d.Needs(50, 50);
  // Drops whatever layouts creation has run, so that the counts below belong to the two messages
  // alone.
  d.layouts = 0;
  // The message is sent by hand and the window is not really minimised, so SIZE_MINIMIZED in
  // wParam is what has to stop the layout.
  d.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_EQ(d.layouts, 0);
  d.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 200));
  EXPECT_EQ(d.layouts, 1);
  d.DestroyWindow();
}

TEST(ZetLayoutDialog, GripBarSitsUnderTheLaidOutArea) {
  TreeDialog d(nullptr, TRUE);
  ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
  // Placed by the initialisation, while the dialog is still hidden.
  CWnd* bar = d.GetDlgItem(59393);
  ASSERT_NE(bar, nullptr);
  // The window found by id must be the dialog's own member, not another child that happens to
  // carry the same id.
  EXPECT_EQ(bar, &d.m_wndStatusBar);
  CRect client, br;
  d.GetClientRect(&client);
  bar->GetWindowRect(&br);
  d.ScreenToClient(&br);
  EXPECT_EQ(br.bottom, client.bottom);
  // The rectangle is expected to reach 10 pixels below the bar's top. With a client bottom of 200
  // and a bar 20 high, the bar starts at 180 and the rectangle ends at 190.
  EXPECT_EQ(d.GetRect().bottom, client.bottom - br.Height() + 5 + 5);
  d.DestroyWindow();
}

TEST(ZetLayoutDialog, PlacementRoundTripsThroughTheProfile) {
  // The profile functions belong to the application object, so it has to exist before a dialog
  // with a profile name is created, and outlive the last one.
  CWinApp app("LayoutPlacement");
  ASSERT_TRUE(AfxWinInit(GetModuleHandleA(nullptr), nullptr, (LPTSTR) "", SW_SHOW));
  // A null entry name deletes the whole section, so a record left by an earlier run cannot place
  // the first dialog.
  app.WriteProfileString("布局测试", nullptr, nullptr);
  CRect placed(40, 50, 40 + 420, 50 + 300);
  {
    TreeDialog d("布局测试");
    ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
    d.MoveWindow(&placed);
    // The placement has to be in the profile by the time the window is gone, since the record is
    // read straight after this block.
    d.DestroyWindow();
  }
  LPBYTE data = nullptr;
  UINT n = 0;
  // GetProfileBinary allocates the buffer with new[], and the caller has to release it with
  // delete[].
  ASSERT_TRUE(app.GetProfileBinary("布局测试", "WindowPlacement", &data, &n));
  // This is the size of WINDOWPLACEMENT: three UINTs, two POINTs and a RECT, 12 + 16 + 16 bytes.
  EXPECT_EQ(n, 44u);
  delete[] data;
  {
    // This dialog is never moved by the test, so it can match placed only through the stored
    // record.
    TreeDialog d("布局测试");
    ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
    CRect wr;
    d.GetWindowRect(&wr);
    EXPECT_EQ(wr, placed);
    d.DestroyWindow();
  }
  // A value of another length is someone else's record: the window stays where it is made.
  BYTE shorter[40] = {};
  app.WriteProfileBinary("布局测试", "WindowPlacement", shorter, sizeof shorter);
  {
    // A dialog without a profile shows where the template alone puts the window; the refused
    // record must leave the second dialog at the same place.
    TreeDialog plain;
    ASSERT_TRUE(plain.Create(IDD_HOST_LAYOUT));
    CRect made;
    plain.GetWindowRect(&made);
    plain.DestroyWindow();
    TreeDialog d("布局测试");
    // With the name emptied, creation does not use the section, and the explicit Load below can be
    // checked by itself. It is expected to return TRUE even though the 40-byte record is not
    // applied.
    d.m_strProfile = "";
    ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
    EXPECT_TRUE(d.Load("布局测试"));
    CRect wr;
    d.GetWindowRect(&wr);
    EXPECT_EQ(wr, made);
    d.DestroyWindow();
  }
  app.WriteProfileString("布局测试", nullptr, nullptr);
}

class TreeBar : public CZetLayoutDialogBar {
 public:
  BOOL Initialize() override {
    CPane root = CreateRoot(HORIZONTAL, 0, 0);
    // Both items are fixed, so the row has one exact width, 150 + 5 + 60 = 215 pixels, which the
    // test uses as its measure.
    root->addItem(IDC_LAYOUT_BAR_EDIT, FIXED, 150, 20);
    root->addItem(IDC_LAYOUT_BAR_BUTTON, FIXED, 60, 20);
    initialized = true;
    return TRUE;
  }
  bool initialized = false;
};

TEST(ZetLayoutDialogBar, DockedAlongARowItStretchesFloatingItKeepsToTheTree) {
  auto* frame = new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 400)));
  TreeBar bar;
  ASSERT_TRUE(bar.Create(frame, IDD_HOST_LAYOUT_BAR, CBRS_TOP, AFX_IDW_CONTROLBAR_FIRST + 32));
  EXPECT_TRUE(bar.initialized) << "the tree is built from the template's initialisation";
  ASSERT_TRUE(bar.m_root.IsValid());
  CRect wr, cr;
  bar.GetWindowRect(&wr);
  bar.GetClientRect(&cr);
  const int treeW = 150 + 5 + 60 + wr.Width() - cr.Width();

  // The length -1 asks for a size by mode flags alone, with no dragged length.
  CSize docked = bar.CalcDynamicLayout(-1, LM_STRETCH | LM_HORZ | LM_HORZDOCK);
  EXPECT_EQ(docked.cx, 32767) << "a docked horizontal bar keeps the row's length";
  EXPECT_LE(docked.cy, 20 + wr.Height() - cr.Height());

  // Without LM_HORZ the stretch no longer applies to the width, which falls back to what the tree
  // needs plus the bar's frame.
  CSize upright = bar.CalcDynamicLayout(-1, LM_STRETCH | LM_VERTDOCK);
  EXPECT_EQ(upright.cx, treeW);

  // TRUE makes this a floating dock bar. It never gets a window; the mode flags repeat those of
  // the docked call, so a different width can come only from m_pDockBar.
  CDockBar floating(TRUE);
  bar.m_pDockBar = &floating;
  CSize floated = bar.CalcDynamicLayout(-1, LM_STRETCH | LM_HORZ | LM_HORZDOCK);
  // Cleared by hand because floating is destroyed before bar, whose destructor would otherwise run
  // with a dangling pointer.
  bar.m_pDockBar = nullptr;
  // Floating, the tree is laid out 4 pixels inside the bar on every side.
  EXPECT_EQ(floated.cx, treeW + 8);
  bar.DestroyWindow();
  frame->DestroyWindow();
}

TEST(ZetLayoutMgr, EraseBkgndPaintsAroundTheControls) {
  TreeDialog d;
  ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
  CRect client;
  d.GetClientRect(&client);
  const COLORREF marker = RGB(255, 0, 255);
  // If the two colours were equal, painted and untouched pixels could not be told apart.
  ASSERT_NE(globalData.m_clrDialogBk, marker);
  widgetry_test::Canvas canvas(client.Width(), client.Height(), marker);
  d.EraseBkgnd(canvas.dc());
  // Returns the control's whole rectangle in the dialog's client coordinates; the centre is taken
  // from it later.
  auto centre = [&](UINT id) {
    CRect r;
    d.GetDlgItem((int)id)->GetWindowRect(&r);
    d.ScreenToClient(&r);
    return r;
  };
  CRect check = centre(IDC_LAYOUT_CHECK), group = centre(IDC_LAYOUT_GROUP), edit = centre(IDC_LAYOUT_EDIT),
        ok = centre(IDOK), tab = centre(IDC_LAYOUT_TAB);
  CRect display = tab;
  // With FALSE the message turns the tab control's outer rectangle, in place, into the area for
  // its page.
  d.GetDlgItem(IDC_LAYOUT_TAB)->SendMessage(TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
  struct Spot {
    const char* what;
    CPoint at;
    bool painted;
  } spots[] = {
      {"between controls", CPoint(client.right - 3, client.bottom - 3), true},
      {"under a check box", check.CenterPoint(), true},
      {"inside a group box", group.CenterPoint(), true},
      {"under an edit", edit.CenterPoint(), false},
      {"under the default button", ok.CenterPoint(), true},
      {"on a tab control's frame", CPoint(tab.left + 1, tab.CenterPoint().y), false},
      {"on a tab control's page", display.CenterPoint(), true},
  };
  // Spots marked false must still show the marker, which proves the erase left them out.
  for (const Spot& s : spots)
    EXPECT_EQ(canvas.At(s.at.x, s.at.y), s.painted ? globalData.m_clrDialogBk : marker) << s.what;
  d.DestroyWindow();
}

TEST(ZetLayoutMgr, PanesInsideATabControlAndAGroupBox) {
  TreeDialog d;
  ASSERT_TRUE(d.Create(IDD_HOST_LAYOUT));
  auto* tab = static_cast<CTabCtrl*>(d.GetDlgItem(IDC_LAYOUT_TAB));
  tab->InsertItem(0, "日线");
  auto rectOf = [&](UINT id) {
    CRect r;
    d.GetDlgItem((int)id)->GetWindowRect(&r);
    d.ScreenToClient(&r);
    return r;
  };
  CRect frame(0, 0, 0, 0);
  // Growing an empty rectangle leaves just the tab control's own border and tab strip as its width
  // and height.
  tab->AdjustRect(TRUE, &frame);

  Mgr::CPane inTab = d.paneTab(tab, Mgr::VERTICAL, Mgr::GREEDY, 5, 4);
  inTab->addItem(IDC_LAYOUT_EDIT, Mgr::GREEDY, 0, 0, 30, 10);
  // The last argument of paneTab, 4, is kept free on both sides, hence the 8.
  EXPECT_EQ(inTab->getMinConstrainHorz(), 30 + 8 + frame.Width());
  EXPECT_EQ(inTab->getMinConstrainVert(), 10 + 8 + frame.Height());
  CRect cell(10, 10, 210, 160);
  inTab->resizeTo(cell);
  EXPECT_EQ(rectOf(IDC_LAYOUT_TAB), CRect(10, 10, 210, 160));
  CRect display(10, 10, 210, 160);
  tab->AdjustRect(FALSE, &display);
  display.DeflateRect(4, 4);
  EXPECT_EQ(rectOf(IDC_LAYOUT_EDIT), display);

  Mgr::CPane inGroup = d.paneCtrl(IDC_LAYOUT_GROUP, Mgr::VERTICAL, Mgr::GREEDY, 5, 3, 12);
  inGroup->addItem(IDC_LAYOUT_LIST, Mgr::GREEDY, 0, 0, 20, 20);
  EXPECT_EQ(inGroup->getMinConstrainVert(), 20 + 6 + 12) << "the header is reserved";
  cell = CRect(220, 10, 320, 110);
  inGroup->resizeTo(cell);
  EXPECT_EQ(rectOf(IDC_LAYOUT_GROUP), CRect(220, 10, 320, 110));
  // From the cell (220, 10, 320, 110): left 220 + 3, top 10 + 3 + 12 for the header, right 320 -
  // 3, bottom 110 - 3.
  EXPECT_EQ(rectOf(IDC_LAYOUT_LIST), CRect(223, 25, 317, 107));
  d.DestroyWindow();
}

class TreeView : public CZetLayoutFormView {
 public:
  TreeView() : CZetLayoutFormView(IDD_HOST_LAYOUT_BAR, "视图") {}
  void Layout(CRect& rc) override {
    ++layouts;
    laidOut = rc;
  }
  // CView deletes itself here, which must not happen to a view that lives on the stack.
  void PostNcDestroy() override {}
  int layouts = 0;
  CRect laidOut;
};

TEST(ZetLayoutFormView, SizingScrollsToTheClientAndLaysOut) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
  TreeView view;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, AFX_IDW_PANE_FIRST));
  view.CreateRoot(CZetLayoutMgr::VERTICAL)->addItemGrowing();
  view.layouts = 0;
  // SetWindowPos delivers WM_SIZE before it returns, so the checks need no message loop.
  view.SetWindowPos(nullptr, 0, 0, 320, 180, SWP_NOMOVE | SWP_NOZORDER);
  CRect client;
  view.GetClientRect(&client);
  EXPECT_EQ(view.GetTotalSize(), client.Size());
  EXPECT_EQ(view.layouts, 1);
  EXPECT_EQ(view.laidOut, CRect(5, 5, client.right - 5, client.bottom - 5)) << "margins 5 and 5";
  EXPECT_STREQ(view.m_strProfile, "视图");
  view.DestroyWindow();
  frame->DestroyWindow();
}

}  // namespace
