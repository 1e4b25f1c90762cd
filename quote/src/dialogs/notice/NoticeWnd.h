// The least notice window: a caption, the text read-only with a scroll bar, a close button.
#pragma once

#include <afxwin.h>

class CNoticeWnd : public CWnd {
 public:
  static constexpr UINT kTextId = 1001;
  static constexpr UINT kCloseId = IDCANCEL;
  // Sent by another thread: wParam a const CString* with the new text.
  static constexpr UINT kMsgSetText = WM_USER + 0x311;

  BOOL CreateNotice(const CString& text);
  void SetNoticeText(const CString& text);
  CString GetNoticeText() const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();
  afx_msg void OnCloseButton();
  afx_msg LRESULT OnSetNoticeText(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

  CEdit m_edit;
  CButton m_close;
  CFont m_font;
};
