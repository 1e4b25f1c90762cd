// 15.107: a serialisable mail or notice record (two numbers and two texts; nothing in the
// client fills one in) and the rich-edit view the memo browser can hold as its editor, which
// does not make itself a frame's active view when clicked.
#pragma once

#include <afxwin.h>

class CMailInfo : public CObject {
  DECLARE_SERIAL(CMailInfo)

 public:
  CMailInfo() = default;
  ~CMailInfo() override = default;
  // Both directions in this order: number, first text, second text, second number.
  void Serialize(CArchive& ar) override;

  int32_t m_nFirst = 0;
  CString m_strFirst;
  CString m_strSecond;
  int32_t m_nSecond = 0;
};

class CRichEditViewExt : public CRichEditView {
  DECLARE_DYNCREATE(CRichEditViewExt)

 public:
  CRichEditViewExt() = default;

 protected:
  // The window's default answer, not the view's frame activation: the editor lives in a dialog.
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};
