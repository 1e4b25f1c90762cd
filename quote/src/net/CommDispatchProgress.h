// Stand-in of the client's connection progress dialog: a plain modeless window with a text
// and a bar, one at a time, whose process-wide pointer it clears itself when it goes.
#pragma once

#include <afxwin.h>

class CProgressDlg : public CWnd {
 public:
  // The open one, or null.
  static CProgressDlg* Current();
  // A new dialog of that kind (1 connecting, 2 initial transfer) made current.
  static CProgressDlg* Open(CWnd* parent, int kind);

  void AppendText(LPCSTR text);
  void SetStatusText(LPCSTR text);
  void SetPos(float pos);
  // Destroys the window; the object deletes itself.
  void Close();

  int GetKind() const { return m_nKind; }
  float GetPos() const { return m_fPos; }
  const CString& GetText() const { return m_strText; }
  const CString& GetStatusText() const { return m_strStatus; }

 protected:
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CProgressDlg() = default;
  ~CProgressDlg() override;
  int m_nKind = 1;
  float m_fPos = 0.0f;
  CString m_strText;
  CString m_strStatus;
  bool m_bWindow = false;
};
