// The small window that follows the cursor while a heading or a stock's name is dragged: it
// shows the dragged cell as the grid paints it, and lives for one drag.
#pragma once

#include <afxwin.h>

class CZETDragWnd : public CWnd {
 public:
  CZETDragWnd();

  static BOOL RegisterWindowClass();

  virtual void DrawDragImage(CDC* pDC);
  // Window rectangle and clip rectangle in screen co-ordinates; a column drag confines the
  // cursor to the grid's heading band until the window is gone.
  virtual BOOL Create(int nLeft, int nTop, int nRight, int nBottom, int nClipLeft, int nClipTop, int nClipRight,
                      int nClipBottom, CWnd* pGrid, int nRow, int nCol, BOOL bRowDrag, int nReserved);

  // Deletes an object whose window was never made (a made one deletes itself).
  void Release() { delete this; }

  CWnd* m_pGrid = nullptr;
  int m_nRow = -1;
  int m_nCol = -1;
  BOOL m_bRowDrag = FALSE;
  int m_nReserved = 0;

 protected:
  ~CZETDragWnd() override = default;
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
