// CPropertyPageAddress: the sites of one market in the settings sheet (add, change,
// delete, the market's default site, the main login market), and the shared operations
// the login page and the server test use on the market defaults.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>

#include <map>
#include <vector>

#include "KqConfigBase.h"

class CPropertyPageAddress;

// The open address page of each market (1 to 7), filled by the settings sheet as it adds
// its pages and emptied when the sheet closes; the pages find each other through it.
using CommAddressPageMap = std::map<int, CPropertyPageAddress*>;
CommAddressPageMap& CommAddressPages();

// 1 while the login sheet is built and shown, 0 from the moment the settings sheet is.
int CommIsLoginSheet();
void CommSetLoginSheet(int nLoginSheet);

// Markets 1 to 6: mode 0 stores "<market word>-<name>" as the market's default site and
// saves the shared record (answers empty); another mode answers the stored default.
// Any other market saves the shared record and answers empty.
CString SetDefaultSite(int nMarket, int nMode, LPCSTR pszName);

class CPropertyPageAddress : public CPropertyPage {
  DECLARE_DYNAMIC(CPropertyPageAddress)

 public:
  // The template picks the market: 11001 quotes, 11004 futures, 11003 information,
  // 11005 foreign exchange, 11006 Hong Kong, 11008 foreign markets, 11019 trading.
  explicit CPropertyPageAddress(UINT nIDTemplate);
  ~CPropertyPageAddress() override;

  static int MarketOfTemplate(UINT nIDTemplate);
  int GetMarket() const { return m_nMarket; }
  UINT GetTemplate() const { return m_nTemplate; }

  BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr) override;
  using CPropertyPage::Create;

  // Another page took the main login mark: this page's box goes unchecked and usable.
  void ReleaseMainLogin();

  CListCtrl m_listSites;
  CImageList m_images;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnAdd();
  afx_msg void OnChange();
  afx_msg void OnDelete();
  afx_msg void OnMakeDefault();
  afx_msg void OnMainLogin();
  afx_msg void OnAutoSelect();
  afx_msg void OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CString SectionOfRow(int nRow) const;
  void AppendSite(const DqtConnectParam& site, int nAt = -1);
  void SelectRow(int nRow);
  void MakeDefault(int nRow);
  int IsDefaultRow(int nRow) const;
  void UpdateButtons();

  UINT m_nTemplate;
  int m_nMarket;
};
