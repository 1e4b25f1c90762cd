// What the spin edit and parameter panel tests share: a formula compiled by the engine with
// the numeric parameters it names, and a visible parent window that counts the
// "Compile Update Data" messages it gets and reads its own pixels back.
#pragma once

#include <afxwin.h>
#include <evalcore/expression.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "SysbenchMessages.h"
#include "kr/test/pump.h"
#include "kr/test/surface.h"

namespace num_test {

struct Param {
  const char* name;
  double value, min, max;
};

class Formula {
 public:
  Formula(std::initializer_list<Param> params, const char* source) {
    for (const Param& p : params) m_exp.AddParamer(p.name, new CNumericValue(p.value, p.min, p.max, 1));
    m_compiled = m_exp.ChangeExpression(source) == 0;
  }
  bool compiled() const { return m_compiled; }
  CMapVariabile* params() { return m_exp.GetParamVar(); }
  CNumericValue* param(int i) { return static_cast<CNumericValue*>(params()->GetAt(i)); }
  // An output line: a value of the formula that is not a number.
  CValue* output(int i) { return m_exp.GetExpDraw() ? m_exp.GetExpDraw()->GetAt(i) : nullptr; }

 private:
  CExpression m_exp;
  bool m_compiled = false;
};

class Parent : public CWnd {
 public:
  explicit Parent(int width = 320, int height = 200) {
    CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
  }
  ~Parent() override {
    if (m_hWnd) DestroyWindow();
  }
  int updates = 0;

  COLORREF Pixel(int x, int y) {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return kr::test::SurfacePixel(m_hWnd, x, y);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == JW_USER_UPDATEDATA && JW_USER_UPDATEDATA) {
      ++updates;
      return 7;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A key as the framework's loop hands it out: offered to the windows' PreTranslateMessage
// from the target up, and dispatched when none takes it. True when one took it.
inline bool Key(HWND target, UINT vk) {
  MSG msg{target, WM_KEYDOWN, vk, 1, 0, {0, 0}};
  bool taken = kr::afx::PreTranslate(msg);
  if (!taken) ::DispatchMessageA(&msg);
  kr::test::PumpPending();
  return taken;
}

inline CString Text(CWnd* w) {
  CString s;
  w->GetWindowText(s);
  return s;
}

}  // namespace num_test
