// CExtButtonTab: a push button at the right end of the button tab strip. A button made with
// a profile key runs the command configured for it in [TAB添加按钮] of the application
// profile ("caption;command;kind"); the strip's scroll buttons repeat while held.
#pragma once

#include <controlbars/ExtButton.h>

class CExtButtonTab : public CExtButton {
  DECLARE_DYNAMIC(CExtButtonTab)

 public:
  // What RunCommand does with the command text.
  enum Kind : int {
    kKindInfoPage = 0,  // an address shown in the information page 28691
    kKindLink = 1,      // handed to the client's external-link runner
    kKindMessage = 2,   // a command number sent to the main window
    // any other: the named program, started directly when its file exists
  };
  static constexpr UINT kRepeatTimer = 1;
  static constexpr UINT kRepeatMs = 100;
  // The flags word of the press the repeat timer sends itself.
  static constexpr UINT kSyntheticPress = 0x201;

  // nProfileKey 0: no configured command.
  explicit CExtButtonTab(int nProfileKey = 0);
  ~CExtButtonTab() override;

  // Runs the configured command; FALSE when there is none or it could not be run.
  BOOL RunCommand();

  int GetProfileKey() const { return m_nProfileKey; }
  int GetKind() const { return m_nKind; }
  const CString& GetConfiguredCaption() const { return m_strCaption; }
  const CString& GetCommand() const { return m_strCommand; }
  // (0, 0, width, height): what the strip's button layout gives the button.
  CRect m_rcSize;

 protected:
  // The scroll buttons (1201, 1202) repeat; every other button is a plain push button.
  bool IsRepeating() const;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nProfileKey = 0;
  int m_nKind = -1;
  CString m_strCaption;
  CString m_strCommand;
  bool m_bRepeated = false;  // a tick scrolled since the press
};
