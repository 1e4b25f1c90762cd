// Property sheets: pages are child dialogs of the sheet, one shown at a time.
#pragma once

#include "afx/dialog.h"
#include "win/commctrl_api.h"

#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#define AFX_IDC_TAB_CONTROL 0x3020
#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  // dwSize: the page record's size as the caller knows it; m_psp always has this
  // system's size (a 32-bit caller passes 52).
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGEA));
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0, DWORD dwSize = sizeof(PROPSHEETPAGEA));

  // Shown: OnSetActive; left: OnKillActive (validates through UpdateData; FALSE keeps
  // the page). OnApply runs for every created page when the sheet is accepted.
  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel() { return TRUE; }
  // Wizard buttons: 0 goes to the next (previous) page, -1 stays, anything else is the
  // template id of the page to go to. OnWizardFinish's FALSE keeps the wizard open.
  virtual LRESULT OnWizardBack() { return 0; }
  virtual LRESULT OnWizardNext() { return 0; }
  virtual BOOL OnWizardFinish() { return TRUE; }
  // The page's title: its caption, else its template's.
  CString GetPageTitle() const;
  void OnOK() override;
  void OnCancel() override;
  // Inside a sheet the keys are the sheet's: its tab order runs through the page.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  CPropertySheet* GetSheet() const { return m_pSheet; }

  CString m_strCaption;
  BOOL m_bModified = FALSE;
  // The page's record: its template, its title flag (PSP_USETITLE with a caption).
  PROPSHEETPAGEA m_psp{};

 protected:
  friend class CPropertySheet;
  void InitRecord();
  CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  // The wizard-style forms (PSH_WIZARD97): a watermark, its palette and a header bitmap,
  // kept in m_psh (the sheet does not draw them).
  CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                 HPALETTE hpalWatermark = nullptr, HBITMAP hbmHeader = nullptr);
  CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                 HPALETTE hpalWatermark = nullptr, HBITMAP hbmHeader = nullptr);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return (int)m_pages.size(); }
  CPropertyPage* GetPage(int nPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_nActive; }
  int GetPageIndex(CPropertyPage* pPage) const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);

  // Wizard mode: Back, Next (or Finish) and Cancel instead of the tabs and OK, Cancel, Apply;
  // DoModal gives ID_WIZFINISH when finished.
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  BOOL IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }
  // Stacked (the default): the tabs wrap into rows; otherwise one row that scrolls.
  void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
  void SetWizardButtons(DWORD dwFlags);
  void SetFinishText(LPCTSTR lpszText);
  // The tab control over the pages (none in wizard mode).
  HWND GetTabControlHwnd() const { return m_hTab; }

  // Modal: answered through the UI script under test (the act gets the sheet's window).
  virtual INT_PTR DoModal();
  // Modeless: a popup (or child of pParentWnd with WS_CHILD) showing the first page.
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
  // What the OK, Cancel and Apply buttons do.
  BOOL PressButton(int nButton);
  void EndDialog(int nEndID);
  // Runs from WM_INITDIALOG, sent once the tab control (AFX_IDC_TAB_CONTROL) and the buttons
  // (IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP; the wizard's in wizard mode) exist. The default
  // processing of that message (this base, or Default()) makes the first page and lays
  // the pages, tabs and buttons out.
  virtual BOOL OnInitDialog();
  // The keyboard of a dialog over the sheet, its buttons and the active page's controls
  // (Tab, Enter, Esc, arrows in groups); Ctrl+Tab and Ctrl+Page Down go to the next page,
  // with Shift or Ctrl+Page Up to the previous one, round the ends.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // dwFlags: PSH_WIZARD, PSH_WIZARD97, PSH_MODELESS (set by Create), PSH_HASHELP (shows
  // Help), the watermark and header flags.
  PROPSHEETHEADERA m_psh{};
  BOOL m_bStacked = TRUE;
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  BOOL m_bModal = FALSE;

 protected:
  // Runs as a page becomes the active one, after it exists and before it shows, so that a
  // sheet that lays its pages out its own way places it there.
  virtual void OnActivePageChanged(int nPage) { (void)nPage; }
  afx_msg void OnClose();
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT HandleNextDlgCtl(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT HandleGetDefId(WPARAM wParam, LPARAM lParam);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateSheetWindow(CWnd* pParent, DWORD style);
  BOOL Accept();
  void MakeControls();
  void KeepCreationOrder();
  void LayoutControls();
  void UpdateWizardButtons();
  BOOL WizardStep(bool forward);
  void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
  void SetBitmaps(HBITMAP hbmWatermark, HPALETTE hpalWatermark, HBITMAP hbmHeader);
  // The first page made and everything laid out around it.
  BOOL LayOutSheet();
  DWORD m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
  CString m_strFinishText;
  HWND m_hTab = nullptr;
  CRect m_rectPage;
  std::vector<CPropertyPage*> m_pages;
  int m_nActive = -1;
  UINT m_nStartPage = 0;
  bool m_ended = false;
  int m_result = IDCANCEL;
  HWND m_disabledOwner = nullptr;  // a modal sheet's owner, enabled again as the sheet ends
};

// PressButton's buttons.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define ID_APPLY_NOW 0x3021
