// CInfoTextCtrl: one information text, read-only rich text in an information view. It
// takes its text from the owner or straight from the information answers addressed to it,
// scrolls by itself line- or page-wise, and keeps its print margins in the profile.
#pragma once

#include <afxcview.h>
#include <afxwin.h>
#include <shellapi.h>

class CViewInfo;
class StockUserInfo;

class CInfoTextCtrl : public CRichEditView {
  DECLARE_DYNCREATE(CInfoTextCtrl)

 public:
  CInfoTextCtrl();
  ~CInfoTextCtrl() override;

  static void InitSupport() {}
  static void FreeSupport() {}

  void SetText(const CString& text);
  void ApplyTextFont(BOOL bPlain);
  COLORREF ApplyBackColor(BOOL bPlain);
  int RefreshColors();
  // Lines per tick; negative upwards, 0 stops.
  void StartAutoScroll(int nStep);
  BOOL IsScrollEnd(BOOL bTop);
  CView* GetOwnerView();
  CViewInfo* GetInfoView();
  void GoBack();
  // The context menu's states for the text as it is (copy, the scroll directions).
  void PrepareMenu(CMenu* pPopup);
  // Handles an information answer; what the owner receives is its business.
  LRESULT OnInfoAnswer(const void* data, size_t length);

  // Printing: the default dialog; in preview the margins show as dotted lines.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  // Ctrl+A and Ctrl+C go to the edit window itself, Esc closes the text.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The text is the server's: nothing pasted or dropped goes in.
  HRESULT QueryAcceptData(COleDataObject*, CLIPFORMAT*, DWORD, BOOL, HGLOBAL) override { return E_NOTIMPL; }

  int GetScrollStep() const { return m_nScrollStep; }
  UINT GetScrollInterval() const { return m_nInterval; }
  CString m_strTitle;
  // Set by the information page while its preview shows.
  BYTE m_bPreview = 0;

  static const char kMarginSection[];
  static const char kMarginEntry[];
  // The help text the help pointer shows over the text.
  static const char kHelpKey[];

 protected:
  int LineHeight();
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  // The end of a preview of this window goes to the page that asked for it.
  afx_msg LRESULT OnPrintOver(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOwnerTitle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOwnerQuery(WPARAM, LPARAM) { return 0; }
  afx_msg void OnBack() { GoBack(); }
  afx_msg void OnCopyText();
  afx_msg void OnSelectAllText();
  afx_msg void OnScrollCommand(UINT nID);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg LRESULT OnMenuCharXP(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMemo();
  afx_msg void OnUpdateMemo(CCmdUI* pCmdUI);
  afx_msg void OnFullScreen();
  afx_msg void OnPageFrameCommand(UINT nID);
  afx_msg void OnChildFrameCommand(UINT nID);
  afx_msg void OnFontCommand() { ApplyTextFont(FALSE); }
  afx_msg void OnBackColorCommand() { ApplyBackColor(FALSE); }
  DECLARE_MESSAGE_MAP()

 private:
  // The stock of the page view the text lies in, or null.
  StockUserInfo* OwnerStock();
  // Keys that belong to the page rather than to the text; true when taken.
  bool ForwardKey(UINT nChar);
  int m_nScrollStep = 0;
  UINT m_nInterval = 0;
};
