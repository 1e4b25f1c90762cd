// The report window that hosts a quote table, as little of it as the grid needs: its own
// skinned scroll bars, which a grid inside it scrolls with instead of the grid's own.
#pragma once

#include <afxwin.h>

class CZetScrollBar;

class CTableBaseWnd : public CWnd {
  DECLARE_DYNAMIC(CTableBaseWnd)

 public:
  CTableBaseWnd() = default;
  ~CTableBaseWnd() override = default;

  // Binds the window's bar (0 horizontal, 1 vertical) to the grid as its owner and returns
  // it; null for another value or while the window has no such bar.
  virtual CZetScrollBar* AttachScrollBar(int nBar, CWnd* pGrid);
  void SetScrollBars(CZetScrollBar* pHorz, CZetScrollBar* pVert) {
    m_pHorzBar = pHorz;
    m_pVertBar = pVert;
  }

 protected:
  CZetScrollBar* m_pHorzBar = nullptr;  // not owned
  CZetScrollBar* m_pVertBar = nullptr;  // not owned
};
