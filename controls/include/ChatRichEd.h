// CChatRichEd: a message log on a rich edit control. Lines are appended in a colour, with
// the time of day before them when asked; the log can be frozen (lines wait, the
// background darkens) and thawed; it cuts its oldest text past a size; it saves as RTF;
// a clicked link is opened with the shell when it is a web or mail address.
#pragma once

#include <afxcmn.h>

class CChatRichEd : public CRichEditCtrl {
  DECLARE_DYNAMIC(CChatRichEd)

 public:
  CChatRichEd();
  ~CChatRichEd() override;

  // FALSE when the rich edit library cannot be loaded.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

  void SetAddTime(int add) { m_bAddTime = add != 0; }
  CHARFORMAT& CharFormat() { return m_cfDefault; }

  void AppendText(const char* text, COLORREF colour);
  void Clear();
  void Freeze();
  void Thaw();
  // The whole log as RTF; FALSE when the file refused a write.
  BOOL SaveToFile(CFile* pFile);

  // Only these are handed to the shell: log texts come from servers, and anything else
  // (programs, files, other schemes) would run or open something on the trader's desk.
  static bool IsOpenableLink(const CString& link);

 protected:
  void InternalAppendText(const char* text, COLORREF colour);
  static DWORD CALLBACK StreamCallback(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);

  afx_msg void OnLink(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CStringList m_lstPending;
  BOOL m_bFrozen = FALSE;
  BYTE m_bAddTime = 1;
  CHARFORMAT m_cfDefault;
};
