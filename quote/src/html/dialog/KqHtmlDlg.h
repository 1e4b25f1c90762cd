// CKqHtmlDlg: the one modeless HTML dialog of the client: a drawn tab strip over an HTML
// view it owns; its one tab "添加账户" shows the account form built into the program.
#pragma once

#include <afxcmn.h>

#include "ZetBaseDialog.h"
#include "ZetDrawTabCtrl.h"
#include "app/tables/ProgramTables.h"

class CKqHtmlView;

class CKqHtmlDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10044, kTabId = 10163, kAccountPage = 10045;

  class CCurTabCtrl : public CZetDrawTabCtrl {
   public:
    void OnTcnSelchange(NMHDR* pNMHDR, LRESULT* pResult) override;
    COLORREF* GetTextFgColor() override { return &m_fg; }
    COLORREF* GetTextBkColor() override { return &m_bk; }
    COLORREF* GetPageBkColor() override { return &m_page; }
    COLORREF* GetActiveTextFgColor() override { return &m_activeFg; }
    COLORREF* GetActiveTextBkColor() override { return &m_activeBk; }
    void GetGridPen(CPen* pPen) override { pPen->CreatePen(PS_SOLID, 1, RGB(128, 128, 128)); }

   private:
    COLORREF m_fg = RGB(0, 0, 0), m_bk = RGB(212, 208, 200), m_page = RGB(255, 255, 255);
    COLORREF m_activeFg = RGB(0, 0, 160), m_activeBk = RGB(255, 255, 255);
  };

  explicit CKqHtmlDlg(CWnd* pParent = nullptr);
  ~CKqHtmlDlg() override;

  // The one dialog, shown with the command; made when there is none.
  static CKqHtmlDlg* ShowInstance(int nCmdShow);
  void OpenSelectedTab();
  void OpenTabItem(const kr::quote::tables::HtmlTabItem* pItem);

  BOOL OnInitDialog() override;
  CKqHtmlView* m_pHtmlView = nullptr;  // owned
  CCurTabCtrl m_wndTab;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CRect PageArea();
};

extern CKqHtmlDlg* g_pHtmlDlg;
