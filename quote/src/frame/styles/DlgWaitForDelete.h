// The modeless "please wait" window shown while a long change (a colour scheme for every
// page) runs on the user-interface thread: topmost, one line of text.
#pragma once

#include <afxwin.h>

#include <functional>

class CDlgWaitForDelete : public CDialog {
 public:
  static constexpr UINT kTemplate = 10149;
  static constexpr UINT kTextId = 10150;

  CDlgWaitForDelete(CWnd* pOwner, const CString& text);

  // Made modeless and shown at once (painted before the work starts); FALSE when the
  // window cannot be made.
  BOOL Show();
  const CString& GetText() const { return m_strText; }

  // The window of the one wait dialog shown now, or null: what a test looks at.
  static CDlgWaitForDelete* Current();
  // Called once the window shows, before the work behind it starts (tests watch it).
  static std::function<void(CDlgWaitForDelete*)>& ShownHook();

 protected:
  BOOL OnInitDialog() override;
  void PostNcDestroy() override;

 private:
  CWnd* m_pOwner;
  CString m_strText;
};
