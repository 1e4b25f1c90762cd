// The wizard's numbered tab strip: owner-drawn text items, a callback that may refuse a
// click, red for the selected item and blue under the mouse.
#pragma once

#include <afxwin.h>

class CTabCtrlExch : public CWnd {
 public:
  struct tabItem {
    int m_rect[4] = {};
    CString m_strText;
    BYTE m_cState = 0;  // 0 normal, 1 selected, 2 hot
    int m_nSpare = 0;
    int m_nData = 0;
  };
  // 0 accepts the click.
  using Callback = int (*)(LPARAM user, int index, int data);

  CTabCtrlExch() = default;
  ~CTabCtrlExch() override;
  BOOL Create(CWnd* parent, UINT id, int count, const RECT& rect);
  int SetItem(int index, const char* text, int data, int spare = 0);
  void SetCallback(Callback callback, LPARAM user) {
    m_pCallback = callback;
    m_lUser = user;
  }
  void SetCurSel(int index);
  void SetCurSelByData(int data);
  int GetCurSel() const;
  int GetItemCount() const { return static_cast<int>(m_ayItems.GetSize()); }
  const tabItem* GetItem(int index) const { return index >= 0 && index < GetItemCount() ? m_ayItems[index] : nullptr; }
  // A click as the mouse gives it (for the tests and the button handler).
  void Click(CPoint point);

 protected:
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout();
  void FreeItems();
  int HitTest(CPoint point) const;
  CArray<tabItem*, tabItem*> m_ayItems;
  int m_rect[4] = {};
  Callback m_pCallback = nullptr;
  LPARAM m_lUser = 0;
  COLORREF m_crFill = ::GetSysColor(COLOR_MENU), m_crNormal = 0, m_crSelected = 0xFF, m_crHot = 0xFF0000;
};
