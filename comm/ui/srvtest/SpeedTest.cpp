/*
 * Times how long servers take to become ready, the markets side by side, and can store what it
 * found. StartTest opens a cycle per market: TestServer notes the tick and connects, then a
 * notification, a timeout or a failed call closes the entry and MoveToNextServer picks the next
 * server until one comes round again. MarketFinished counts the cycles down and the last one shows
 * the summary. m_results collects the entries, while a connection's m_sParam tells which server
 * its market is at. Nothing is stored before the window closes.
 */
#include "SpeedTest.h"

#include <vector>

#include "../res/srvtest_res.h"
#include "CommApi.h"
#include "CommModule.h"
#include "CommNotify.h"
#include "FixedField.h"
#include "ProfileRewrite.h"
#include "SrvTest.h"
#include "SysbenchMessages.h"

namespace {

using commfield::FieldText;
using commfield::CopyField;

const char kWaitSection[] = "通讯测试时间";
const char kWaitKey[] = "通讯测试等待时间";
const char kTextNoServer[] = "不能够连接到服务器,请确认地址、端口是否正确！";
const int kNameWidthPx = 150;

CString NameOf(const DqtConnectParam& p) { return FieldText(p.m_szServerName, sizeof p.m_szServerName); }


bool IsMarket(UINT_PTR id) { return id >= 1 && id <= 6; }

}  // namespace

int SpeedTestFastest(const CArray<tagConnectParam, tagConnectParam&>& results, int nMarket) {
  int best = -1;
  for (INT_PTR i = 0; i < results.GetSize(); ++i) {
    const tagConnectParam& e = results[i];
    if (e.m_nMarket != nMarket || e.m_cState != SPEED_READY) continue;
    // Times 120, 80, 80 give index 1, because an equal time does not replace the best.
    if (best < 0 || e.m_dwTime < results[best].m_dwTime) best = (int)i;
  }
  return best;
}

void SpeedTestSaveOrder(const CArray<tagConnectParam, tagConnectParam&>& results, CArray<int, int>& order) {
  order.RemoveAll();
  CArray<tagConnectParam, tagConnectParam&> work;
  // Picked entries are removed from this copy so that the next search finds the next fastest;
  // index shrinks with it and leads back to results. Ready times 300, 100, 200 in one market are
  // picked at 1, 1 and 0, which index turns into 1, 2, 0.
  work.Copy(results);
  std::vector<int> index((size_t)results.GetSize());
  for (size_t i = 0; i < index.size(); ++i) index[i] = (int)i;
  for (int market = 1; market <= 6; ++market) {
    for (int pick; (pick = SpeedTestFastest(work, market)) >= 0;) {
      order.Add(index[(size_t)pick]);
      work.RemoveAt(pick);
      index.erase(index.begin() + pick);
    }
  }
  for (int i : index) order.Add(i);
}

BEGIN_MESSAGE_MAP(CSpeedTestDlg, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CSpeedTestDlg::OnCommNotify)
  ON_BN_CLICKED(IDC_SPEED_TEST, &CSpeedTestDlg::OnTestButton)
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSpeedTestDlg::CSpeedTestDlg(CWnd* pParent, CSpeedTestDlg** ppOwnerSlot)
    : CZetBaseDialog(IDD, pParent), m_ppOwnerSlot(ppOwnerSlot) {
  // Create sends WM_INITDIALOG before it returns, so OnInitDialog runs inside this constructor and
  // may rely only on members that are already initialized.
  Create(IDD, pParent);
}

CSpeedTestDlg::~CSpeedTestDlg() { m_manager.SetAllThreadExit(); }

void CSpeedTestDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SPEED_WAIT, m_nServerWait);
  DDX_Check(pDX, IDC_SPEED_SAVE, m_bSaveResult);
}

BOOL CSpeedTestDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Filled once per window: the default sites and the common account that MoveToNextServer uses
  // come from this state of the settings, even if they change during the test.
  CommGetApp().GetCommonalityInfo(m_info);
  m_nServerWait = 0;
  UpdateData(FALSE);
  return TRUE;
}

void CSpeedTestDlg::CountServers() {
  for (int market = 1; market <= 6; ++market) {
    CStringArray names;
    m_nServerCount[market - 1] = CommGetApp().GetServerList(names, (char)market);
  }
}

int CSpeedTestDlg::SetAutoTest(int nServerWait) {
  // This flag keeps StartTest from reading the wait out of the dialog, and OnCancel from writing
  // it to the client's profile.
  m_bAuto = TRUE;
  m_nServerWait = nServerWait;
  CountServers();
  int total = 0;
  // A market with a single server has nothing to compare and is left out: counts 3, 1, 0, 2, 0, 0
  // give 5.
  for (int n : m_nServerCount)
    if (n > 1) total += n;
  return total;
}

void CSpeedTestDlg::StartAutoTest() {
  CountServers();
  StartTest();
}

// Before the first start m_nMarketsLeft is 6, so the answer is 0. When StartTest finds no market
// to test, the count is 0 at once and a test to be saved is done immediately.
int CSpeedTestDlg::IsTestDone() { return m_bTimeOver || (m_bSaveResult && m_nMarketsLeft == 0) ? 1 : 0; }

void CSpeedTestDlg::CloseTest() { OnCancel(); }

void CSpeedTestDlg::OnTestButton() { StartTest(); }

void CSpeedTestDlg::StartTest() {
  m_bTimeOver = FALSE;
  if (!m_bAuto) UpdateData(TRUE);
  // Timers and connections of an earlier run end first; a leftover market timer would otherwise
  // cut short the new run's first server.
  for (int market = 1; market <= 6; ++market) KillTimer((UINT_PTR)market);
  m_manager.SetAllThreadExit();

  BYTE test[7] = {};
  m_nMarketsLeft = 0;
  for (int market = 1; market <= 6; ++market) {
    // A manual test takes all six markets, an automatic one those with a choice: counts 3, 1, 0,
    // 2, 0, 0 select markets 1 and 4 and set m_nMarketsLeft to 2. The count must be complete
    // before the first TestServer, which can finish a market within the call.
    test[market] = !m_bAuto || m_nServerCount[market - 1] > 1 ? 1 : 0;
    m_nMarketsLeft += test[market];
  }
  // The manager's own reconnection would move a binding to the next server and store
  // that as the default while the test still measures.
  m_manager.SetAutoTimer(0);
  m_manager.InitAllComm(m_hWnd, g_nNotifyMessage, test[1], test[3], test[2], test[4], test[5], test[6], 0, nullptr);

  m_results.RemoveAll();
  SendDlgItemMessage(IDC_SPEED_LIST, LB_RESETCONTENT, 0, 0);
  m_nState = 1;
  SetDlgItemText(IDC_SPEED_STATE, "开始测试...\n测试过程中关闭将不会保存结果!");
  GetDlgItem(IDC_SPEED_STATE)->Invalidate();
  KillTimer((UINT_PTR)this);
  // The object's address is the id of the overall timer, and ids 1 to 6 belong to the markets;
  // OnTimer tells them apart by this. The default of 100000 seconds becomes 100000000 ms, which
  // still fits a UINT.
  SetTimer((UINT_PTR)this, (UINT)m_nTotalWait * 1000u, nullptr);
  for (int market = 1; market <= 6; ++market)
    if (test[market]) TestServer(market);
}

// Starts the connect to the server named in the market's record and returns without waiting for
// the outcome. A connect call that fails at once leads through MoveToNextServer back into this
// method for the next server.
void CSpeedTestDlg::TestServer(int nMarket) {
  if (m_bTimeOver) return;
  CommThreadData* binding = nullptr;
  CCommunicationDllConnect* conn = m_manager.GetCommByID((short)nMarket, &binding);
  if (!conn || !binding) return;
  // A record without a name has no server to try, so the market's cycle ends here and is counted
  // off.
  if (NameOf(conn->m_sParam).IsEmpty()) {
    MarketFinished();
    return;
  }
  if (!binding->IsNeedConnect(-1)) return;
  if (conn->IsConnect()) conn->DqtDisconnect();
  tagConnectParam entry{};
  entry.m_nMarket = nMarket;
  entry.m_dwTime = (uint32_t)GetTickCount();
  entry.m_cState = SPEED_UNTESTED;
  entry.m_server = conn->m_sParam;
  // Entered before the connect, so that the answer finds an untested entry to close.
  const INT_PTR at = m_results.Add(entry);
  if (!conn->DqtConnect()) {
    // The start tick must go, or it would be listed as the elapsed time.
    m_results[at].m_dwTime = 0;
    m_results[at].m_cState = SPEED_ERROR;
    AddResultLine(m_results[at], nullptr);
    MoveToNextServer(nMarket);
    return;
  }
  // With a wait of 0 there is no limit per server, and an unanswered connect holds its market
  // until the overall time is over.
  if (m_nServerWait > 0) SetTimer((UINT_PTR)nMarket, (UINT)m_nServerWait * 1000u, nullptr);
}

void CSpeedTestDlg::MoveToNextServer(int nMarket) {
  CCommunicationDllConnect* conn = m_manager.GetCommByID((short)nMarket);
  if (!conn) return;
  CString reference = NameOf(conn->m_sParam);
  if (reference.IsEmpty()) reference = GetDefaultSiteName(m_info, nMarket);
  DqtConnectParam next{};
  // A server that is no longer in the list has no next one: testing it again would
  // never end the cycle.
  if (!CommGetApp().GetNextServer(reference, next, (char)nMarket) || FindEntry(nMarket, NameOf(next), false) >= 0) {
    MarketFinished();
    return;
  }
  DqtConnectParam& rec = conn->m_sParam;
  CopyField(rec.m_szServerName, sizeof rec.m_szServerName, next.m_szServerName, sizeof next.m_szServerName);
  CopyField(rec.m_szServerAddr, sizeof rec.m_szServerAddr, next.m_szServerAddr, sizeof next.m_szServerAddr);
  rec.m_nPort = next.m_nPort;
  const bool common = m_info.m_cCommonAccount != 0;
  // With the common account its user, password and flag go with every server; otherwise the next
  // server's own do. All three must come from the same source.
  CopyField(rec.m_szUserName, sizeof rec.m_szUserName, common ? m_info.m_szCommonUser : next.m_szUserName, 64);
  CopyField(rec.m_szPassword, sizeof rec.m_szPassword, common ? m_info.m_szCommonPwd : next.m_szPassword, 64);
  rec.m_cAccountFlag = common ? m_info.m_cCommonAccountFlag : next.m_cAccountFlag;
  TestServer(nMarket);
}

void CSpeedTestDlg::MarketFinished() {
  // At 0 the count stays put, so a further end cannot show the summary twice or make the count
  // negative.
  if (m_nMarketsLeft <= 0) return;
  if (--m_nMarketsLeft > 0) return;
  for (int market = 1; market <= 6; ++market) KillTimer((UINT_PTR)market);
  m_nState = 2;
  ShowSummary();
}

int CSpeedTestDlg::FindEntry(int nMarket, LPCSTR pszName, bool bUntestedOnly) {
  // Searched from the end, so a server entered twice yields its newest entry; names must match in
  // case too.
  for (INT_PTR i = m_results.GetSize() - 1; i >= 0; --i) {
    const tagConnectParam& e = m_results[i];
    if (e.m_nMarket != nMarket || NameOf(e.m_server) != pszName) continue;
    if (bUntestedOnly && e.m_cState != SPEED_UNTESTED) continue;
    return (int)i;
  }
  return -1;
}

LRESULT CSpeedTestDlg::OnCommNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0 || !lParam) return 0;
  auto* rec = reinterpret_cast<const CommNotifyRecord*>(lParam);
  short market = 0;
  CCommunicationDllConnect* conn = m_manager.GetCommBySessionID((long)rec->m_hHandle, &market);
  if (!conn) return 0;
  if (rec->m_dwEvent != COMM_EVENT_READY && rec->m_dwEvent != COMM_EVENT_FAILURE) return 0;
  // The timer id is shared by all servers of the market; left running, it would strike the next
  // one.
  KillTimer((UINT_PTR)market);
  // Only the server still waited for takes the answer; one that timed out keeps its result.
  const int at = FindEntry(market, NameOf(conn->m_sParam), true);
  if (at < 0) return 0;
  tagConnectParam& entry = m_results[at];
  // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFF00 and now 0x100
  // give 0x200, or 512 ms.
  entry.m_dwTime = (uint32_t)GetTickCount() - entry.m_dwTime;
  if (rec->m_dwEvent == COMM_EVENT_READY) {
    entry.m_cState = SPEED_READY;
    AddResultLine(entry, nullptr);
  } else {
    entry.m_cState = SPEED_REFUSED;
    const char* text = nullptr;
    // The text is read only when the record is large enough to carry one; a missing or empty text
    // is replaced by the standard message.
    if (rec->m_dwSize >= COMM_RECORD_TEXT) text = (const char*)((const CommNotifyText*)rec)->m_pData;
    AddResultLine(entry, text && *text ? text : kTextNoServer);
  }
  // The entry is closed before the disconnect, so a further event for this server finds nothing
  // untested.
  conn->DqtDisconnect();
  MoveToNextServer(market);
  return 0;
}

void CSpeedTestDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == (UINT_PTR)this || IsMarket(nIDEvent))
    OnTestTimer(nIDEvent);
  else
    CZetBaseDialog::OnTimer(nIDEvent);
}

void CSpeedTestDlg::OnTestTimer(UINT_PTR nIDEvent) {
  KillTimer(nIDEvent);
  if (nIDEvent == (UINT_PTR)this) {
    // Connects under way may still finish, but TestServer begins no more. Markets with servers
    // left to test keep m_nMarketsLeft above 0, and OnCancel then stores nothing.
    m_bTimeOver = TRUE;
    return;
  }
  const int market = (int)nIDEvent;
  CCommunicationDllConnect* conn = m_manager.GetCommByID((short)market);
  if (!conn) return;
  conn->DqtDisconnect();
  const int at = FindEntry(market, NameOf(conn->m_sParam), true);
  if (at >= 0) {
    tagConnectParam& entry = m_results[at];
    entry.m_dwTime = (uint32_t)GetTickCount() - entry.m_dwTime;
    entry.m_cState = SPEED_FAILED;
    AddResultLine(entry, nullptr);
  }
  MoveToNextServer(market);
}

void CSpeedTestDlg::AddResultLine(const tagConnectParam& entry, LPCSTR pszText) {
  CWnd* list = GetDlgItem(IDC_SPEED_LIST);
  if (!list) return;
  CString line = NameOf(entry.m_server);
  CClientDC dc(list);
  // Widths depend on the font, so the list's own is selected for padding the name and for the
  // scroll width.
  CFont* old = dc.SelectObject(list->GetFont());
  while (dc.GetTextExtent(line).cx < kNameWidthPx) line += ' ';
  switch (entry.m_cState) {
    case SPEED_READY: line += ">>"; break;
    case SPEED_FAILED: line += "测试失败"; break;
    case SPEED_ERROR: line += "测试错误"; break;
    default: line += pszText ? pszText : ""; break;
  }
  CString seconds;
  // 1234 ms is shown as 1.234.
  seconds.Format(" %.3f", entry.m_dwTime / 1000.0);
  line += seconds;
  // The names take most of the box: the statuses after them are scrolled to.
  const int width = dc.GetTextExtent(line).cx + 4;
  dc.SelectObject(old);
  // The extent only grows, so a short line does not cut off the scrolling of a longer one.
  if (width > (int)list->SendMessage(LB_GETHORIZONTALEXTENT)) list->SendMessage(LB_SETHORIZONTALEXTENT, (WPARAM)width);
  list->SendMessage(LB_INSERTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)line);
}

void CSpeedTestDlg::ShowSummary() {
  int count[4] = {};
  // The four counters cover states 0 to 3; the check keeps SPEED_REFUSED (4) from writing past the
  // array.
  for (INT_PTR i = 0; i < m_results.GetSize(); ++i)
    if (m_results[i].m_cState < 4) ++count[m_results[i].m_cState];
  CString text;
  text.Format("测试结束!结果查看下面列表.\n成功:%d, 失败:%d, 错误:%d, 未测试:%d", count[SPEED_READY], count[SPEED_FAILED],
              count[SPEED_ERROR], count[SPEED_UNTESTED]);
  SetDlgItemText(IDC_SPEED_STATE, text);
  GetDlgItem(IDC_SPEED_STATE)->Invalidate();
}

void CSpeedTestDlg::SaveResult() {
  CArray<int, int> order;
  SpeedTestSaveOrder(m_results, order);
  CStringArray names;
  for (INT_PTR i = 0; i < order.GetSize(); ++i) names.Add(NameOf(m_results[order[i]].m_server));
  CString defaults[7];
  for (int market = 1; market <= 6; ++market) {
    const int fastest = SpeedTestFastest(m_results, market);
    if (fastest >= 0) defaults[market] = NameOf(m_results[fastest].m_server);
  }
  // The section order and the new defaults reach the profile together or not at all: a default
  // that cannot be written abandons the whole rewrite. A market without a ready server keeps its
  // default.
  CommRewriteProfile(CommGetApp().GetProfileName(), names, [&](LPCSTR temp) {
    CKqConfigBase cfg;
    for (int market = 1; market <= 6; ++market)
      if (!defaults[market].IsEmpty() && !cfg.WriteDefaultSrv(defaults[market], (char)market, temp)) return 0;
    return 1;
  });
}

void CSpeedTestDlg::OnCancel() {
  // Takes the save check box as it stands at closing time, not as it was when the test began.
  if (GetSafeHwnd()) UpdateData(TRUE);
  // The count is 0 only once every market taken into the test has finished, so closing early, or
  // without a test, leaves the profile's order alone.
  if (m_bSaveResult && m_nMarketsLeft == 0) {
    SaveResult();
    CommGetApp().ReloadSharedInfo();
  }
  if (!m_bAuto) {
    CString value;
    value.Format("%d", m_nServerWait);
    WritePrivateProfileStringA(kWaitSection, kWaitKey, value, CommGetApp().GetClientProfile());
  }
  KillTimer((UINT_PTR)this);
  for (int market = 1; market <= 6; ++market) KillTimer((UINT_PTR)market);
  m_manager.SetAllThreadExit();
  if (m_ppOwnerSlot) {
    // DestroyWindow leads to PostNcDestroy, which deletes this object; the slot's address is
    // therefore copied beforehand.
    CSpeedTestDlg** slot = m_ppOwnerSlot;
    DestroyWindow();
    *slot = nullptr;
  } else {
    CZetBaseDialog::OnCancel();
  }
}

void CSpeedTestDlg::PostNcDestroy() {
  // Made with new by its owner, who forgets it through the slot.
  if (m_ppOwnerSlot) {
    delete this;
    return;
  }
  CZetBaseDialog::PostNcDestroy();
}

HBRUSH CSpeedTestDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd && pWnd->GetDlgCtrlID() == IDC_SPEED_STATE) {
    // Red while a test runs, blue once it has finished, black before. The places that change
    // m_nState also invalidate the control, which is what brings the new colour up.
    pDC->SetTextColor(m_nState == 1 ? RGB(255, 0, 0) : m_nState == 2 ? RGB(0, 0, 255) : RGB(0, 0, 0));
  }
  return brush;
}
