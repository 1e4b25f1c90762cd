// The network settings: the trading servers, kept as fixed-size records in the settings
// store, which the connection reads when it connects.
#pragma once

#include <afxcmn.h>
#include <afx/propsheet.h>

#include <string>
#include <vector>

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
};
