// PMOBlockPPageT: the wizard's second page, "选择股票": candidates of a market group and
// class (filtered by code or name) moved to and from the block's member list. Every row
// keeps its instrument's own 8-byte key, so a member the code tables do not know stays a
// member.
#pragma once

#include <afxwin.h>

#include <deque>
#include <vector>

#include "MarketRecords.h"
#include "ZetBaseDialog.h"

class PMOBlockPPageT : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 30864;
  enum : int {
    kGroup = 10372, kMarket = 10373, kField = 10374, kFilterText = 10375, kFilter = 10376, kCandidates = 10004,
    kChosen = 10008, kAdd = 10009, kAddAll = 10139, kRemove = 1218, kRemoveAll = 1219, kUp = 10010, kDown = 10011
  };
  // What a row of either list stands for.
  struct Row {
    CodeInfo key;
    StockUserInfo* stock;  // null for a member the code tables do not know
  };

  PMOBlockPPageT();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  void FillMarkets();
  void FillCandidates(bool filter);
  void AddClassInstruments(short classCode, bool filter, int field, const CString& text);
  // The block's members into "选择数据", in file order.
  void LoadBlock(const CString& block);
  // The keys of "选择数据", in order.
  std::vector<CodeInfo> ChosenKeys() const;

  void OnAdd();
  void OnAddAll();
  void OnRemove();
  void OnRemoveAll();
  void OnUp();
  void OnDown();

  int m_nGroup = 0x1000;

 protected:
  afx_msg void OnGroupChange();
  afx_msg void OnMarketChange();
  afx_msg void OnFilter();
  afx_msg void OnCandidateDoubleClick();
  afx_msg void OnChosenDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  Row* NewRow(const CodeInfo& key, StockUserInfo* stock);
  // Moves the selected row of one list to the other unless a row there begins with its
  // text (case ignored); the row stays selected where it went (or the one it met).
  void MoveSelected(CListBox& from, CListBox& to, bool keepIndex);
  int StartsWithRow(CListBox& list, const CString& text) const;
  CListBox m_candidates;
  CListBox m_chosen;
  std::deque<Row> m_rows;
};
