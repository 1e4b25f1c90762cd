// CZetDrawTabCtrl: a tab control that paints its items itself, as trapezoid sheet tabs
// hanging from a line, in colours, pen, font and images its derived class supplies.
#pragma once

#include "ZetTabCtrl.h"

class CZetDrawTabCtrl : public CZetTabCtrl {
  DECLARE_DYNCREATE(CZetDrawTabCtrl)

 public:
  CZetDrawTabCtrl();
  ~CZetDrawTabCtrl() override;

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;

  virtual afx_msg void OnTcnSelchange(NMHDR* pNMHDR, LRESULT* pResult);
  // One tab, its rectangle's top at the client's top; the pressed one joins the page.
  virtual void Draw(CDC* pDC, TCITEM* pItem, CRect& rect);
  // Every getter here answers null (and GetGridPen leaves the pen empty): the class is
  // used through derived classes that give real colours, a pen and optionally a font and
  // images. The grid colour is not read by the drawing.
  virtual COLORREF* GetTextFgColor();
  virtual COLORREF* GetTextBkColor();
  virtual COLORREF* GetPageBkColor();
  virtual COLORREF* GetActiveTextFgColor();
  virtual COLORREF* GetActiveTextBkColor();
  virtual COLORREF* GetGridColor();
  virtual void GetGridPen(CPen* pPen);
  virtual CFont* GetTextFont();
  virtual CImageList* GetImages();

 protected:
  // The whole control through a memory DC over pDC: the page, the line, the tabs with the
  // pressed one last.
  void PaintTo(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
