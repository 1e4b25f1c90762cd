// CPmoTabManageSet: "定义常用TAB页", the report tabs of one market (or of a tab set the
// user made): which markets, groups, blocks and block categories become tabs, in which
// order, with which properties. The user's sets live in "ReportTabUsr.ini", the delivered
// defaults in "ReportTab.ini"; OK writes the chosen set to the user's file.
#pragma once

#include "ZetBaseDialog.h"

class CPmoTabManageSet : public CZetBaseDialog {
 public:
  explicit CPmoTabManageSet(CWnd* pParent = nullptr);

  // "1000" ↔ "沪深股票" and the other market ids; other texts unchanged.
  static CString MarketNameOfId(const CString& strId);
  static CString MarketIdOfName(const CString& strName);
  static CString UserFilePath();
  static CString DefaultFilePath();

  CListBox m_lbAvailable;
  CListBox m_lbSelected;
  CComboBox m_cbMarket;
  CComboBox m_cbCategory;
  CString m_strMarket;
  CStringArray m_ayEntries;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnMarketChanged();
  afx_msg void OnCategoryChanged();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnRemoveAll();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnProperties();
  afx_msg void OnRestore();
  afx_msg void OnNewSet();
  afx_msg void OnSelectedFocus();
  afx_msg void OnAvailableFocus();
  DECLARE_MESSAGE_MAP()

 private:
  void FillMarkets();
  void FillCategories();
  void FillSelected(bool bDefaultsOnly);
  void FillAvailable();
  void MarkAvailable(const CString& strText, bool bMark);
  CString EntryForItem(const CString& strText, int nData) const;
  void Move(int nStep);
};
