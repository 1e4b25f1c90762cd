// PmoDlgSrvCondition ("系统选股"): the quote server's selection conditions by category (the
// tabs of "condition.ini"), the stocks that meet the chosen one (a 0x0408 request) with their
// price, open and rise, kept current by the quote answers and pushes.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>
#include <afxwin.h>

#include <cstdint>
#include <vector>

#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"
#include "ZetTabCtrl.h"

class StockUserInfo;
struct CodeInfo;

// The 64-byte condition request: type 0x0408, the packet index, the key, length 64, the name
// in 32 bytes from 24 (a name of 32 bytes or more fills them without a terminating zero).
std::vector<char> BuildConditionRequest(const CString& name, uint8_t packetIndex, uint32_t key);
// Sends it through the active page frame; nothing without one.
void RequestConditionStocks(const CString& name, uint32_t key);
// The rows' own push subscription: per server group with stocks, a 0x0A01 registration of
// them under the key. The server adds the codes to the pushes it keeps for the client, so the
// pages' pushes go on; a page that renews its own later clears them.
void AddPushRegistrations(CArray<StockUserInfo*, StockUserInfo*>& stocks, uint8_t packetIndex, uint32_t key,
                          CArray<char*, char*>& requests, CArray<short, short>& lengths);

class PmoDlgSrvCondition : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 30866;
  enum : int {
    kClose = IDCANCEL, kTabs = 1100, kConditions = 1038, kResults = 1037, kNoteButton = 10408, kNote = 10409,
    kTrend = 3, kTech = 4
  };

  PmoDlgSrvCondition(CWnd* parent, CWnd** holder);
  ~PmoDlgSrvCondition() override;

  // The requester key of this window's requests: a 32-bit id of the handle table.
  uint32_t Key() const { return m_nKey; }
  // The conditions of the current tab; the first one chosen.
  void FillConditions();
  // A communication notification's answer; 0.
  LRESULT OnAnswer(const void* record);
  // The text of a row's columns 2 to 4 from a last and an open price.
  static void PriceTexts(const StockUserInfo& stock, int32_t last, int32_t open, CString out[3]);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

  CZetTabCtrl m_tabs;
  CListCtrl m_conditions;
  CZetListCtrlBase m_results;
  CString m_strNote;
  int m_bShowNote = 0;
  uint8_t m_cQuoteIndex = 0;
  std::vector<StockUserInfo*> m_ayRows;

 protected:
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnConditionChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNoteButton();
  afx_msg void OnOpenStock();
  afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  CString ConditionFile() const;
  CString CurrentCategory() const;
  void Layout();
  void ShowNoteOrResults();
  void TakeCodes(const unsigned char* p, long length);
  void RequestQuotes();
  void RefreshRow(const CodeInfo& code, int32_t last, const int32_t* open);

  CWnd** m_ppHolder;
  uint32_t m_nKey;
};
