// CDlgMassData: the big-order window ("大单"): the big-order list over its class range, and
// the range applied at once. One exists in the program: the page view makes it on first use
// and only shows it afterwards; "关闭" hides it.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

class CGridMassData;

class CDlgMassData : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgMassData)

 public:
  // ppInstance: the program's pointer to the single window.
  CDlgMassData(CWnd* pParent, CDlgMassData** ppInstance);
  ~CDlgMassData() override;

  // The single window: made from template 10152 when there is none, then shown.
  static CDlgMassData* ShowSingle(CWnd* pParent);
  static CDlgMassData* s_pInstance;

  CGridMassData* GetGrid() const { return m_pGrid; }
  // Both bounds unchanged: nothing; a refused range: the message and the grid's bounds back;
  // else the grid's range, the profile and a new request.
  void OnApply();

  int m_nBegin = 0;
  int m_nEnd = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  CGridMassData* m_pGrid = nullptr;
  CDlgMassData** m_ppInstance;
};
