// The painters of the flat look, one class per kind of control, and the frame pieces they
// are drawn with. Internal to the library: the manager makes and deletes them.
#pragma once

#include "CoolControlsManager.h"

namespace kr::widgetry::coolctrl {

// Painter state bits.
enum : WORD { kHot = 0x1, kSmall = 0x2, kFocused = 0x4, kReadOnly = 0x8, kActive = kHot | kFocused };

// One ring of a frame: its top-left and bottom-right system colours.
struct Ring {
  int topLeft;
  int bottomRight;
};

void FillSys(HDC dc, const RECT& r, int colour);
// The top edge (one pixel short of the right side) and the left edge (one short of the
// bottom) in the top-left colour, the right and bottom edges in the other.
void Rect3d(HDC dc, const RECT& r, int topLeft, int bottomRight);
// Ring i one pixel inside ring i - 1.
void Frame(HDC dc, RECT r, const Ring* rings, int count);
inline void Frame(HDC dc, const RECT& r, Ring a, Ring b) {
  const Ring rings[] = {a, b};
  Frame(dc, r, rings, 2);
}
inline void Frame(HDC dc, const RECT& r, Ring a, Ring b, Ring c) {
  const Ring rings[] = {a, b, c};
  Frame(dc, r, rings, 3);
}

// Where the scroll-bar painter puts its parts along a bar of the given length; the thumb
// is absent (length 0) when it is not drawn.
struct ScrollParts {
  int arrow = 0;        // length of each arrow box
  bool info = false;    // the position was read: the thumb fields mean something
  int thumbStart = 0;   // from the start of the bar
  int thumbLength = 0;
};
// controlBar: a scroll-bar control (its thumb fills a track it does not fit); otherwise
// a window's own bar (no thumb then). enabled only counts for a control bar.
ScrollParts LayoutScrollBar(int length, bool controlBar, bool enabled, const SCROLLINFO* si);
void PaintScrollBar(HDC dc, const RECT& r, bool vertical, bool controlBar, bool active, HWND hwnd, int bar);

}  // namespace kr::widgetry::coolctrl

class CCoolControlsManager::CCMCore {
 public:
  // The painters are freed through their base; every one must go whole.
  virtual ~CCMCore() = default;
  void Subclass(HWND hWnd, WNDPROC wndNewProc);
  void Unsubclass();
  virtual LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;

  HWND m_hWnd = nullptr;
  WNDPROC m_oldWndProc = nullptr;

 protected:
  LRESULT PassOn(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcA(m_oldWndProc, m_hWnd, uMsg, wParam, lParam);
  }
};

class CCoolControlsManager::CCMDialog : public CCMCore {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};

class CCoolControlsManager::CCMControl : public CCMCore {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Whether the cursor (screen point) makes the control hot anew.
  virtual BOOL NeedsRedraw(const POINT& point);
  virtual void PrepareDraw(HDC& hDC, RECT& rect);
  virtual void DrawControl(HDC hDC, const RECT& rect);
  virtual BOOL IsFocused();

  void Redraw();
  void SetState(int nStateRemove, int nStateAdd, BOOL bRedraw = TRUE);
  bool IsActive() const { return (m_nState & kr::widgetry::coolctrl::kActive) != 0; }

  WORD m_nState = 0;
  WORD m_nOldState = 0;

 protected:
  // The sunken two-ring border, then the window's own scroll bars.
  void DrawBorder(HDC hDC, const RECT& rect);
};

class CCoolControlsManager::CCMPushButton : public CCMControl {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void DrawControl(HDC hDC, const RECT& rect) override;
};

class CCoolControlsManager::CCMCheckBox : public CCMPushButton {
 public:
  void DrawControl(HDC hDC, const RECT& rect) override;
  BOOL IsFocused() override { return FALSE; }
};

class CCoolControlsManager::CCMRadioButton : public CCMPushButton {
 public:
  void DrawControl(HDC hDC, const RECT& rect) override;
  BOOL IsFocused() override { return FALSE; }
};

class CCoolControlsManager::CCMEdit : public CCMControl {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void DrawControl(HDC hDC, const RECT& rect) override;
};

// The edit of a simple combo box: its frame goes on the combo's window.
class CCoolControlsManager::CCMEditCombo : public CCMEdit {
 public:
  void PrepareDraw(HDC& hDC, RECT& rect) override;
};

class CCoolControlsManager::CCMComboBox : public CCMControl {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void DrawControl(HDC hDC, const RECT& rect) override;
  BOOL IsFocused() override;
};

class CCoolControlsManager::CCMDateTime : public CCMComboBox {
 public:
  void DrawControl(HDC hDC, const RECT& rect) override;
};

class CCoolControlsManager::CCMUpDown : public CCMControl {
 public:
  void DrawControl(HDC hDC, const RECT& rect) override;
};

class CCoolControlsManager::CCMScrollBar : public CCMControl {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void DrawControl(HDC hDC, const RECT& rect) override;
};

class CCoolControlsManager::CCMIPAddress : public CCMControl {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  BOOL IsFocused() override;
};

class CCoolControlsManager::CCMTrackbar : public CCMControl {
 public:
  void DrawControl(HDC hDC, const RECT& rect) override;
};

class CCoolControlsManager::CCMHeaderCtrl : public CCMControl {
 public:
  BOOL NeedsRedraw(const POINT& point) override;
  void DrawControl(HDC hDC, const RECT& rect) override;
  int m_nHotItem = -1;
};

class CCoolControlsManager::CCMToolbar : public CCMControl {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  BOOL NeedsRedraw(const POINT& point) override;
  void DrawControl(HDC hDC, const RECT& rect) override;
  int m_nHotItem = -1;
};

class CCoolControlsManager::CCMTabControl : public CCMControl {
 public:
  LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  BOOL NeedsRedraw(const POINT& point) override;
  void DrawControl(HDC hDC, const RECT& rect) override;
  BOOL IsFocused() override { return FALSE; }
  int m_nHotItem = -1;
};
