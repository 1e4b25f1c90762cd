// The preferred-server test: probes every quote server of a list side by side (each
// through a connection manager of its own), shows a speed class per server, sorts them
// fastest first and stores that order. The dialog lives on a user-interface thread of its
// own; RunServerTest waits for it in a message loop so that it looks modal to the caller.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>
#include <afxwin.h>

#include <ZetBaseDialog.h>

#include <cstdint>
#include <vector>

#include "KqConfigBase.h"

class CCommDataManager;
class CAsyncSocket;

// One probed row, owned by the dialog.
struct SrvTestRecord {
  int64_t m_tStart = 0;     // seconds (_time64) when the probe was made
  int64_t m_tEnd = 0;       // seconds of the answer; 0 until then
  int m_nState = 1;         // 1 testing, 2 finished
  CCommDataManager* m_pManager = nullptr;  // the probe's own manager (library list)
  int m_nRow = -1;
  int m_nResult = 0;        // tick counter while testing; seconds once ready;
                            // SRVTEST_RESULT_TEXT once finished with a text
  // What the sort goes by: milliseconds from the probe's start to its answer, or
  // SRVTEST_NO_TIME while none came.
  uint32_t m_dwStartMs = 0;
  uint32_t m_dwElapsedMs = 0xFFFFFFFFu;
  // Outside-list probes only measure the connect; they own their socket.
  CAsyncSocket* m_pSocket = nullptr;
  DWORD m_hConnect = 0;     // the probe map's key
};

constexpr int SRVTEST_RESULT_TEXT = 16777215;
constexpr uint32_t SRVTEST_NO_TIME = 0xFFFFFFFFu;

// The speed class of a probe that became ready after nSeconds.
CString SrvTestSpeedClass(int nSeconds);
// The sort order of two rows' records (either may be null): negative when a goes first.
// Rows with a measured time come first, fastest first; then rows without one (failed,
// stopped), then rows that never got a record; equal keys keep their list order.
int SrvTestCompare(const SrvTestRecord* a, const SrvTestRecord* b);

// The default site name that the shared server information holds for a server type:
// types 1 to 6 and 7; empty for any other.
CString GetDefaultSiteName(const DqtCommonalityInfo& info, int nType);

// Opens the test and waits until its window has gone. pOwner: the window whose site list
// (control 1068) is refilled after a library-list test; pszProfile: an outside program's
// server list (INI, section "行情服务地址"), kept from the last call that gave one;
// phCombo: that program's combo box, refilled with the sorted names. 1 when the test ran
// or its window was already open, 0 when refused.
int RunServerTest(CWnd* pOwner, LPCSTR pszProfile, DWORD dwOptions, HWND* phCombo);

class CSrvTest;
// The open test window (on the test's own thread), or null.
CSrvTest* SrvTestCurrentWindow();

extern "C" {
// For outside programs: the test over their server list, without owner.
int WINAPI ZetSrvTest(LPCSTR pszProfile, DWORD dwOptions, HWND* phCombo);
}

class CSrvTest : public CZetBaseDialog {
 public:
  enum { IDD = 11016 };

  // With a main-window slot the dialog is created at once, shown, and starts testing.
  explicit CSrvTest(CWnd** ppMainWnd, CWnd* pParent = nullptr);
  ~CSrvTest() override;

  // Testing: button 1 reads "停止".
  BOOL IsTesting() const { return m_bTesting; }
  // Row count and the status column of a row, for callers that watch the test.
  int GetRowCount() const;
  CString GetRowStatus(int nRow) const;
  const SrvTestRecord* GetRowRecord(int nRow) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // "测试" / "停止"
  void OnCancel() override;  // "登录" and closing

  afx_msg LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLimitCheck();
  // An outside probe's connect ended (wParam its key, lParam the socket error).
  afx_msg LRESULT OnProbeConnected(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void FillOutsideList();
  void FillLibraryList();
  void AddRow(const DqtConnectParam& server);
  void StartTest();
  void StopTest();
  SrvTestRecord* StartProbe(int nRow);
  void Finish(SrvTestRecord* pRecord, LPCSTR pszText);
  void ShowTestState(SrvTestRecord* pRecord, LPCSTR pszText);
  void SortRows();
  void SaveResult();
  void FreeProbes();
  void CloseProbe(SrvTestRecord* pRecord);
  int RowOf(const SrvTestRecord* pRecord) const;
  SrvTestRecord* RecordOf(DWORD hConnect);

  CWnd** m_ppMainWnd = nullptr;
  CMap<DWORD, DWORD, SrvTestRecord*, SrvTestRecord*> m_mapProbe;
  CListCtrl m_list;
  CImageList m_images;
  CEdit m_editLimit;
  int m_nLimit = 0;
  BOOL m_bTesting = FALSE;
  BOOL m_bOutside = FALSE;  // the rows came from an outside list
  DWORD m_dwNextKey = 1;     // probe-map keys of outside probes
  std::vector<SrvTestRecord*> m_records;  // every record of the current test, owned
};
