// "画线列表": the lines drawn on one chart figure, by name with their pen's colour; a line's
// properties, deleting one line or all of them go through the figure, which redraws the view.
#pragma once

#include "ZetBaseDialog.h"
#include "settings/lists/KqListBox.h"

class CKqMinuteFigure;
class CKqView;
class CDrawLine;

class CDlgDrawObjList : public CZetBaseDialog {
 public:
  // The view is the figure's and, as a window, the dialog's parent.
  CDlgDrawObjList(CKqMinuteFigure* pFigure, CKqView* pView, CWnd* pParent);

  void OnProperty();
  void OnDelete();
  void OnDeleteAll();

  // The settings list's rows as a display only: a row's swatch is the line's pen, not a
  // colour to pick, and a double click opens the line's properties.
  class CRows : public CKqListBox {
   protected:
    afx_msg void OnSelChange() {}
    afx_msg void OnDblClk();
    DECLARE_MESSAGE_MAP()
  };
  CRows m_wndList;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CDrawLine* LineAt(int nIndex) const;
  CKqMinuteFigure* m_pFigure;
  CKqView* m_pView;
};
