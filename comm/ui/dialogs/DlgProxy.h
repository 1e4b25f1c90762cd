// The named proxies of the communication profile: CDlgProxySetting edits one entry,
// PMODlgProxyList lists them and keeps the default. An entry is a 264-byte ProxyInfoEx
// stored under the section and key "代理1-<name>"; "代理0-..." entries belong to the
// market-data client's own settings and are shown but never changed here. The default
// entry is copied into the shared server information, which is saved at once.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "KqConfigBase.h"
#include "ZetBaseDialog.h"
#include "res/dlg_res.h"

class CDlgProxySetting : public CZetBaseDialog {
 public:
  enum { IDD = IDD_PROXY_SETTING };

  explicit CDlgProxySetting(CWnd* pParent = nullptr);

  // "代理1-" and the name the user typed.
  static CString EntryNameOf(const CString& strProxyName);
  // The typed name back from an entry name ("代理" and the two characters behind it cut
  // off); any other text as it is.
  static CString ProxyNameOf(const CString& strEntryName);

  CString m_strAddress;
  CString m_strUserID;
  int m_nPort = 0;
  CString m_strPassword;
  CString m_strProxyName;
  int m_nType = 0;  // 0 Socks4, 1 HTTP CONNECT, 2 Socks5, 3 HTTP GET tunnel, 5 Socks4A
  CString m_strOldName;
  CString m_strEntryName;  // built on OK

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnTypeClicked(UINT nID);
  DECLARE_MESSAGE_MAP()

 private:
  void Refuse(LPCSTR pszText, UINT nType);
};

class PMODlgProxyList : public CZetBaseDialog {
 public:
  enum { IDD = IDD_PROXY_LIST };

  explicit PMODlgProxyList(CWnd* pParent = nullptr);
  ~PMODlgProxyList() override;

  // The rows in list order and which one carries the default mark (-1: none).
  int GetRowCount() const;
  CString GetRowName(int nRow) const;
  int GetDefaultRow() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnChange();
  afx_msg void OnDelete();
  afx_msg void OnMakeDefault();
  afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void AddRow(int nAt, const CString& strName, const ProxyInfoEx& proxy);
  void ShowRow(int nRow, const CString& strName, const ProxyInfoEx& proxy);
  void Select(int nRow);
  void MakeDefault(int nRow);
  void UpdateButtons();
  int SelectedRow() const;
  int MarkedRow() const;
  static bool IsClientEntry(const CString& strName);

  CListCtrl m_list;
  CImageList m_images;
};
