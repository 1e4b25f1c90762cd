// CZetNewWizPage: one page of a CZetNewWizDialog, a child dialog made when it is first
// shown. The callbacks get a direction: 0 back, 1 forward, -1 any other change.
#pragma once

#include "ZetBaseDialog.h"

class CZetNewWizDialog;

class CZetNewWizPage : public CZetBaseDialog {
  DECLARE_DYNAMIC(CZetNewWizPage)

 public:
  CZetNewWizPage();
  explicit CZetNewWizPage(CWnd* pParent);
  CZetNewWizPage(LPCTSTR lpszTemplateName, CWnd* pParent);
  CZetNewWizPage(UINT nIDTemplate, CWnd* pParent);
  ~CZetNewWizPage() override;

  UINT GetDialogID() const { return m_nDialogID; }
  // The window's own show: a page is never animated.
  BOOL ShowWindow(int nCmdShow) { return CWnd::ShowWindow(nCmdShow); }

  virtual BOOL OnCreatePage() { return TRUE; }
  virtual void OnDestroyPage() {}
  // FALSE keeps the page.
  virtual BOOL OnKillActive(int nDirection) { (void)nDirection; return TRUE; }
  virtual void OnSetActive(CZetNewWizPage* pPrevious, int nDirection) { (void)pPrevious; (void)nDirection; }
  virtual void OnSetActive() {}
  // FALSE refuses Cancel.
  virtual BOOL OnQueryCancel() { return TRUE; }
  // 0: the neighbouring page in the list; -1: stay; other: the id of the page to go to.
  virtual LRESULT OnWizardBack() { return 0; }
  virtual LRESULT OnWizardNext() { return 0; }
  // FALSE refuses Finish.
  virtual BOOL OnWizardFinish() { return TRUE; }

  CFont m_fontLarge;
  CZetNewWizDialog* m_pWizard = nullptr;
  BOOL m_bCreated = FALSE;
  BOOL m_bActive = FALSE;
  UINT m_nDialogID = 0;

 protected:
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;
  // Escape inside a page does nothing; the wizard cancels.
  void OnCancel() override {}

  DECLARE_MESSAGE_MAP()
};
