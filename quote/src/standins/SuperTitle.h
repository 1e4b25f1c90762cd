// CSuperTitle: a page view's title bar. Until the skinned dialog bar with its fields and
// buttons is here, it is a plain strip across the top of its view that paints one line of
// text (the bar's title, else its page's title or window text) in the chart settings' title colours.
// The view owns it and deletes it.
#pragma once

#include <afxwin.h>

class CSuperTitle : public CWnd {
 public:
  // The bar's height on its view.
  static constexpr int kHeight = 22;

  // Made on the view at once, shown; the template names which bar it stands for.
  CSuperTitle(CWnd* pView, UINT nTemplateId, WORD wStyle);
  ~CSuperTitle() override;

  virtual int GetTitleRect(RECT* pRect, SIZE* pExtra);
  virtual void SetItemText(int nId, CString text) { (void)nId, (void)text; }
  virtual void SetTitle(CString text, const void* pCode);
  virtual int ShowItem(int nId, int nCmdShow) { return (void)nId, (void)nCmdShow, 0; }
  virtual void SetItemWidth(int nId, int nWidth) { (void)nId, (void)nWidth; }

  UINT GetTemplateId() const { return m_nTemplateId; }
  WORD m_wStyle;
  CString m_strTitle;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pView;
  UINT m_nTemplateId;
};
