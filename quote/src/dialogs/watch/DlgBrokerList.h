// CDlgBrokerList: one Hong Kong broker followed ("经纪信息"): its names and seats, and the
// instruments in whose buy and sell queues its seats stand, from the 0x0805 answer.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZetBaseDialog.h"

struct KqHKBroker;

// The 0x0805 request: counter, key, n seats of 4 characters from 20.
std::vector<char> BuildBrokerQueueRequest(const std::vector<std::string>& seats, uint8_t counter, uint32_t key);

class CDlgBrokerList : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10162;
  enum : int { kCode = 10036, kFind = 10070, kNameC = 10318, kNameE = 10319, kSeats = 10317, kBuy = 10158,
               kSell = 16134, kSellLabel = 10186 };

  CDlgBrokerList(CWnd* parent, CWnd** holder);
  ~CDlgBrokerList() override;

  // The frame's hand-over: the seat becomes current; 1 when its broker is known.
  int SetSeat(const char* seat, int report);
  LRESULT OnAnswer(const void* record);
  uint32_t Key() const { return m_nKey; }
  uint8_t Counter() const { return m_cCounter; }
  bool AllSeats() const { return m_bAllSeats; }
  CString Seat() const { return m_strSeat; }

  BOOL OnInitDialog() override;
  void OnOK() override { OnFind(); }
  void OnCancel() override { DestroyWindow(); }

  CListCtrl m_buy, m_sell;
  CListBox m_seats;

 protected:
  afx_msg void OnFind();
  afx_msg void OnSeatChange();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnClose();
  afx_msg LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  void SwitchTo(KqHKBroker* broker);
  void SendRequest();
  void Refill();
  void Layout();

  CWnd** m_ppHolder;
  uint32_t m_nKey;  // requester key: a 32-bit id of the handle table
  uint8_t m_cCounter = 0;
  CString m_strSeat;
  bool m_bAllSeats = false;
  KqHKBroker* m_pBroker = nullptr;
  std::vector<char> m_answer;
};
