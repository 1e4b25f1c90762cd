// The connection speed test: connects to the configured servers of each market in turn
// (the markets side by side, through one connection manager), measures in milliseconds
// how long each takes to be ready, lists the results and can store the order it found:
// per market the fastest server becomes the default and the sections are rewritten
// fastest first. Manual (a visible window, "测试") or automatic (the login page creates it
// hidden, starts it, polls IsTestDone and closes it).
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include <ZetBaseDialog.h>

#include <CommDataManager.h>

#include <cstdint>

#include "KqConfigBase.h"

#pragma pack(push, 1)
// One tested server.
struct tagConnectParam {
  int32_t m_nMarket;      // server type 1 to 6
  uint32_t m_dwTime;      // start tick, then the elapsed milliseconds once answered
  uint8_t m_cState;       // SPEED_* below
  DqtConnectParam m_server;
};
#pragma pack(pop)
static_assert(sizeof(tagConnectParam) == 9 + 830);

enum : uint8_t {
  SPEED_UNTESTED = 0,
  SPEED_READY = 1,
  SPEED_FAILED = 2,   // no answer within the server wait
  SPEED_ERROR = 3,    // the connect call failed
  SPEED_REFUSED = 4,  // refused with a text
};

// The fastest ready entry of a market in results, or -1; on equal times the earlier wins.
int SpeedTestFastest(const CArray<tagConnectParam, tagConnectParam&>& results, int nMarket);
// The order in which the sections are written back: per market 1 to 6 its ready entries
// fastest first, then every other entry in test order. Indexes into results.
void SpeedTestSaveOrder(const CArray<tagConnectParam, tagConnectParam&>& results, CArray<int, int>& order);

class CSpeedTestDlg : public CZetBaseDialog {
 public:
  enum { IDD = 11012 };

  // Creates the (modeless) window at once. ppOwnerSlot: cleared when the window closes.
  CSpeedTestDlg(CWnd* pParent = nullptr, CSpeedTestDlg** ppOwnerSlot = nullptr);
  ~CSpeedTestDlg() override;

  // Automatic mode with that server wait; the number of servers of the markets that have
  // more than one.
  int SetAutoTest(int nServerWait);
  void SetTotalWait(int nSeconds) { m_nTotalWait = nSeconds; }
  void StartAutoTest();
  // 1 when the overall time is over, or when the result is to be saved and every market's
  // cycle has finished.
  int IsTestDone();
  void CloseTest();

  int GetState() const { return m_nState; }
  int GetMarketsLeft() const { return m_nMarketsLeft; }
  const CArray<tagConnectParam, tagConnectParam&>& GetResults() const { return m_results; }

  virtual void OnTestTimer(UINT_PTR nIDEvent);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  afx_msg LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTestButton();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()

 private:
  void CountServers();
  void StartTest();
  void TestServer(int nMarket);
  void MoveToNextServer(int nMarket);
  void MarketFinished();
  void AddResultLine(const tagConnectParam& entry, LPCSTR pszText);
  void ShowSummary();
  void SaveResult();
  // The latest entry of the server in the market (only one still waited for, when asked).
  int FindEntry(int nMarket, LPCSTR pszName, bool bUntestedOnly);

  int m_nState = 0;
  int m_nMarketsLeft = 6;
  int m_nServerWait = 0;
  BOOL m_bSaveResult = TRUE;
  CSpeedTestDlg** m_ppOwnerSlot = nullptr;
  CCommDataManager m_manager;
  DqtCommonalityInfo m_info{};
  CArray<tagConnectParam, tagConnectParam&> m_results;
  int m_nTotalWait = 100000;
  BOOL m_bTimeOver = FALSE;
  BOOL m_bAuto = FALSE;
  int m_nServerCount[6] = {};
};
