// CInfoTextCtrl: one information text, read-only rich text in an information view. It
// takes its text from the owner or straight from the information answers addressed to it,
// scrolls by itself line- or page-wise, and keeps its print margins in the profile.
#pragma once

#include <afxcview.h>
#include <afxwin.h>

class CViewInfo;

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

  int GetScrollStep() const { return m_nScrollStep; }
  UINT GetScrollInterval() const { return m_nInterval; }
  CString m_strTitle;

  static const char kMarginSection[];
  static const char kMarginEntry[];

 protected:
  int LineHeight();
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOwnerTitle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOwnerQuery(WPARAM, LPARAM) { return 0; }
  afx_msg void OnBack() { GoBack(); }
  afx_msg void OnCopyText();
  afx_msg void OnSelectAllText();
  afx_msg void OnScrollCommand(UINT nID);
  afx_msg void OnFontCommand() { ApplyTextFont(FALSE); }
  afx_msg void OnBackColorCommand() { ApplyBackColor(FALSE); }
  DECLARE_MESSAGE_MAP()

 private:
  int m_nScrollStep = 0;
  UINT m_nInterval = 0;
};
