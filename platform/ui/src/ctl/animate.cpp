// "SysAnimate32": shows one frame of an opened clip and, while playing, steps to the next
// frame on a timer at the clip's rate. The parent hears ACN_START and ACN_STOP.
#include <fstream>
#include <sstream>
#include <string>

#include "avi_clip.h"
#include "ctl_internal.h"
#include "kr/ui_internal.h"
#include "win/commctrl_animate.h"

namespace kr::ui::ctl {
namespace {

// Implements the animation control as a window procedure over one AnimateState per window. Open
// loads and parses a clip, Play picks a range of frames and starts a timer, and each tick calls
// Step, which advances the frame and invalidates the window for PaintFrame to draw. StopPlaying is
// the common way out of playback, whether by message, by the last pass, or by closing or
// destroying the control.
constexpr UINT_PTR kFrameTimer = 1;

struct AnimateState {
  bool open = false;
  AviClip clip;
  int frame = 0;
  // Inclusive bounds of the range being played.
  int from = 0, to = 0;
  int repeats = 0;  // passes left; -1 forever
  bool playing = false;
  HFONT font = nullptr;
};

bool LoadClipBytes(HINSTANCE inst, LPCSTR name, std::string& out) {
  if (HRSRC r = FindResourceA(inst, name, "AVI")) {
    HGLOBAL g = LoadResource(inst, r);
    const void* p = g ? LockResource(g) : nullptr;
    if (!p) return false;
    out.assign((const char*)p, SizeofResource(inst, r));
    return true;
  }
  // An integer resource ID is not a pointer to text, so it must not reach the file open below.
  if (IS_INTRESOURCE(name)) return false;
  std::ifstream f(name, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

void StopPlaying(HWND h, AnimateState* st, bool tell) {
  if (!st->playing) return;
  KillTimer(h, kFrameTimer);
  // Cleared before the parent is told, so a handler that queries or restarts the control finds it
  // stopped.
  st->playing = false;
  if (tell) NotifyCommand(h, ACN_STOP);
}

void Close(HWND h, AnimateState* st) {
  StopPlaying(h, st, false);
  st->open = false;
  st->clip = AviClip{};
  st->frame = 0;
  InvalidateRect(h, nullptr, TRUE);
}

BOOL Play(HWND h, AnimateState* st, int repeats, WORD from, WORD to) {
  if (!st->open) return FALSE;
  const int last = (int)st->clip.frames.size() - 1;
  const int end = to == 0xFFFF ? last : (int)to;
  // Checked before anything is stopped, so a bad range leaves the current playback running. Ten
  // frames make 9 the last valid index; a clip without frames gives -1 and is refused.
  if ((int)from > last || end > last || (int)from > end) return FALSE;
  StopPlaying(h, st, true);
  st->frame = from;
  InvalidateRect(h, nullptr, FALSE);
  if (from == end || repeats == 0) return TRUE;  // a seek: the frame is shown, nothing plays
  st->from = from;
  st->to = end;
  st->repeats = repeats < 0 ? -1 : repeats;
  st->playing = true;
  SetTimer(h, kFrameTimer, st->clip.msPerFrame, nullptr);
  NotifyCommand(h, ACN_START);
  return TRUE;
}

void Step(HWND h, AnimateState* st) {
  if (!st->playing) return;
  if (st->frame < st->to) {
    ++st->frame;
  } else {
    // Reached one tick after the last frame was set, so that frame gets its full time. Range 2 to
    // 4 with two passes shows 2, 3, 4, 2, 3, 4 and stops on the sixth tick. A count of -1 fails
    // the first test and loops forever.
    if (st->repeats > 0 && --st->repeats == 0) {
      StopPlaying(h, st, true);  // the last frame stays shown
      return;
    }
    st->frame = st->from;
  }
  InvalidateRect(h, nullptr, FALSE);
}

BOOL Open(HWND h, AnimateState* st, HINSTANCE inst, LPCSTR name) {
  // The old clip goes first, so a failed open leaves the control empty; a null name just closes.
  Close(h, st);
  if (!name) return TRUE;
  std::string bytes;
  AviClip clip;
  if (!LoadClipBytes(inst, name, bytes) || !ParseAviClip(bytes, clip)) return FALSE;
  st->clip = std::move(clip);
  st->open = true;
  const DWORD style = Style(h);
  // Without ACS_CENTER the control takes the size of the clip; with it, the control keeps its size
  // and PaintFrame centres the frame.
  if (!(style & ACS_CENTER))
    SetWindowPos(h, nullptr, 0, 0, st->clip.width, st->clip.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(h, nullptr, TRUE);
  if (style & ACS_AUTOPLAY) Play(h, st, -1, 0, 0xFFFF);
  return TRUE;
}

void PaintFrame(HWND h, AnimateState* st, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, ParentBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
  if (!st->open || st->frame < 0 || st->frame >= (int)st->clip.frames.size()) return;
  const AviClip& c = st->clip;
  int x = 0, y = 0;
  if (Style(h) & ACS_CENTER) {
    // Negative when the clip is wider than the control, which crops it equally on both sides.
    x = (rc.right - c.width) / 2;
    y = (rc.bottom - c.height) / 2;
  }
  SetDIBitsToDevice(dc, x, y, (DWORD)c.width, (DWORD)c.height, 0, 0, 0, (UINT)c.height,
                    c.bits.data() + c.frames[(size_t)st->frame], (const BITMAPINFO*)c.format.data(), DIB_RGB_COLORS);
}

}  // namespace

LRESULT CALLBACK AnimateProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<AnimateState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case ACM_OPENA: return Open(h, st, (HINSTANCE)w, (LPCSTR)l);
    case ACM_PLAY: return Play(h, st, (int)w, LOWORD(l), HIWORD(l));
    case ACM_STOP: StopPlaying(h, st, true); return TRUE;
    case ACM_ISPLAYING: return st->playing;
    case WM_TIMER:
      if (w == kFrameTimer) Step(h, st);
      return 0;
    // The window is going away, so the timer is stopped without an ACN_STOP; shared handling still
    // follows.
    case WM_DESTROY: StopPlaying(h, st, false); break;
    // Claims the erase as done, because PaintFrame fills the whole client area itself; this avoids
    // flicker between frames.
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintFrame(h, st, dc); });
    default: break;
  }
  Shared shared;
  shared.font = &st->font;
  return SharedMessage(h, m, w, l, shared);
}

}  // namespace kr::ui::ctl
