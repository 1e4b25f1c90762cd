// The virtual desktop's metrics: GetSystemMetrics and SystemParametersInfo.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "kr/clock.h"
#include "kr/display.h"
#include "kr/ui_desktop.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_tree.h"

using namespace kr::ui;
using namespace kr::ui::wnd;

namespace {
// Answers the size and setting queries for the desktop that windows live on. Screen and work area
// come from the real display when it reports them, and otherwise from a fixed kScreenW by kScreenH
// screen less a strip along the edge stored here. GetSystemMetrics and SPI_GETWORKAREA both go
// through WorkArea, so they follow the same rule. The remaining answers are constants. The edge is
// atomic because SetTaskbarEdge and the readers take no lock.
std::atomic<kr::ui::desktop::TaskbarEdge> g_taskbarEdge{kr::ui::desktop::TaskbarEdge::Bottom};

// A real screen is the size it is, and its window manager says what its panels leave.
bool RealScreen(RECT* screen, RECT* work) { return kr::display::Current().ScreenArea(screen, work); }

// Subtracting the left edge keeps the result a size even when the screen does not start at 0: left
// 1000 and right 3000 give 2000.
int ScreenWidth() {
  RECT screen;
  return RealScreen(&screen, nullptr) ? screen.right - screen.left : kScreenW;
}
int ScreenHeight() {
  RECT screen;
  return RealScreen(&screen, nullptr) ? screen.bottom - screen.top : kScreenH;
}

// The screen less the taskbar's strip along its edge.
RECT WorkArea() {
  // When the display reports a work area, the stored taskbar edge has no effect.
  if (RECT work; RealScreen(nullptr, &work)) return work;
  using kr::ui::desktop::TaskbarEdge;
  // A taskbar on the left or right has the same thickness as one on the top or bottom, so
  // kTaskbarH comes off the width there.
  switch (g_taskbarEdge.load()) {
    case TaskbarEdge::Top: return RECT{0, kTaskbarH, kScreenW, kScreenH};
    case TaskbarEdge::Left: return RECT{kTaskbarH, 0, kScreenW, kScreenH};
    case TaskbarEdge::Right: return RECT{0, 0, kScreenW - kTaskbarH, kScreenH};
    case TaskbarEdge::Bottom: break;
  }
  return RECT{0, 0, kScreenW, kScreenH - kTaskbarH};
}
// Nothing is cached: both helpers ask WorkArea again, so a new edge shows in the next call.
int WorkWidth() { RECT r = WorkArea(); return r.right - r.left; }
int WorkHeight() { RECT r = WorkArea(); return r.bottom - r.top; }
}  // namespace

namespace kr::ui::desktop {
// Only the stored value changes; no window is moved or told here.
void SetTaskbarEdge(TaskbarEdge edge) { g_taskbarEdge = edge; }
TaskbarEdge GetTaskbarEdge() { return g_taskbarEdge; }
}  // namespace kr::ui::desktop

extern "C" {

int GetSystemMetrics(int idx) {
  switch (idx) {
    // The virtual screen equals the screen because SM_CMONITORS below reports a single monitor.
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return ScreenWidth();
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return ScreenHeight();
    case SM_CXFULLSCREEN: return WorkWidth();
    // This is the client height of a window filling the work area, so the caption comes off: a
    // work height of 700 with a caption of 19 would give 681.
    case SM_CYFULLSCREEN: return WorkHeight() - kCaptionH;
    // A maximised window is larger than the work area by one frame on each side, so that its
    // borders fall outside it.
    case SM_CXMAXIMIZED: return WorkWidth() + 2 * kFrame;
    case SM_CYMAXIMIZED: return WorkHeight() + 2 * kFrame;
    case SM_CXMAXTRACK: return ScreenWidth() + 12;
    case SM_CYMAXTRACK: return ScreenHeight() + 12;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CXHSCROLL: case SM_CYVSCROLL: case SM_CXHTHUMB: case SM_CYVTHUMB:
      return kScrollW;
    case SM_CYCAPTION: return kCaptionH;
    case SM_CYSMCAPTION: return kSmCaptionH;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return kDlgFrame;
    case SM_CXFRAME: case SM_CYFRAME: return kFrame;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return kMenuH;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_DBCSENABLED: case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT: case SM_NETWORK: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    // An index not listed gives 0 and sets no error, so it looks the same as a metric whose value
    // is 0.
    default: return 0;
  }
}

// Answers the listed SPI_GET actions and refuses the rest. Neither uiParam nor the last argument
// affects a result.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pv, UINT) {
  (void)uiParam;
  switch (action) {
    case SPI_GETWORKAREA:
      // A rectangle or structure query without a buffer fails, whereas the single-value queries
      // below skip the write and still return TRUE.
      if (!pv) return FALSE;
      *(RECT*)pv = WorkArea();
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = (NONCLIENTMETRICSA*)pv;
      if (!m) return FALSE;
      // The size is read before the memset, which clears cbSize along with the rest, and is then
      // put back. Zero counts as the full structure, and a larger size clears no more than the
      // structure holds.
      UINT size = m->cbSize ? m->cbSize : (UINT)sizeof(NONCLIENTMETRICSA);
      memset(m, 0, std::min<size_t>(size, sizeof *m));
      m->cbSize = size;
      m->iBorderWidth = 1;
      m->iScrollWidth = m->iScrollHeight = kScrollW;
      m->iCaptionWidth = 18;
      // One less than SM_CYCAPTION reports; the small caption and menu heights differ from their
      // metrics in the same way.
      m->iCaptionHeight = kCaptionH - 1;
      m->iSmCaptionWidth = 12;
      m->iSmCaptionHeight = kSmCaptionH - 1;
      m->iMenuWidth = 18;
      m->iMenuHeight = kMenuH - 1;
      LOGFONTA lf{};
      // A negative height asks for characters 12 pixels high, not for a 12 pixel cell including
      // the leading.
      lf.lfHeight = -12;
      lf.lfWeight = 400;
      lf.lfCharSet = 134;  // GB2312_CHARSET
      strcpy(lf.lfFaceName, "宋体");
      m->lfCaptionFont = lf;
      // Made bold in the copy, so that lf stays at 400 for the fonts assigned after it.
      m->lfCaptionFont.lfWeight = 700;
      m->lfSmCaptionFont = lf;
      m->lfMenuFont = lf;
      m->lfStatusFont = lf;
      m->lfMessageFont = lf;
      return TRUE;
    }
    case SPI_GETKEYBOARDCUES:
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETICONTITLEWRAP:
      // Of these four, only the keyboard cues are reported as off.
      if (pv) *(BOOL*)pv = action == SPI_GETKEYBOARDCUES ? FALSE : TRUE;
      return TRUE;
    case SPI_GETFLATMENU:
    case SPI_GETMENUDROPALIGNMENT:
      if (pv) *(BOOL*)pv = FALSE;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (pv) *(UINT*)pv = 3;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      if (pv) *(UINT*)pv = 4;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMENUSHOWDELAY:
      if (pv) *(UINT*)pv = 400;
      return TRUE;
    case SPI_GETBORDER:
      if (pv) *(int*)pv = 1;
      return TRUE;
    // This font repeats the values of the non-client fonts above, so a change there must be made
    // here too if icon titles are to match.
    case SPI_GETICONTITLELOGFONT: {
      if (!pv) return FALSE;
      LOGFONTA lf{};
      lf.lfHeight = -12;
      lf.lfWeight = 400;
      lf.lfCharSet = 134;
      strcpy(lf.lfFaceName, "宋体");
      *(LOGFONTA*)pv = lf;
      return TRUE;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

BOOL FlashWindow(HWND hWnd, BOOL) { return IsWindow(hWnd) ? TRUE : FALSE; }
BOOL FlashWindowEx(PFLASHWINFO p) { return p && IsWindow(p->hwnd); }

}  // extern "C"
