// CSuperTitle: a page view's title bar, a thin modeless child dialog across the top of the
// view. It paints one line (an instrument's name and code and a caption) in the chart
// scheme's background, name text and name title font; the analysis bar's fields and buttons
// come from its template. It has no logic of its own: commands go up to the view as
// WM_USER+10, keys to the active page view. The view creates it and deletes it.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"

struct CodeInfo;
class CCmdTarget;

class CSuperTitle : public CZetBaseDialog {
 public:
  // Commands routed through the bar reach the view as this message (wParam the id).
  static constexpr UINT kCommandMessage = WM_USER + 10;

  CSuperTitle(CWnd* pView, UINT nTemplateId, WORD wStyle);
  ~CSuperTitle() override;

  // The message handlers, reached from the message map.
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  virtual void OnPaint();
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnEraseBkgnd(CDC* pDC);
  virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  // The bar's client rectangle; its height is added to pExtra->cy when given. Answers 0.
  virtual int GetTitleRect(RECT* pRect, SIZE* pExtra);
  // Each does nothing for a control the bar's template does not hold.
  virtual void SetItemText(int nId, CString text);
  // "name[code]-text" for a known instrument, else text alone.
  virtual void SetTitle(CString text, const CodeInfo* pCode);
  virtual int ShowItem(int nId, int nCmdShow);
  virtual void SetItemWidth(int nId, int nWidth);

  // Hides the bar last made current (this one too) and makes this one current.
  void ShowTitle(int nToolBarId);
  void RecalcLayout(const RECT* pFrame, BOOL bForce) { (void)pFrame, (void)bForce; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  SHORT m_wStyle;
  CString m_strTitle;
  CArray<int, int> m_arrTipIds;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

// The bar that ShowTitle made current last; null when none (or it was destroyed).
extern CSuperTitle* g_pCurrentTitle;

// Runs target's command-state update over menu's items: only the last item when bAll is
// FALSE (callers that just appended one), else every item and, recursively, every submenu.
void UpdateMenuItemsUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAll);
