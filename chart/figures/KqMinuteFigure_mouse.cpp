// The figure's modal drag loop: a rubber band for box zoom with the right button, and the
// drag moves that a left press during a right drag (or a drag on the time axis) starts.
#include <utility>

#include "KqLinear.h"
#include "KqMinuteFigure.h"
#include "KqView.h"
#include "PublicData.h"
#include "kr/uiscript.h"

namespace {

// Object styles of the view's current object that the drag loop keeps while it runs.
constexpr DWORD kDragMoving = 0x8000;      // the drag moves instead of zooming
constexpr DWORD kDragMoved = 0x10000;      // the first move step was sent
constexpr DWORD kDragMoveEnding = 0x20000; // a second press ends the move

// What the loop draws and restores on the view window's DC.
class XorDC {
 public:
  XorDC(HWND hwnd, COLORREF colour) : m_hwnd(hwnd), m_hdc(::GetDC(hwnd)) {
    m_pen = ::CreatePen(PS_SOLID, 1, colour);
    m_brush = ::CreateSolidBrush(colour);
    if (m_hdc == nullptr) return;
    m_oldPen = ::SelectObject(m_hdc, m_pen);
    m_oldBrush = ::SelectObject(m_hdc, m_brush);
    m_oldRop = ::SetROP2(m_hdc, R2_XORPEN);
  }
  ~XorDC() {
    if (m_hdc != nullptr) {
      ::SetROP2(m_hdc, m_oldRop);
      ::SelectObject(m_hdc, m_oldBrush);
      ::SelectObject(m_hdc, m_oldPen);
      ::ReleaseDC(m_hwnd, m_hdc);
    }
    ::DeleteObject(m_brush);
    ::DeleteObject(m_pen);
  }
  XorDC(const XorDC&) = delete;
  XorDC& operator=(const XorDC&) = delete;

  // Drawn twice the rectangle is gone again.
  void Toggle(const CRect& rect) {
    if (m_hdc != nullptr) ::Rectangle(m_hdc, rect.left, rect.top, rect.right, rect.bottom);
  }

 private:
  HWND m_hwnd;
  HDC m_hdc;
  HPEN m_pen = nullptr;
  HBRUSH m_brush = nullptr;
  HGDIOBJ m_oldPen = nullptr;
  HGDIOBJ m_oldBrush = nullptr;
  int m_oldRop = R2_COPYPEN;
};

COLORREF InvertOfBackground() {
  CPublicData* settings = GetZetPublicData();
  ColorProperty* background = settings != nullptr ? settings->GetColorProperty(4) : nullptr;
  return background != nullptr ? background->GetInvertColor() : RGB(255, 255, 255);
}

}  // namespace

int CKqMinuteFigure::MouseZoom(UINT button, CPoint start, jwRefMouseMsg* msg) {
  CKqView* view = GetObjectView();
  HWND hwnd = view != nullptr ? view->GethWnd() : nullptr;
  if (hwnd == nullptr) return 0;
  const uint8_t code = msg != nullptr ? msg->m_cCode : static_cast<uint8_t>(MouseMsgNone);
  const bool timeAxis = code == MouseTimeAxisLeft || code == MouseTimeAxisRight;

  CRect clip;
  if (timeAxis) {
    // A drag on the time axis may run below the chart, over the axis itself.
    clip = GetChartRect();
    if (m_pLinear != nullptr) clip.bottom += m_pLinear->GetMargin().bottom;
    view->DocToClient(clip);
    POINT corners[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
    ::ClientToScreen(hwnd, &corners[0]);
    ::ClientToScreen(hwnd, &corners[1]);
    clip.SetRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  } else if (GetMouseClipRect(&clip, start) == 0) {
    return 0;
  }

  ::SetCapture(hwnd);
  XorDC xor_(hwnd, InvertOfBackground());
  view->DocToClient(start);
  const bool rubberMode = button == 2 && code != MouseTimeAxisRight && !view->IsObjectStyle(kDragMoving);

  CPoint current = start;
  CSize travel(0, 0);
  CRect rubber;
  bool rubberDrawn = false;
  bool firstMoveStep = true;
  bool clipped = false;
  bool done = false;
  MSG m;
  while (!done && ::GetCapture() == hwnd) {
    if (!::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Headless, an empty queue is the end of the user's input: take it as a release.
      if (kr::UiScript::Headless()) break;
      ::WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // A quit request belongs to the outer loop.
      ::PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!clipped) {
      ::ClipCursor(&clip);
      clipped = true;
    }
    switch (m.message) {
      case WM_KEYDOWN:
        if (m.wParam == VK_ESCAPE) {
          travel.cx = 0;
          done = true;
          break;
        }
        [[fallthrough]];
      case WM_LBUTTONDOWN:
        if (button == 2 && !IsKLineDrawType(KLINE_DRAW_INTRADAY) && code != MouseTimeAxisRight) {
          if (!view->IsObjectStyle(kDragMoving)) {
            if (rubberDrawn) xor_.Toggle(rubber), rubberDrawn = false;
            view->AddObjectStyle(kDragMoving, 1);
            jwRefMouseMsg begin = MakeMouseMsg(MouseDragMoveStart);
            PlanMove(2, start, current, &begin);
          } else {
            view->AddObjectStyle(kDragMoveEnding, 1);
          }
        }
        break;
      case WM_MOUSEMOVE: {
        current = CPoint(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
        CRect band(start, current);
        band.NormalizeRect();
        travel = current - start;
        const bool moved = travel.cx != 0 || travel.cy != 0;
        const bool rightHeld = (m.wParam & MK_RBUTTON) != 0;
        const bool leftHeld = (m.wParam & MK_LBUTTON) != 0;
        if (button == 2) {
          if (code == MouseTimeAxisRight) {
            if (rightHeld) {
              PlanMove(2, start, current, msg);
              start = current;
            }
          } else if (!view->IsObjectStyle(kDragMoving)) {
            if (rightHeld) {
              if (rubberDrawn) xor_.Toggle(rubber);
              xor_.Toggle(band);
              rubber = band;
              rubberDrawn = true;
            }
          } else if (moved && rightHeld) {
            if (firstMoveStep) {
              firstMoveStep = false;
              view->AddObjectStyle(kDragMoved, 1);
              jwRefMouseMsg first = MakeMouseMsg(MouseFirstDragStep);
              PlanMove(2, start, current, &first);
            } else if (!view->IsObjectStyle(kDragMoveEnding)) {
              jwRefMouseMsg step = MakeMouseMsg(MouseDragStep);
              PlanMove(2, start, current, &step);
            }
            start = current;
          }
        } else if (code == MouseTimeAxisLeft) {
          if (leftHeld) {
            PlanMove(1, start, current, msg);
            start = current;
          }
        } else if (view->IsObjectStyle(kDragMoving) && moved && leftHeld) {
          if (firstMoveStep) {
            firstMoveStep = false;
            view->AddObjectStyle(kDragMoved, 1);
          }
          if (!view->IsObjectStyle(kDragMoveEnding)) {
            PlanMove(1, start, current, nullptr);
            start = current;
          }
        }
        break;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        done = true;
        break;
      default:
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
        break;
    }
  }

  ::ReleaseCapture();
  view->SetMouseStatus(0);
  ::ClipCursor(nullptr);
  // The band is only a guide: the zoom repaints, and a cancelled drag must leave nothing.
  if (rubberDrawn) xor_.Toggle(rubber);

  int result = 0;
  if (view->IsObjectStyle(kDragMoveEnding)) {
    jwRefMouseMsg end = MakeMouseMsg(MouseDragMoveEnd);
    PlanMove(button, start, current, &end);
  }
  if (view->IsObjectStyle(kDragMoving)) {
    if (CKqDrawObj* page = view->GetDispObj()) page->SameUpdate(nullptr, 0);
    ::SendMessage(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(current.x, current.y));
    return 1;
  }
  if (travel.cx == 0 && travel.cy == 0) return 0;
  CPoint from = start;
  CPoint to = current;
  if (button == 2) {
    if (from.x > to.x) std::swap(from, to);
    view->ClientToDoc(from);
    view->ClientToDoc(to);
    jwRefMouseMsg zoom = MakeMouseMsg(rubberMode ? MouseRubberZoom : MouseBoxZoom);
    if (Zoom(from, to, &zoom) != 0) {
      result = 1;
      if (rubberMode && rubberDrawn) {
        CRect client;
        ::GetClientRect(hwnd, &client);
        client.left = rubber.left;
        client.right = rubber.right;
        view->SetSelRect(client);
      }
    }
  } else {
    view->ClientToDoc(from);
    view->ClientToDoc(to);
    result = Zoom(from, to, nullptr) != 0 ? 1 : 0;
  }
  return result;
}
