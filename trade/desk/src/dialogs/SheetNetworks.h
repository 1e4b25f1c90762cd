// The network settings: the trading servers, kept as fixed-size records in the settings
// store, which the connection reads when it connects.
#pragma once

#include <afxcmn.h>
#include <afx/propsheet.h>

#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "toolkit/XTPResize.h"

struct HostRow {
  std::string name, address, port;
};
// The stored servers in key order.
std::vector<HostRow> LoadHostRows();
// Replaces the stored list with rows in order (a later row of the same name wins; a port
// that is no number stores 0; names and addresses longer than their fields are cut on a
// character boundary) in one save, then has the connection reload it. false: nothing
// changed.
bool SaveHostRows(const std::vector<HostRow>& rows);

struct ProxyRow {
  dealboard::ProxyRecord record{};  // the password in plain text while edited
  bool inUse = false;
};
// The stored proxies in key order, the one in use marked.
std::vector<ProxyRow> LoadProxyRows();
// Replaces the stored proxies (passwords in the protected form) and names the last marked
// row as the one in use (none marked: no proxy). false: nothing changed.
bool SaveProxyRows(const std::vector<ProxyRow>& rows);

class CDlgProxyInfo : public CXTPResizeDialog {
 public:
  CDlgProxyInfo(LPCSTR caption, CWnd* pParent);
  BOOL OnInitDialog() override;
  dealboard::ProxyRecord m_record{};

 protected:
  void OnOK() override;

 private:
  CString m_strCaption;
};

class CPageProxy : public CPropertyPage {
 public:
  CPageProxy();
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  const std::vector<ProxyRow>& Rows() const { return m_rows; }
  // "使用代理" (the row) or "取消代理" (row -1 clears every mark).
  void UseProxy(int row);

 protected:
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnModify();
  afx_msg void OnActivate(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRow(int i);
  CListCtrl m_list;
  std::vector<ProxyRow> m_rows;
};

class CDlgHostInfo : public CXTPResizeDialog {
 public:
  CDlgHostInfo(LPCSTR caption, CWnd* pParent);
  BOOL OnInitDialog() override;
  HostRow m_row;

 protected:
  void OnOK() override;

 private:
  CString m_strCaption;
};

class CPageHosts : public CPropertyPage {
 public:
  CPageHosts();
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  std::vector<HostRow> Rows() const;

 protected:
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnModify();
  afx_msg void OnActivate(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void SetRow(int i, const HostRow& r);
  CListCtrl m_list;
};

class CSheetNetworks : public CPropertySheet {
 public:
  explicit CSheetNetworks(CWnd* pParent = nullptr);
  CPageHosts m_hosts;
  CPageProxy m_proxy;
};
