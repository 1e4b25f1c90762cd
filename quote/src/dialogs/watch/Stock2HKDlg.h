// CStock2HKDlg: the companies with both an A share and an H share ("HACompare.txt" of the
// settings folder), both latest prices and their difference. One request 800 ms after it
// opens, then the pushed status records.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MarketRecords.h"
#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"

struct HAStockInfo {
  StockUserInfo a;
  StockUserInfo h;
  float fAPrice = 0;
  float fHPrice = 0;
  int32_t nRow = 0;
};

// The 0x0201 record of the request: index, key, n codes from 20 and 8 zero bytes after.
std::vector<char> BuildPairQuoteRecord(const std::vector<const CodeInfo*>& codes, uint8_t index, uint32_t key);

class CStock2HKDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10272;
  enum : int { kList = 1205 };
  static constexpr UINT kRequestDelayMs = 800;

  CStock2HKDlg(CWnd* parent, CWnd** holder);
  ~CStock2HKDlg() override;

  // The lines of the file: each "A code,H code[,...]" whose two codes the code table knows.
  void LoadPairs(const std::string& text);
  // The request of both lists of shares (H, then A) through SendCompData.
  void RequestQuotes();
  LRESULT OnAnswer(const void* record);
  uint32_t Key() const { return m_nKey; }
  uint8_t Index() const { return m_cIndex; }
  const std::vector<std::unique_ptr<HAStockInfo>>& Pairs() const { return m_ayPairs; }

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { DestroyWindow(); }

  CZetListCtrlBase m_list;

 protected:
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  void SetPrice(const CodeInfo& code, int32_t price);
  void UpdateDifferences();

  CWnd** m_ppHolder;
  uint32_t m_nKey;  // requester key and timer id: a 32-bit id of the handle table
  uint8_t m_cIndex = 0;
  std::vector<std::unique_ptr<HAStockInfo>> m_ayPairs;
  CArray<StockUserInfo*, StockUserInfo*> m_ayRequested;
};
