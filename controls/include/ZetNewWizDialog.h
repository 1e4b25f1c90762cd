// CZetNewWizDialog: a wizard frame on a skinned dialog. Its template holds Back, Next,
// Finish and Cancel and a placeholder; the pages are laid over the placeholder one at a
// time. The wizard owns its pages and deletes them.
#pragma once

#include "ZetBaseDialog.h"
#include "ZetNewWizPage.h"

#define ID_WIZ_BACK 12323
#define ID_WIZ_NEXT 12324
#define ID_WIZ_FINISH 12325

class CZetNewWizDialog : public CZetBaseDialog {
  DECLARE_DYNAMIC(CZetNewWizDialog)

 public:
  explicit CZetNewWizDialog(CWnd* pParent = nullptr);
  CZetNewWizDialog(LPCTSTR lpszTemplateName, CWnd* pParent);
  CZetNewWizDialog(UINT nIDTemplate, CWnd* pParent);
  ~CZetNewWizDialog() override;

  void Init() { m_nPlaceholderID = 0; }
  void SetPlaceholderID(int nID) { m_nPlaceholderID = nID; }
  void AddPage(CZetNewWizPage* pPage, UINT nDialogID);
  // Takes the page out of the list (its window, when made, is left to the caller, who
  // then owns the page); FALSE when the page is not in the list.
  BOOL RemovePage(CZetNewWizPage* pPage);

  void EnableBack(BOOL bEnable);
  void EnableNext(BOOL bEnable);
  void EnableFinish(BOOL bEnable);
  void SetTitle(LPCTSTR lpszText);
  void SetTitle(UINT nIDText);
  void SetFinishText(LPCTSTR lpszText);
  void SetFinishText(UINT nIDText);

  int GetPageCount() const { return (int)m_listPages.GetCount(); }
  CZetNewWizPage* GetPage(int nIndex) const;
  int GetPageIndex(CZetNewWizPage* pPage) const;
  int GetActiveIndex() const;
  CZetNewWizPage* GetPageByResourceID(UINT nID) const;
  CZetNewWizPage* GetActivePage() const;
  CZetNewWizPage* GetFirstPage() const { return GetPage(0); }
  CZetNewWizPage* GetLastPage() const { return GetPage(GetPageCount() - 1); }
  CZetNewWizPage* GetNextPage() const { return GetPage(GetActiveIndex() + 1); }

  // FALSE (and nothing changes) when the page cannot be made, refuses to be made, or the
  // active one refuses to go.
  BOOL ActivatePage(CZetNewWizPage* pPage, int nDirection);
  BOOL DeactivatePage(int nDirection);
  BOOL DestroyPage(CZetNewWizPage* pPage);
  BOOL SetFirstPage();
  BOOL SetLastPage();
  BOOL SetNextPage();
  BOOL SetActivePage(int nIndex);
  BOOL SetActivePage(CZetNewWizPage* pPage);
  BOOL SetActivePageByResource(UINT nID);
  void ShowWindow();

  virtual void OnWizardFinish();
  virtual void OnWizardBack();
  virtual void OnWizardNext();

  CObList m_listPages;
  int m_nPlaceholderID = 0;

 protected:
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void EnableButton(int nID, BOOL bEnable);
  // The page after (step 1) or before (step -1) the active one, or the one the page asked for.
  CZetNewWizPage* Target(LRESULT asked, int step) const;
};
