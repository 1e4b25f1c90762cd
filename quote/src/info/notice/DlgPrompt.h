// CDlgPrompt: a modeless notice window that shows a text (read-only, sized to fit, with an
// optional save button), a web page or an HTML text in a browser page. CDlgPromptEx is the
// same with a caption of its creator's for texts.
#pragma once

#include <afxwin.h>

#include "ChatRichEd.h"
#include "ZetBaseDialog.h"

class CKqHtmlManView;

class CDlgPrompt : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgPrompt)

 public:
  enum { IDD = 10015 };
  static constexpr UINT kTextId = 1309, kSaveId = 10060, kBrowserId = 10001;
  // Posted by another thread: lParam a new CString the window shows and deletes; a non-zero
  // wParam the outer size (low word width) it then takes, centred on the screen.
  static constexpr UINT kMsgShowText = WM_USER + 0x313;

  // The window is made at once; pSlot (may be null) holds it while it lives and is cleared
  // when it is gone.
  CDlgPrompt(CWnd* pParent, LPCSTR pszText, CDlgPrompt** pSlot);
  ~CDlgPrompt() override;

  // Text, a page ("address;width;height;caption") or HTML (through Notice.cfg).
  void ShowText(const CString& text);
  // Showing is refused while there is neither a text nor a notice.
  BOOL ShowWindow(int nCmdShow);
  void SaveTextAs();

  const CString& GetNoticeText() const { return m_strText; }
  CKqHtmlManView* GetBrowser() const { return m_pBrowser; }
  CChatRichEd& TextBox() { return m_edit; }
  // The address the browser was sent to last (empty for text).
  const CString& GetAddress() const { return m_strAddress; }

 protected:
  CDlgPrompt(UINT nTemplate, CWnd* pParent, LPCSTR pszText, CDlgPrompt** pSlot);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override { OnCancel(); }
  void OnCancel() override;
  void PostNcDestroy() override;
  virtual CString TextCaption() const { return "信息提示"; }

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSave() { SaveTextAs(); }
  afx_msg LRESULT OnTitleChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowTextMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 protected:
  void Make(UINT nTemplate, CWnd* pParent);
  void LayoutText();

  CButton m_btnSave;
  CChatRichEd m_edit;
  CString m_strText;
  CDlgPrompt** m_pSlot = nullptr;
  CKqHtmlManView* m_pBrowser = nullptr;  // a view: its window's end deletes it
  CString m_strAddress;
};

class CDlgPromptEx : public CDlgPrompt {
  DECLARE_DYNAMIC(CDlgPromptEx)

 public:
  enum { IDD = 30869 };
  CDlgPromptEx(CWnd* pParent, LPCSTR pszCaption, LPCSTR pszText, CDlgPromptEx** pSlot);

 protected:
  CString TextCaption() const override { return m_strCaption; }
  CString m_strCaption;
  int m_nUnused1 = 0, m_nUnused2 = 0;
};
