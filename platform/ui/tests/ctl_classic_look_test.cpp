// The classic look of the tree, track bar, tool bar, status bar and tool tips: facts about
// the pixels they leave on the window's surface; each case also writes a picture.
#include <cstring>
#include <string>
#include <vector>

#include "ctl_look_support.h"
#include "ctl_test_support.h"
#include "win/commctrl_datetime.h"

using ctltest::CtlTest;
using looktest::Capture;
using looktest::Count;
using looktest::Pixel;

namespace {

class Look : public CtlTest {
 protected:
  HTREEITEM AddItem(HWND tree, HTREEITEM parent, const char* text) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = (LPSTR)text;
    return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  }
  // The width of text in a window's font.
  static int FontWidth(HWND h, const char* text) {
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(h, WM_GETFONT, 0, 0) ? (HGDIOBJ)SendMessageA(h, WM_GETFONT, 0, 0)
                                                                            : GetStockObject(DEFAULT_GUI_FONT));
    SIZE sz{};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &sz);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return sz.cx;
  }
  // A column one pixel wide over rows [r0, r1) of a row height.
  static RECT Column(int x, int rh, int r0, int r1) { return RECT{x, r0 * rh, x + 1, r1 * rh}; }
};

}  // namespace

// Rows: A, its children A1 and A2, then B. The lines hang from the middle of the indent
// column left of each item; root items have one only with TVS_LINESATROOT.
TEST_F(Look, TreeLinesFollowTheirStyles) {
  struct Case {
    const char* name;
    DWORD style;
    bool lines, atRoot;
  } cases[] = {
      {"tree_lines_at_root", TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS, true, true},
      {"tree_lines", TVS_HASLINES | TVS_HASBUTTONS, true, false},
      {"tree_no_lines", TVS_HASBUTTONS | TVS_LINESATROOT, false, true},
  };
  const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND tree = Make("SysTreeView32", "", c.style, 1, 10, 10, 160, 120);
    HTREEITEM a = AddItem(tree, TVI_ROOT, "A");
    AddItem(tree, a, "A1");
    AddItem(tree, a, "A2");
    AddItem(tree, TVI_ROOT, "B");
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
    Pump();
    Capture(tree, c.name);
    const int indent = (int)SendMessageA(tree, TVM_GETINDENT, 0, 0);
    const int rh = (int)SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0);
    ASSERT_GT(rh, 8);
    const int rootCol = indent / 2, childCol = (c.atRoot ? indent : 0) + indent / 2;
    const int lineOrNone = c.lines ? 1 : 0;
    // A1 and A2 are joined to A and to each other: dots all down A1's row and A2's upper half.
    EXPECT_GE(Count(tree, Column(childCol, rh, 1, 2), line), lineOrNone * (rh / 2 - 1));
    EXPECT_GE(Count(tree, RECT{childCol, 2 * rh, childCol + 1, 2 * rh + rh / 2}, line), lineOrNone * (rh / 4));
    // ... and each has its elbow out to its label.
    EXPECT_GE(Count(tree, RECT{childCol, rh + rh / 2, childCol + indent / 2, rh + rh / 2 + 1}, line),
              lineOrNone * (indent / 4));
    // Nothing goes on below the last child.
    EXPECT_EQ(Count(tree, RECT{childCol, 2 * rh + rh / 2 + 1, childCol + 1, 3 * rh}, line), 0);
    if (c.atRoot) {
      // A's line goes on past its children to B, and stops at B.
      EXPECT_GE(Count(tree, Column(rootCol, rh, 1, 3), line), lineOrNone * (rh - 2));
      EXPECT_EQ(Count(tree, Column(rootCol, rh, 4, 5), line), 0);
    }
    if (!c.lines) { EXPECT_EQ(Count(tree, RECT{0, 0, 2 * indent + 4, 4 * rh}, line), 8 * 4) << "only A's box frame"; }
    DestroyWindow(tree);
  }
}

// Tick marks sit under the thumb's centre for each value they mark: the ends, every
// frequency steps with TBS_AUTOTICKS, and those set one by one.
TEST_F(Look, TrackBarTicksAtTheirValues) {
  struct Case {
    const char* name;
    DWORD style;
    int freq;
    std::vector<int> set;
    std::vector<int> marked;  // the values whose ticks must be drawn
    bool before, after;       // above/left, below/right of the thumb
  } cases[] = {
      {"track_autoticks", TBS_AUTOTICKS, 25, {}, {0, 25, 50, 75, 100}, false, true},
      {"track_set_tics_top", TBS_TOP, 10, {30, 60}, {0, 30, 60, 100}, true, false},
      {"track_both_vertical", TBS_VERT | TBS_BOTH | TBS_AUTOTICKS, 50, {}, {0, 50, 100}, true, true},
      {"track_noticks", TBS_NOTICKS | TBS_AUTOTICKS, 10, {}, {}, false, false},
  };
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool vert = c.style & TBS_VERT;
    HWND track = vert ? Make(TRACKBAR_CLASSA, "", c.style, 1, 10, 10, 40, 212)
                      : Make(TRACKBAR_CLASSA, "", c.style, 1, 10, 10, 212, 32);
    SendMessageA(track, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    SendMessageA(track, TBM_SETTICFREQ, c.freq, 0);
    for (int t : c.set) SendMessageA(track, TBM_SETTIC, 0, t);
    SendMessageA(track, TBM_SETPOS, TRUE, 40);
    Pump();
    Capture(track, c.name);
    RECT thumb{}, chan{};
    SendMessageA(track, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    SendMessageA(track, TBM_GETCHANNELRECT, 0, (LPARAM)&chan);
    // The thumb is centred on its position: 40 of 0..100 along 200 pixels from 6.
    EXPECT_EQ(vert ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2, 6 + 80);
    EXPECT_GT(vert ? chan.left : chan.top, vert ? thumb.left : thumb.top);
    EXPECT_LT(vert ? chan.right : chan.bottom, vert ? thumb.right : thumb.bottom);
    EXPECT_EQ(SendMessageA(track, TBM_GETNUMTICS, 0, 0), (LRESULT)c.marked.size());
    // Looks a few pixels off the thumb, on each side, for ink at every along position.
    auto inkAt = [&](int along, bool before) {
      int across = before ? (vert ? thumb.left : thumb.top) - 3 : (vert ? thumb.right : thumb.bottom) + 3;
      RECT rc;
      GetClientRect(track, &rc);
      if (across < 0 || across >= (vert ? rc.right : rc.bottom)) return false;
      return Pixel(track, vert ? across : along, vert ? along : across) == ink;
    };
    for (int side = 0; side < 2; ++side) {
      bool before = side == 0, drawn = before ? c.before : c.after;
      std::vector<int> inked;
      for (int along = 0; along < 212; ++along)
        if (inkAt(along, before)) inked.push_back(along);
      std::vector<int> want;
      if (drawn)
        for (int v : c.marked) want.push_back(6 + v * 2);
      EXPECT_EQ(inked, want) << (before ? "before the thumb" : "after the thumb");
    }
    DestroyWindow(track);
  }
}

namespace {

// The colours a button may show when nothing of an image's own colour is on it.
bool Grey(COLORREF c) {
  for (int s : {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT})
    if (c == GetSysColor(s)) return true;
  return false;
}

struct ButtonLook {
  int ink = 0;      // label text in the button text colour
  int shadow = 0;   // the shadow colour inside the edge
  int colour = 0;   // pixels of none of the greys
};

ButtonLook LookAt(HWND bar, int index, RECT part) {
  RECT r{};
  SendMessageA(bar, TB_GETITEMRECT, index, (LPARAM)&r);
  ButtonLook look;
  for (int y = r.top + part.top; y < r.top + part.bottom; ++y)
    for (int x = r.left + part.left; x < r.left + part.right; ++x) {
      COLORREF c = Pixel(bar, x, y);
      look.ink += c == GetSysColor(COLOR_BTNTEXT);
      look.shadow += c == GetSysColor(COLOR_BTNSHADOW);
      look.colour += !Grey(c);
    }
  return look;
}

}  // namespace

// Labels below the images or beside them; a disabled button embossed in greys, never
// hatched and never in its own colours; checked and hot buttons stand out.
TEST_F(Look, ToolBarLabelsAndStates) {
  for (DWORD list : {0u, (DWORD)TBSTYLE_LIST}) {
    SCOPED_TRACE(list ? "list" : "below");
    HWND bar = Make(TOOLBARCLASSNAMEA, "", TBSTYLE_FLAT | CCS_NORESIZE | CCS_NODIVIDER | list, 1, 0, 0, 480, 60);
    SendMessageA(bar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, (LPARAM)HINST_COMMCTRL);
    int first = (int)SendMessageA(bar, TB_ADDSTRINGA, 0, (LPARAM)"New\0Open\0Save\0Cut\0");
    TBBUTTON b[] = {
        {STD_FILENEW, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first},
        {STD_FILEOPEN, 102, 0, BTNS_BUTTON, {}, 0, first + 1},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
        {STD_FILESAVE, 103, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, first + 2},
        {STD_CUT, 104, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first + 3},
    };
    SendMessageA(bar, TB_ADDBUTTONSA, 5, (LPARAM)b);
    SendMessageA(bar, TB_SETHOTITEM, 4, 0);
    Pump();
    Capture(bar, list ? "toolbar_list" : "toolbar_labels_below");
    RECT r{};
    SendMessageA(bar, TB_GETITEMRECT, 0, (LPARAM)&r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Where the label goes: right of a 16-pixel image, or under it.
    RECT label = list ? RECT{6 + 16 + 2, 2, w - 2, h - 2} : RECT{2, 3 + 16 + 1, w - 2, h - 2};
    RECT image = list ? RECT{2, 2, 6 + 16 + 2, h - 2} : RECT{2, 2, w - 2, 3 + 16};
    EXPECT_GT(LookAt(bar, 0, label).ink, 8) << "the label is drawn";
    EXPECT_GT(LookAt(bar, 0, image).colour, 8) << "the image in its colours";
    RECT whole{0, 0, w, h};
    ButtonLook off = LookAt(bar, 1, whole);
    EXPECT_EQ(off.colour, 0) << "a disabled button is all greys";
    EXPECT_EQ(off.ink, 0) << "its label too";
    EXPECT_GT(LookAt(bar, 1, image).shadow, 10) << "its image embossed in the shadow colour";
    EXPECT_GT(LookAt(bar, 1, label).shadow, 4) << "and its label";
    // A checked button: sunken, on a face of lit and plain pixels side by side.
    RECT saved{};
    SendMessageA(bar, TB_GETITEMRECT, 3, (LPARAM)&saved);
    EXPECT_EQ(Pixel(bar, saved.left, saved.top + 5), GetSysColor(COLOR_BTNSHADOW));
    int y = saved.bottom - 4, x = saved.left + 3;
    COLORREF a = Pixel(bar, x, y), c = Pixel(bar, x + 1, y);
    EXPECT_TRUE((a == GetSysColor(COLOR_BTNHIGHLIGHT)) != (c == GetSysColor(COLOR_BTNHIGHLIGHT)));
    // The hot button of a flat bar is raised; the others have no edge.
    RECT hot{};
    SendMessageA(bar, TB_GETITEMRECT, 4, (LPARAM)&hot);
    EXPECT_EQ(Pixel(bar, hot.left, hot.top + 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(bar, hot.right - 1, hot.top + 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(bar, r.left, r.top + 5), GetSysColor(COLOR_BTNFACE));
    DestroyWindow(bar);
  }
}

namespace {
std::vector<WPARAM> g_ncPresses;
LRESULT CALLBACK GripParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCLBUTTONDOWN) {
    g_ncPresses.push_back(w);
    return 0;  // the size loop itself is the frame's business
  }
  return ctltest::ParentProc(h, m, w, l);
}
}  // namespace

// The grip is drawn in the corner, keeps the last part off it, answers the hit test as the
// corner of the parent's sizing frame, and hands a press on it to the parent.
TEST_F(Look, StatusBarSizeGrip) {
  for (bool grip : {true, false}) {
    SCOPED_TRACE(grip ? "grip" : "no grip");
    HWND sb = Make(STATUSCLASSNAMEA, "ready", grip ? SBARS_SIZEGRIP : 0, 1);
    int rights[] = {120, -1};
    SendMessageA(sb, SB_SETPARTS, 2, (LPARAM)rights);
    SendMessageA(sb, SB_SETTEXTA, 1, (LPARAM)"second");
    Pump();
    Capture(sb, grip ? "statusbar_grip" : "statusbar_plain");
    RECT rc, last;
    GetClientRect(sb, &rc);
    SendMessageA(sb, SB_GETRECT, 1, (LPARAM)&last);
    const int n = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(last.right, grip ? rc.right - n : rc.right);
    // The ridges: lit and shaded pixels on the diagonals of the corner square.
    RECT corner{rc.right - n, rc.bottom - n, rc.right, rc.bottom};
    EXPECT_EQ(Count(sb, corner, GetSysColor(COLOR_BTNSHADOW)) > 10, grip);
    EXPECT_EQ(Pixel(sb, rc.right - 2, rc.bottom - 3) == GetSysColor(COLOR_BTNHIGHLIGHT), grip);

    POINT inCorner{rc.right - 3, rc.bottom - 3}, inPart{40, rc.bottom / 2};
    ClientToScreen(sb, &inCorner);
    ClientToScreen(sb, &inPart);
    EXPECT_EQ(SendMessageA(sb, WM_NCHITTEST, 0, MAKELPARAM(inCorner.x, inCorner.y)), grip ? HTBOTTOMRIGHT : HTCLIENT);
    EXPECT_EQ(SendMessageA(sb, WM_NCHITTEST, 0, MAKELPARAM(inPart.x, inPart.y)), HTCLIENT);
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)GripParent);
    g_ncPresses.clear();
    kr::ui::testinput::Click(inCorner);
    Pump();
    EXPECT_EQ(g_ncPresses, grip ? std::vector<WPARAM>{HTBOTTOMRIGHT} : std::vector<WPARAM>{});
    SetWindowLongPtrA(parent_, GWLP_WNDPROC, (LONG_PTR)ctltest::ParentProc);
    // A maximised parent has no frame to size.
    if (grip) {
      ShowWindow(parent_, SW_MAXIMIZE);
      Pump();
      GetClientRect(sb, &rc);
      inCorner = POINT{rc.right - 3, rc.bottom - 3};
      ClientToScreen(sb, &inCorner);
      EXPECT_EQ(SendMessageA(sb, WM_NCHITTEST, 0, MAKELPARAM(inCorner.x, inCorner.y)), HTCLIENT);
      ShowWindow(parent_, SW_RESTORE);
      Pump();
    }
    DestroyWindow(sb);
  }
}

// A tip is a frameless top-level popup owned by the window that made it, shown below the
// pointer on the info colours inside a 1-pixel frame, and kept on the screen.
TEST_F(Look, ToolTipIsAPopupBelowThePointer) {
  HWND tool = Make("Static", "", SS_NOTIFY, 2, 10, 10, 200, 60);
  // Made without WS_POPUP, as callers often do: it is one all the same.
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", TTS_ALWAYSTIP, 0, 0, 0, 0, parent_, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  const DWORD style = (DWORD)GetWindowLongA(tip, GWL_STYLE), ex = (DWORD)GetWindowLongA(tip, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME));
  EXPECT_EQ(ex & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), (DWORD)(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  EXPECT_EQ(GetWindow(tip, GW_OWNER), parent_);
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = tool;
  ti.uId = 1;
  ti.rect = RECT{0, 0, 200, 60};
  ti.lpszText = (LPSTR)"\xd7\xee\xd0\xc2\xbc\xdb \xd7\xee\xd0\xc2";  // 最新价 最新
  SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti);

  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    POINT pointer;
    bool roomBelow;
  } cases[] = {{{0, 0}, true}, {{sw - 4, sh - 4}, false}};
  for (const Case& c : cases) {
    POINT p = c.pointer;
    if (c.roomBelow) {
      p = POINT{30, 20};
      ClientToScreen(tool, &p);
    }
    SCOPED_TRACE(c.roomBelow ? "room below" : "in the corner");
    SetCursorPos(p.x, p.y);
    MSG away{tool, WM_MOUSEMOVE, 0, MAKELPARAM(500, 500), 0, {0, 0}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&away);
    MSG over{tool, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20), 0, {0, 0}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&over);
    clock_.Advance(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    Pump();
    ASSERT_TRUE(IsWindowVisible(tip));
    RECT wr, cr;
    GetWindowRect(tip, &wr);
    GetClientRect(tip, &cr);
    EXPECT_EQ(wr.right - wr.left, cr.right) << "no frame of the window's own";
    EXPECT_GT(cr.right, FontWidth(tip, "\xd7\xee\xd0\xc2\xbc\xdb"));
    if (c.roomBelow) {
      Capture(tip, "tooltip");
      EXPECT_EQ(wr.left, p.x);
      EXPECT_GE(wr.top, p.y + 16);
      EXPECT_EQ(Pixel(tip, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(Pixel(tip, cr.right - 1, cr.bottom / 2), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(Pixel(tip, 1, 1), GetSysColor(COLOR_INFOBK));
      EXPECT_GT(Count(tip, cr, GetSysColor(COLOR_INFOTEXT)), 2 * 4 + 20) << "the text";
    } else {
      EXPECT_LE(wr.right, sw);
      EXPECT_LE(wr.bottom, p.y) << "above the pointer";
    }
  }
  DestroyWindow(tip);
}

// The ScrollBar control has the window scroll bars' parts: an arrow glyph in each end box,
// a dithered track and a raised thumb; disabled, the glyphs are etched and the thumb gone.
TEST_F(Look, ScrollBarControlDrawsTheWindowBarsParts) {
  HWND sb = Make("ScrollBar", "", SBS_HORZ, 1, 10, 10, 200, 17);
  SendMessageA(sb, SBM_SETRANGE, 0, 10);
  Pump();
  Capture(sb, "scrollbar_control");
  const int cy = 8;
  EXPECT_EQ(Pixel(sb, 8, cy), GetSysColor(COLOR_BTNTEXT)) << "the left arrow's glyph";
  EXPECT_EQ(Pixel(sb, 200 - 9, cy), GetSysColor(COLOR_BTNTEXT)) << "the right arrow's glyph";
  EXPECT_NE(Pixel(sb, 120, cy), Pixel(sb, 121, cy)) << "the track is dithered";
  EXPECT_EQ(Pixel(sb, 17 + 8, cy), GetSysColor(COLOR_BTNFACE)) << "the thumb's face, at the left end";
  EnableWindow(sb, FALSE);
  Pump();
  Capture(sb, "scrollbar_control_disabled");
  EXPECT_EQ(Pixel(sb, 8, cy), GetSysColor(COLOR_3DSHADOW));
  EXPECT_NE(Pixel(sb, 17 + 8, cy), Pixel(sb, 17 + 9, cy)) << "no thumb: dithered track throughout";
}

// Disabled, a control's text turns grey: fewer pixels of its ink than when enabled.
TEST_F(Look, DisabledControlsDrawTheirTextGreyed) {
  struct Case {
    const char* name;
    const char* cls;
    DWORD style;
    int ink;
  } cases[] = {
      {"tab_disabled", "SysTabControl32", 0, COLOR_BTNTEXT},
      {"listview_disabled", "SysListView32", LVS_LIST, COLOR_WINDOWTEXT},
      {"monthcal_disabled", MONTHCAL_CLASSA, 0, COLOR_WINDOWTEXT},
      {"treeview_disabled", WC_TREEVIEWA, TVS_HASLINES, COLOR_WINDOWTEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = Make(c.cls, "", c.style, 1, 10, 10, 230, 180);
    for (const char* t : {"Day", "Week", "Month"}) {
      if (!strcmp(c.cls, "SysTabControl32")) {
        TCITEMA it{};
        it.mask = TCIF_TEXT;
        it.pszText = (LPSTR)t;
        SendMessageA(w, TCM_INSERTITEMA, SendMessageA(w, TCM_GETITEMCOUNT, 0, 0), (LPARAM)&it);
      } else if (!strcmp(c.cls, "SysListView32")) {
        LVITEMA it{};
        it.mask = LVIF_TEXT;
        it.iItem = (int)SendMessageA(w, LVM_GETITEMCOUNT, 0, 0);
        it.pszText = (LPSTR)t;
        SendMessageA(w, LVM_INSERTITEMA, 0, (LPARAM)&it);
      } else if (!strcmp(c.cls, WC_TREEVIEWA)) {
        TVINSERTSTRUCTA ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = (LPSTR)t;
        SendMessageA(w, TVM_INSERTITEMA, 0, (LPARAM)&ins);
      }
    }
    Pump();
    RECT rc;
    GetClientRect(w, &rc);
    int enabled = Count(w, rc, GetSysColor(c.ink));
    EnableWindow(w, FALSE);
    Pump();
    Capture(w, c.name);
    int disabled = Count(w, rc, GetSysColor(c.ink));
    EXPECT_GT(enabled - disabled, 20) << enabled << " then " << disabled;
    DestroyWindow(w);
  }
}

// A disabled track bar: a checkered thumb face and shadow-coloured ticks.
TEST_F(Look, DisabledTrackBarIsGreyed) {
  HWND track = Make(TRACKBAR_CLASSA, "", TBS_AUTOTICKS, 1, 10, 10, 212, 32);
  SendMessageA(track, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
  SendMessageA(track, TBM_SETTICFREQ, 10, 0);
  Pump();
  RECT thumb{}, rc;
  SendMessageA(track, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
  GetClientRect(track, &rc);
  const int cx = (thumb.left + thumb.right) / 2, cy = (thumb.top + thumb.bottom) / 2;
  EXPECT_EQ(Pixel(track, cx, cy), Pixel(track, cx + 1, cy));
  RECT below{0, thumb.bottom, rc.right, rc.bottom};
  int ticks = Count(track, below, GetSysColor(COLOR_BTNTEXT));
  EXPECT_GT(ticks, 10);
  EnableWindow(track, FALSE);
  Pump();
  Capture(track, "track_disabled");
  EXPECT_NE(Pixel(track, cx, cy), Pixel(track, cx + 1, cy));
  EXPECT_EQ(Count(track, below, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GE(Count(track, below, GetSysColor(COLOR_BTNSHADOW)), ticks);
}

// Without PBS_SMOOTH the bar fills in blocks with the background between them.
TEST_F(Look, ProgressBarFillsInBlocksUnlessSmooth) {
  for (DWORD style : {DWORD(0), DWORD(PBS_SMOOTH)}) {
    SCOPED_TRACE(style);
    HWND pb = Make("msctls_progress32", "", style, 1, 10, 10, 200, 18);
    SendMessageA(pb, PBM_SETPOS, 50, 0);
    Pump();
    Capture(pb, style ? "progress_smooth" : "progress_blocks");
    const COLORREF bar = GetSysColor(COLOR_HIGHLIGHT);
    int starts = 0, filled = 0;
    for (int x = 1; x < 100; ++x) {
      bool on = Pixel(pb, x, 9) == bar;
      filled += on;
      starts += on && Pixel(pb, x - 1, 9) != bar;
    }
    EXPECT_EQ(Pixel(pb, 150, 9) == bar, false);
    if (style) {
      EXPECT_EQ(starts, 1);
      EXPECT_GE(filled, 97);
    } else {
      EXPECT_GT(starts, 5);
      EXPECT_LT(filled, 90);
    }
    DestroyWindow(pb);
  }
}

// The date picker sits in a sunken field of its own.
TEST_F(Look, DatePickerHasItsClientEdge) {
  HWND dtp = Make(DATETIMEPICK_CLASS, "", 0, 1, 10, 10, 160, 24);
  Pump();
  Capture(dtp, "datepicker_edge");
  EXPECT_TRUE(GetWindowLongA(dtp, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  RECT rc;
  GetClientRect(dtp, &rc);
  EXPECT_EQ(rc.right, 160 - 2 * GetSystemMetrics(SM_CXEDGE));
  POINT p{0, 0};
  ClientToScreen(dtp, &p);
  RECT wr;
  GetWindowRect(dtp, &wr);
  EXPECT_EQ(p.x - wr.left, GetSystemMetrics(SM_CXEDGE));
}
