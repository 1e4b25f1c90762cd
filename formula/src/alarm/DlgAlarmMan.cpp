/*
 * Holds the formula alerts, the alerts they have fired and one calculation record per alert, and
 * shows the first two in list controls. Entry i of m_ayCalc stands for entry i of m_ayAlarm, and
 * list rows use the same positions, so a change to one list has to reach the others. The host is
 * reached through AskHost and receives the address of m_ayCalc, while its requests come back as
 * JW_USER_COMPILEDATA and are dispatched by AnswerRequest, code 0 being a fired alert. Edits
 * generally follow one path: pause the run, change the lists, refill the rows, resume and save the
 * condition file. Conditions and results are loaded when the window is created and written when it
 * is destroyed.
 */
#include "alarm/DlgAlarmMan.h"

#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <kr/paths.h>

#include <filesystem>

#include "Log.h"
#include "alarm/DlgAlarmAnalysis.h"
#include "alarm/DlgAlarmParamSet.h"
#include "alarm/DlgAlarmSet.h"
#include "alarm/alarm_res.h"
#include "app/ModuleState.h"
#include "select/SelectRequest.h"

using formulary::select::AskHost;

namespace {

// Request codes for AskHost. What goes with them depends on the caller: the start carries the
// address of m_ayCalc, the pause carries the dialog, 0 or 1.
constexpr WPARAM kHostStartAlarms = 25;
constexpr WPARAM kHostPauseAlarms = 26;
constexpr WPARAM kHostAlarmWindow = 28;
constexpr WPARAM kHostStopSound = 29;
constexpr WPARAM kHostAuxRequests = 43;
constexpr WORD kRunFlags = 0x0010;

// Assigned only after the constructor returns, so it is still null while Create and OnInitDialog
// run for the first manager.
CDlgAlarmMan* g_pAlarmMan = nullptr;

// A path that cannot be resolved counts as absent, and the error_code overload turns a file system
// error into false instead of an exception.
bool FileExists(const CString& path) {
  std::string native;
  std::error_code ec;
  return kr::ResolvePath(path, &native) && std::filesystem::exists(native, ec);
}

// The fields of a stock record from its code on: what two records compare by.
bool SameStock(const StockUserInfo* a, const StockUserInfo* b) {
  // Identity also settles the case of two null pointers, which count as equal; one null against a
  // record does not.
  if (a == b) return true;
  if (!a || !b) return false;
  // Compares raw bytes from m_stockCode through the end of m_fiveDayVolume, so the result depends
  // on the member order of StockUserInfo. Fields before the code are ignored, and fields moved
  // into or out of that span change what counts as the same stock.
  const auto* from = reinterpret_cast<const char*>(&a->m_stockCode);
  const size_t size = reinterpret_cast<const char*>(&a->m_fiveDayVolume + 1) - from;
  return std::memcmp(from, &b->m_stockCode, size) == 0;
}

}  // namespace

// The range entry needs every popup menu identifier to lie between ID_ALARM_ALL_ON and
// ID_ALARM_RESULT_CLOSE; one outside it never reaches OnCommandRange. Button handlers take no
// arguments, hence the small wrappers around NewAlarm and DeleteResults.
BEGIN_MESSAGE_MAP(CDlgAlarmMan, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_ALARM_NEW, &CDlgAlarmMan::OnNewButton)
  ON_BN_CLICKED(IDC_ALARM_EDIT, &CDlgAlarmMan::EditAlarm)
  ON_BN_CLICKED(IDC_ALARM_DELETE, &CDlgAlarmMan::DeleteAlarm)
  ON_BN_CLICKED(IDC_ALARM_HIDE, &CDlgAlarmMan::ShowConditions)
  ON_BN_CLICKED(IDC_ALARM_ANALYSE, &CDlgAlarmMan::OnAnalyse)
  ON_BN_CLICKED(IDC_ALARM_SETTINGS, &CDlgAlarmMan::OnSettings)
  ON_BN_CLICKED(IDC_ALARM_RUN, &CDlgAlarmMan::OnRunButton)
  ON_COMMAND_RANGE(ID_ALARM_ALL_ON, ID_ALARM_RESULT_CLOSE, &CDlgAlarmMan::OnCommandRange)
  ON_BN_CLICKED(IDC_ALARM_DELETE_RESULT, &CDlgAlarmMan::OnDeleteResult)
  ON_NOTIFY(NM_CLICK, IDC_ALARM_LIST, &CDlgAlarmMan::OnAlarmClick)
  ON_NOTIFY(NM_SETFOCUS, IDC_ALARM_LIST, &CDlgAlarmMan::OnAlarmFocus)
  ON_NOTIFY(NM_DBLCLK, IDC_ALARM_LIST, &CDlgAlarmMan::OnAlarmDblClick)
  ON_NOTIFY(NM_RCLICK, IDC_ALARM_LIST, &CDlgAlarmMan::OnAlarmRClick)
  ON_NOTIFY(NM_CLICK, IDC_ALARM_RESULTS, &CDlgAlarmMan::OnResultClick)
  ON_NOTIFY(NM_SETFOCUS, IDC_ALARM_RESULTS, &CDlgAlarmMan::OnResultFocus)
  ON_NOTIFY(NM_DBLCLK, IDC_ALARM_RESULTS, &CDlgAlarmMan::OnResultDblClick)
  ON_NOTIFY(NM_RCLICK, IDC_ALARM_RESULTS, &CDlgAlarmMan::OnResultRClick)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgAlarmMan::OnCompileData)
END_MESSAGE_MAP()

CDlgAlarmMan::CDlgAlarmMan(CWnd* parent)
    : CZetBaseDialog(IDD_ALARM_MAN, parent),
      m_strConditionFile(formulary::alarm::ConditionFilePath()),
      m_strResultFile(formulary::alarm::ResultFilePath()) {
  // Create runs OnInitDialog before it returns, and that reads both files, so the two paths must
  // already be set by the initializers.
  Create(IDD_ALARM_MAN, parent);
}

CDlgAlarmMan::~CDlgAlarmMan() {
  // The calculation records go first because their conditions point into the alerts freed on the
  // next line.
  FreeCalcList();
  formulary::alarm::FreeAlarms(m_ayAlarm);
  formulary::alarm::FreeResults(m_ayResult);
  if (g_pAlarmMan == this) g_pAlarmMan = nullptr;
}

LRESULT CDlgAlarmMan::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is switched until this function returns, so menus and dialogs loaded inside a
  // handler are looked up in the library's resources.
  AFX_MANAGE_STATE(formulary::LibraryModuleState());
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

void CDlgAlarmMan::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ALARM_LIST, m_wndAlarms);
  DDX_Control(pDX, IDC_ALARM_RESULTS, m_wndResults);
}

BOOL CDlgAlarmMan::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  GetWindowText(m_strTitle);
  AskHost(kHostAlarmWindow, reinterpret_cast<LPARAM>(this));
  m_images.Create(IDB_ALARM_IMAGES, 16, 1, RGB(255, 255, 255));
  static const struct {
    const char* title;
    int width;
  } kAlarmColumns[] = {{"预警条件", 70}, {"预警类型", 70}, {"预警股票", 70}, {"预警次数", 70}, {"预警状态", 100}},
    kResultColumns[] = {{"预警代码", 70}, {"预警条件", 70}, {"预警时间(月-日 时:分)", 140}, {"现价/盈亏", 70}};
  for (CListCtrl* list : {&m_wndAlarms, &m_wndResults}) {
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    // Both lists draw from the same strip: images 0 and 1 mark active and inactive alerts, 2 and 3
    // seen and new results.
    list->SetImageList(&m_images, LVSIL_SMALL);
  }
  for (int i = 0; i < 5; ++i) m_wndAlarms.InsertColumn(i, kAlarmColumns[i].title, LVCFMT_CENTER, kAlarmColumns[i].width);
  for (int i = 0; i < 4; ++i)
    m_wndResults.InsertColumn(i, kResultColumns[i].title, LVCFMT_CENTER, kResultColumns[i].width);
  // Conditions have to be loaded before BuildCalcList, which makes one record for each alert
  // present at that moment.
  if (FileExists(m_strConditionFile)) LoadConditions();
  BuildCalcList();
  if (FileExists(m_strResultFile)) LoadResults();
  FillConditionList();
  FillResultList();
  EnableAlarmButtons(false);
  EnableResultButton(false);
  // The dialog's own address serves as timer id; OnTimer and OnDestroy must use the same value. It
  // ticks every half second.
  SetTimer(reinterpret_cast<UINT_PTR>(this), 500, nullptr);
  SelectAlarmRow(0);
  // FALSE tells the dialog manager not to set the keyboard focus itself.
  return FALSE;
}

// ---- lists ----------------------------------------------------------------------------------

void CDlgAlarmMan::FillConditionList() {
  if (!m_wndAlarms.GetSafeHwnd()) return;
  m_wndAlarms.DeleteAllItems();
  for (INT_PTR i = 0; i < m_ayAlarm.GetSize(); ++i) {
    const CAdvancedAlarmData* a = m_ayAlarm[i];
    // The row number equals the index in m_ayAlarm, and the mouse handlers use a clicked row
    // directly as m_nCurAlarm. Sorting the control would break that link.
    const int row = m_wndAlarms.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, static_cast<int>(i), a->m_strName, 0, 0,
                                           (a->m_nFlags & ALARM_FLAG_ACTIVE) ? 0 : 1, static_cast<LPARAM>(i));
    CString text;
    m_wndAlarms.SetItemText(row, 1, a->TypeText());
    // A named block is shown by its name; otherwise the stocks are counted, so three stocks read
    // "3支股票".
    if (a->m_strBlock.IsEmpty()) text.Format("%d支股票", static_cast<int>(a->m_ayStock.GetSize()));
    else text = a->m_strBlock;
    m_wndAlarms.SetItemText(row, 2, text);
    text.Format("%d", a->m_nAlarmCount);
    m_wndAlarms.SetItemText(row, 3, text);
    // The flag alone is not enough: BuildCalcList sets ALARM_FLAG_RUNNING on active alerts even
    // when no run is on, so the global state is checked as well.
    m_wndAlarms.SetItemText(row, 4, (a->m_nFlags & ALARM_FLAG_RUNNING) && g_bAlarmRunning ? "预警中..." : "预警停止");
  }
}

void CDlgAlarmMan::FillResultList(bool appendOnly) {
  if (!m_wndResults.GetSafeHwnd()) return;
  if (!appendOnly) m_wndResults.DeleteAllItems();
  // Starting at the present row count serves both modes. With 5 rows and 6 results only index 5 is
  // added; after DeleteAllItems the count is 0 and everything is filled. Appending is right only
  // while the existing rows still match the first results.
  for (INT_PTR i = m_wndResults.GetItemCount(); i < m_ayResult.GetSize(); ++i) {
    const AlarmDisplayData* r = m_ayResult[i];
    const int row = m_wndResults.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, static_cast<int>(i), r->GetCode(), 0, 0,
                                            (r->m_nFlags & ALARM_RESULT_NEW) ? 3 : 2, static_cast<LPARAM>(i));
    m_wndResults.SetItemText(row, 1, r->m_strName);
    m_wndResults.SetItemText(row, 2, r->FormatTime());
    // The record carries no price: the five-bar mean close it came with stands there.
    CString price("-");
    if (r->m_ayValue.GetSize() > 0) price.Format("%.2f", r->m_ayValue[0]);
    m_wndResults.SetItemText(row, 3, price);
  }
}

// ---- calculation records -------------------------------------------------------------------

void CDlgAlarmMan::BuildCalcList() {
  // Every record is replaced, so the host must not be reading the list during a rebuild and no
  // pointer to an old record may be kept. The list object itself stays at the same address.
  FreeCalcList();
  const int today = formulary::select::TodayDate();
  for (INT_PTR i = 0; i < m_ayAlarm.GetSize(); ++i) {
    CAdvancedAlarmData* a = m_ayAlarm[i];
    auto* calc = new AlarmCalcData(formulary::alarm::DefaultSoundPath());
    calc->m_pCondition = new SelStockCondition;
    calc->m_pCondition->m_wFlags = kRunFlags;
    calc->m_pCondition->m_pRunName = nullptr;
    // The engine cannot tell the kind: only the condition the alert uses goes with it.
    calc->m_pCondition->m_pSingle = a->m_nKind == ALARM_KIND_SINGLE ? a->m_pSingle : nullptr;
    calc->m_pCondition->m_pUnion = a->m_nKind == ALARM_KIND_UNION ? a->m_pUnion : nullptr;
    // The date is taken at build time and stays in the record until the next rebuild.
    calc->m_pCondition->m_nEndDate = today;
    calc->m_pCondition->m_nRun = 0;
    const bool active = (a->m_nFlags & ALARM_FLAG_ACTIVE) != 0;
    calc->m_bActive = active ? 1 : 0;
    // The running bit follows the active bit here, so a rebuild arms an active alert again even if
    // Fired had cleared its running bit.
    if (active) a->m_nFlags |= ALARM_FLAG_RUNNING;
    else a->m_nFlags &= static_cast<WORD>(~ALARM_FLAG_RUNNING);
    a->CopyStocksTo(calc->m_ayStock);
    calc->m_nPeriod = g_nAlarmCalcPeriod;
    calc->m_strSound = a->m_strSound;
    m_ayCalc.Add(calc);
  }
}

void CDlgAlarmMan::FreeCalcList(int index) {
  // A negative index frees everything and one past the end does nothing. Removing a single entry
  // shifts the later ones down, so m_ayAlarm must lose the same index to keep the pairs aligned.
  if (index >= 0) {
    if (index >= m_ayCalc.GetSize()) return;
    delete m_ayCalc[index];
    m_ayCalc.RemoveAt(index);
    return;
  }
  for (INT_PTR i = 0; i < m_ayCalc.GetSize(); ++i) delete m_ayCalc[i];
  m_ayCalc.RemoveAll();
}

void CDlgAlarmMan::PauseRun() {
  // g_bAlarmRunning stays TRUE during the pause; that is how ResumeRun knows there is a run to
  // take up again.
  if (g_bAlarmRunning) AskHost(kHostPauseAlarms, reinterpret_cast<LPARAM>(this));
}

void CDlgAlarmMan::ResumeRun() {
  if (!g_bAlarmRunning) return;
  // The host gets the address of the member list, not a copy made here, so entries may be deleted
  // or replaced only while it is paused.
  AskHost(kHostStartAlarms, reinterpret_cast<LPARAM>(&m_ayCalc));
  // The watched stocks' quotes are asked for and pushed from now on.
  AskHost(kHostAuxRequests, 0);
}

// ---- the run --------------------------------------------------------------------------------

void CDlgAlarmMan::StartAlarm() {
  // The caption doubles as the state that OnRunButton reads, so it has to change together with the
  // run.
  SetDlgItemText(IDC_ALARM_RUN, "关闭预警");
  if (m_ayAlarm.GetSize() > 0) {
    for (INT_PTR i = 0; i < m_ayAlarm.GetSize() && i < m_ayCalc.GetSize(); ++i) {
      const bool active = (m_ayAlarm[i]->m_nFlags & ALARM_FLAG_ACTIVE) != 0;
      // Only alerts with ALARM_FLAG_ACTIVE take part; the running bit and the record's m_bActive
      // are both derived from it.
      m_ayCalc[i]->m_bActive = active ? 1 : 0;
      if (active) m_ayAlarm[i]->m_nFlags |= ALARM_FLAG_RUNNING;
      else m_ayAlarm[i]->m_nFlags &= static_cast<WORD>(~ALARM_FLAG_RUNNING);
    }
    // Must be set before ResumeRun, which returns at once while it is FALSE.
    g_bAlarmRunning = TRUE;
    ResumeRun();
  }
  // Reached with an empty alert list too: the run then counts as on although no start request was
  // sent.
  g_bAlarmRunning = TRUE;
  FillConditionList();
  // Settings stay locked until StopAlarm, so OnSettings can change the calculation records without
  // pausing.
  if (CWnd* settings = GetDlgItem(IDC_ALARM_SETTINGS)) settings->EnableWindow(FALSE);
}

void CDlgAlarmMan::StopAlarm() {
  SetDlgItemText(IDC_ALARM_RUN, "启动预警");
  AskHost(kHostPauseAlarms, 0);
  AskHost(kHostStopSound, 0);
  g_bAlarmRunning = FALSE;
  // Only the running bit is cleared. ALARM_FLAG_ACTIVE survives, so the next StartAlarm brings
  // back the same set of alerts.
  for (INT_PTR i = 0; i < m_ayAlarm.GetSize(); ++i) m_ayAlarm[i]->m_nFlags &= static_cast<WORD>(~ALARM_FLAG_RUNNING);
  for (INT_PTR i = 0; i < m_ayCalc.GetSize(); ++i) m_ayCalc[i]->m_bActive = 0;
  FillConditionList();
  if (CWnd* settings = GetDlgItem(IDC_ALARM_SETTINGS)) settings->EnableWindow(TRUE);
}

void CDlgAlarmMan::OnRunButton() {
  CString caption;
  GetDlgItemText(IDC_ALARM_RUN, caption);
  // An exact text comparison decides the direction; the caption written by StopAlarm has to stay
  // identical to this string.
  if (caption == "启动预警") StartAlarm();
  else StopAlarm();
}

int CDlgAlarmMan::SetAlarmState(bool on, int index, bool keepActive) {
  if (index != -1 && !ValidAlarm(index)) return 0;
  PauseRun();
  for (INT_PTR i = 0; i < m_ayAlarm.GetSize(); ++i) {
    // With -1 no entry is skipped; with index 2 only the third alert and its record change.
    if (index != -1 && i != index) continue;
    CAdvancedAlarmData* a = m_ayAlarm[i];
    WORD bits = ALARM_FLAG_RUNNING;
    // Without keepActive the active bit changes too, which is what the next StartAlarm or
    // BuildCalcList goes by.
    if (!keepActive) bits |= ALARM_FLAG_ACTIVE;
    if (on) a->m_nFlags |= bits;
    else a->m_nFlags &= static_cast<WORD>(~bits);
    if (i < m_ayCalc.GetSize()) m_ayCalc[i]->m_bActive = on ? 1 : 0;
  }
  ResumeRun();
  FillConditionList();
  // With keepActive the active bit is untouched and the condition file is not rewritten.
  if (!keepActive) SaveConditions();
  return 1;
}

// ---- fired alerts ---------------------------------------------------------------------------

LRESULT CDlgAlarmMan::Fired(AlarmDisplayData* record) {
  if (!record) return -1;
  // The record names its alert by position, so the order of m_ayAlarm must not drift from that of
  // the records given to the host.
  if (!ValidAlarm(record->m_nIndex)) {
    Log::error("预警: 触发记录的序号 %d 不在 %d 个预警条件之内", record->m_nIndex, static_cast<int>(m_ayAlarm.GetSize()));
    return -1;
  }
  CAdvancedAlarmData* a = m_ayAlarm[record->m_nIndex];
  if (!a) return -1;
  // The list keeps its own copy; the incoming record is neither stored nor deleted here. Both get
  // the alert's present name, so a later rename leaves this result as it was.
  auto* copy = new AlarmDisplayData(*record);
  record->m_strName = a->m_strName;
  copy->m_strName = a->m_strName;
  m_ayResult.Add(copy);
  FillResultList(true);
  ++a->m_nAlarmCount;
  // Without ALARM_FLAG_KEEP an alert fires once and then stops running. The host learns this from
  // the returned flags.
  if (!(a->m_nFlags & ALARM_FLAG_KEEP)) a->m_nFlags &= static_cast<WORD>(~ALARM_FLAG_RUNNING);
  FillConditionList();
  // Filled in on the host's record only, after the copy for the list was taken.
  if (record->m_strText.IsEmpty() && a->m_nKind == ALARM_KIND_UNION)
    record->m_strText = DescribeUnionCondition(a->m_pUnion);
  return a->m_nFlags;
}

void CDlgAlarmMan::OnNewButton() { NewAlarm(nullptr); }

void CDlgAlarmMan::OnDeleteResult() { DeleteResults(false); }

void CDlgAlarmMan::DeleteResults(bool all) {
  if (m_ayResult.GetSize() == 0) return;
  if (all) {
    formulary::alarm::FreeResults(m_ayResult);
    m_wndResults.DeleteAllItems();
    m_nCurResult = -1;
    return;
  }
  if (m_nCurResult < 0 || m_nCurResult >= m_ayResult.GetSize()) return;
  // Detached first so that deleting the record cannot reach the object behind m_pExtra.
  m_ayResult[m_nCurResult]->m_pExtra = nullptr;
  delete m_ayResult[m_nCurResult];
  m_ayResult.RemoveAt(m_nCurResult);
  // A full refill is needed because every result after the removed one has moved down by one, and
  // rows must equal indices.
  FillResultList();
  m_nCurResult = -1;
  EnableResultButton(false);
}

// ---- alerts ---------------------------------------------------------------------------------

int CDlgAlarmMan::FindAlarm(const CString& name) const {
  // Case is ignored and the first match wins if two alerts share a name.
  for (INT_PTR i = 0; i < m_ayAlarm.GetSize(); ++i)
    if (m_ayAlarm[i]->m_strName.CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

LRESULT CDlgAlarmMan::AddStockToCurrent(StockUserInfo* stock) {
  if (!ValidAlarm(m_nCurAlarm)) {
    Log::error("预警: 加入股票时没有当前预警条件 (%d)", m_nCurAlarm);
    return -1;
  }
  CAdvancedAlarmData* a = m_ayAlarm[m_nCurAlarm];
  // Returns 1 for a stock already in the alert, compared by content rather than by pointer; 0
  // means it was added and -1 that no alert is current.
  for (INT_PTR i = 0; i < a->m_ayStock.GetSize(); ++i)
    if (SameStock(a->m_ayStock[i], stock)) return 1;
  a->m_ayStock.Add(stock);
  PauseRun();
  // Only this change needs the pause, since the host works from m_ayCalc and not from the alert's
  // own stock list.
  if (m_nCurAlarm < m_ayCalc.GetSize()) m_ayCalc[m_nCurAlarm]->m_ayStock.Add(stock);
  ResumeRun();
  FillConditionList();
  SaveConditions();
  return 0;
}

void CDlgAlarmMan::NewAlarm(StockUserInfo* stock) {
  EnableAlarmButtons(false);
  // Owned by this function until the dialog is confirmed; then m_ayAlarm takes it over. A
  // cancelled dialog leads to the delete below.
  auto* alarm = new CAdvancedAlarmData;
  CDlgAlarmSet dialog(this, alarm, stock, GetSafeHwnd());
  dialog.m_bNewMode = true;
  if (dialog.DoModal() == IDOK) {
    PauseRun();
    m_ayAlarm.Add(alarm);
    BuildCalcList();
    FillConditionList();
    // The engine keeps the same list object, now holding the new entry; its stocks are
    // asked for.
    if (g_bAlarmRunning) AskHost(kHostAuxRequests, 0);
    SaveConditions();
    if (IsWindowVisible()) SelectAlarmRow(static_cast<int>(m_ayAlarm.GetSize()) - 1);
    return;
  }
  delete alarm;
  // The earlier selection returns, or row 0 when there is no valid current alert. A hidden window
  // is left alone, as a host request can open this dialog without showing the manager.
  if (IsWindowVisible()) SelectAlarmRow(m_nCurAlarm < 0 || m_nCurAlarm >= m_ayAlarm.GetSize() ? 0 : m_nCurAlarm);
}

void CDlgAlarmMan::EditAlarm() {
  // Refusing during a run is what allows the rebuild below to go without PauseRun and ResumeRun.
  if (!ValidAlarm(m_nCurAlarm) || g_bAlarmRunning) return;
  CDlgAlarmSet dialog(this, m_ayAlarm[m_nCurAlarm], nullptr, GetSafeHwnd());
  dialog.m_bNewMode = false;
  if (dialog.DoModal() == IDOK) {
    // The records hold their own stock lists, sounds and condition pointers, so an edited alert
    // takes effect only after a rebuild.
    BuildCalcList();
    FillConditionList();
    SaveConditions();
  }
  SelectAlarmRow(m_nCurAlarm);
}

void CDlgAlarmMan::DeleteAlarm() {
  if (!ValidAlarm(m_nCurAlarm)) return;
  // The pause must come before the delete: until BuildCalcList runs, the old record still points
  // to the deleted alert's condition.
  PauseRun();
  delete m_ayAlarm[m_nCurAlarm];
  m_ayAlarm.RemoveAt(m_nCurAlarm);
  BuildCalcList();
  FillConditionList();
  ResumeRun();
  SaveConditions();
  // Deleting the last of four alerts leaves index 3 with a size of 3, so the selection wraps to 0.
  // When the list is empty, 0 fails ValidAlarm and SelectAlarmRow does nothing.
  if (m_nCurAlarm >= m_ayAlarm.GetSize()) m_nCurAlarm = 0;
  SelectAlarmRow(m_nCurAlarm);
}

void CDlgAlarmMan::OnSettings() {
  if (!ValidAlarm(m_nCurAlarm) || m_wndAlarms.GetSelectedCount() == 0) {
    MessageBox("请先选择一个预警条件!", "提示...", MB_OK | MB_ICONINFORMATION);
    return;
  }
  CDlgAlarmParamSet dialog(&m_ayAlarm, m_nCurAlarm, m_nOptions, this);
  if (dialog.DoModal() == IDOK) {
    // A shared sound refreshes every record from its alert; otherwise only the current alert's
    // record takes the new period and sound.
    if (dialog.m_bShareSound) {
      m_nOptions |= ALARM_OPT_SHARE_SOUND;
      for (INT_PTR i = 0; i < m_ayCalc.GetSize() && i < m_ayAlarm.GetSize(); ++i) {
        m_ayCalc[i]->m_nPeriod = g_nAlarmCalcPeriod;
        m_ayCalc[i]->m_strSound = m_ayAlarm[i]->m_strSound;
      }
    } else {
      m_nOptions &= static_cast<WORD>(~ALARM_OPT_SHARE_SOUND);
      if (m_nCurAlarm < m_ayCalc.GetSize()) {
        m_ayCalc[m_nCurAlarm]->m_nPeriod = g_nAlarmCalcPeriod;
        m_ayCalc[m_nCurAlarm]->m_strSound = m_ayAlarm[m_nCurAlarm]->m_strSound;
      }
    }
    if (dialog.m_bSaveResults) m_nOptions |= ALARM_OPT_SAVE_RESULTS;
    else m_nOptions &= static_cast<WORD>(~ALARM_OPT_SAVE_RESULTS);
    SaveConditions();
  }
  m_wndAlarms.SetFocus();
  SelectAlarmRow(m_nCurAlarm);
}

void CDlgAlarmMan::OnAnalyse() {
  EnableAlarmButtons(false);
  // The dialog works on the live result list through its pointer, not on a copy, and is owned by
  // the host window.
  CDlgAlarmAnalysis dialog(&m_ayResult, CWnd::FromHandle(formulary::g_hHostWnd), nullptr);
  dialog.DoModal();
}

void CDlgAlarmMan::ShowConditions() {
  CString text;
  GetDlgItemText(IDC_ALARM_HIDE, text);
  CRect alarms, results;
  m_wndAlarms.GetWindowRect(&alarms);
  ScreenToClient(&alarms);
  m_wndResults.GetWindowRect(&results);
  ScreenToClient(&results);
  // The button caption is the state: "隐藏条件" means the alert list is visible now.
  const bool hide = text == "隐藏条件";
  SetDlgItemText(IDC_ALARM_HIDE, hide ? "显示条件" : "隐藏条件");
  const int show = hide ? SW_HIDE : SW_SHOW;
  m_wndAlarms.ShowWindow(show);
  for (int id : {IDC_ALARM_NEW, IDC_ALARM_DELETE, IDC_ALARM_EDIT})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show);
  // The result list takes over the alert list's height plus the 8 pixel gap, and gives them back
  // later. With alerts at top 10, height 100, and results of height 200, hiding gives top 10 and
  // height 308; showing gives top 118 and height 200. A hidden window keeps its rectangle, so both
  // directions can measure from it.
  if (hide)
    m_wndResults.MoveWindow(alarms.left, alarms.top, results.Width(), results.Height() + alarms.Height() + 8);
  else
    m_wndResults.MoveWindow(alarms.left, alarms.bottom + 8, results.Width(), results.Height() - alarms.Height() - 8);
}

// ---- files ----------------------------------------------------------------------------------

void CDlgAlarmMan::LoadConditions() { formulary::alarm::ReadConditionFile(m_strConditionFile, m_ayAlarm); }

void CDlgAlarmMan::SaveConditions() {
  // A failed write is only logged; callers are not told and carry on with the lists in memory.
  if (!formulary::alarm::WriteConditionFile(m_strConditionFile, m_ayAlarm))
    Log::warn("预警: %s 未能写入，原文件保留", (LPCSTR)m_strConditionFile);
}

void CDlgAlarmMan::LoadResults() { formulary::alarm::ReadResultFile(m_strResultFile, m_nOptions, m_ayResult); }

void CDlgAlarmMan::SaveResults() {
  if (!formulary::alarm::WriteResultFile(m_strResultFile, m_nOptions, m_ayResult))
    Log::warn("预警: %s 未能写入，原文件保留", (LPCSTR)m_strResultFile);
}

CString CDlgAlarmMan::DescribeUnionCondition(const UnionSelCondition* condition) {
  return formulary::alarm::DescribeUnionCondition(condition);
}

// ---- requests -------------------------------------------------------------------------------

LRESULT CDlgAlarmMan::OnCompileData(WPARAM wParam, LPARAM lParam) { return AnswerRequest(wParam, lParam); }

LRESULT CDlgAlarmMan::AnswerRequest(WPARAM code, LPARAM lParam) {
  // lParam means something different for each code. This view of it as a string may be used only
  // by codes 4, 7, 8 and 9.
  auto* text = reinterpret_cast<const CString*>(lParam);
  switch (code) {
    case 0:
      return Fired(reinterpret_cast<AlarmDisplayData*>(lParam));
    case 1:
      return lParam ? AddStockToCurrent(reinterpret_cast<StockUserInfo*>(lParam)) : -1;
    case 2:
      if (!lParam) return -1;
      NewAlarm(reinterpret_cast<StockUserInfo*>(lParam));
      return 1;
    case 3:
      // Stored without a range check, so users of m_nCurAlarm have to go through ValidAlarm.
      m_nCurAlarm = static_cast<int>(lParam);
      return 1;
    case 4:
      if (!text || text->IsEmpty()) return -1;
      return FindAlarm(*text) >= 0 ? 1 : 0;
    case 5:
      // Only a zero lParam shows the window; other values are acknowledged without effect.
      if (lParam == 0) ShowWindow(SW_SHOWNORMAL);
      return 1;
    case 6:
      SetAlarmState(true, m_nCurAlarm);
      StartAlarm();
      return 1;
    case 7: {
      if (!text) return 0;
      CDlgAlarmAnalysis dialog(&m_ayResult, CWnd::FromHandle(formulary::g_hHostWnd), *text);
      dialog.DoModal();
      return 1;
    }
    case 8:
    case 9: {
      if (!text) return 0;
      const int i = FindAlarm(*text);
      // Code 8 switches the named alert on and 9 switches it off; an unknown name gives 0.
      return i < 0 ? 0 : SetAlarmState(code == 8, i);
    }
    default:
      return 1;
  }
}

// ---- commands and mouse ---------------------------------------------------------------------

void CDlgAlarmMan::OnCommandRange(UINT id) {
  switch (id) {
    case ID_ALARM_START:
      // The alert is activated first, because StartAlarm arms only those whose active bit is
      // already set.
      SetAlarmState(true, m_nCurAlarm);
      StartAlarm();
      break;
    case ID_ALARM_STOP: StopAlarm(); break;
    case ID_ALARM_EDIT: EditAlarm(); break;
    case ID_ALARM_NEW: NewAlarm(); break;
    case ID_ALARM_DELETE: DeleteAlarm(); break;
    case ID_ALARM_CLOSE:
    case ID_ALARM_RESULT_CLOSE: OnCancel(); break;
    case ID_ALARM_RESULT_DELETE: DeleteResults(false); break;
    case ID_ALARM_RESULT_DELETE_ALL: DeleteResults(true); break;
    case ID_ALARM_ALL_ON: SetAlarmState(true, -1); break;
    case ID_ALARM_ALL_OFF: SetAlarmState(false, -1); break;
    case ID_ALARM_CUR_ON: SetAlarmState(true, m_nCurAlarm); break;
    case ID_ALARM_CUR_OFF: SetAlarmState(false, m_nCurAlarm); break;
    default: break;
  }
}

void CDlgAlarmMan::EnableAlarmButtons(bool on) {
  // During a run the two buttons stay disabled whatever the caller asks for.
  for (int id : {IDC_ALARM_EDIT, IDC_ALARM_DELETE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on && !g_bAlarmRunning);
}

void CDlgAlarmMan::EnableResultButton(bool on) {
  if (CWnd* w = GetDlgItem(IDC_ALARM_DELETE_RESULT)) w->EnableWindow(on);
}

void CDlgAlarmMan::SelectAlarmRow(int row) {
  if (!m_wndAlarms.GetSafeHwnd() || row < 0 || row >= m_wndAlarms.GetItemCount()) return;
  // Moves only the highlight; m_nCurAlarm is left to the caller.
  m_wndAlarms.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_wndAlarms.EnsureVisible(row, FALSE);
}

void CDlgAlarmMan::OnAlarmClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  // A click on empty space reports -1, which clears the current alert and disables its buttons.
  m_nCurAlarm = item->iItem;
  EnableAlarmButtons(item->iItem >= 0);
  EnableResultButton(false);
  *pResult = 0;
}

void CDlgAlarmMan::OnAlarmFocus(NMHDR*, LRESULT* pResult) {
  // Focus can arrive by keyboard without a click, so the buttons follow the selection. Each list's
  // handlers switch off the other list's buttons.
  EnableAlarmButtons(m_wndAlarms.GetSelectedCount() > 0);
  EnableResultButton(false);
  *pResult = 0;
}

void CDlgAlarmMan::OnAlarmDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  if (item->iItem >= 0) {
    m_nCurAlarm = item->iItem;
    EditAlarm();
  }
  *pResult = 0;
}

void CDlgAlarmMan::PopupMenu(int which, const CPoint& at) {
  CMenu menu;
  // Submenu 0 belongs to the alert list and 1 to the results; a missing menu or submenu just shows
  // nothing.
  if (!menu.LoadMenu(IDR_ALARM_MENU)) return;
  CMenu* sub = menu.GetSubMenu(which);
  if (!sub) return;
  if (which == 0) {
    const UINT offWhileRunning[] = {ID_ALARM_START, ID_ALARM_ALL_ON, ID_ALARM_ALL_OFF, ID_ALARM_CUR_ON,
                                    ID_ALARM_CUR_OFF, ID_ALARM_EDIT,   ID_ALARM_NEW,    ID_ALARM_DELETE};
    // Everything that would change or start alerts is greyed during a run, and stopping is greyed
    // otherwise.
    for (UINT id : offWhileRunning) sub->EnableMenuItem(id, MF_BYCOMMAND | (g_bAlarmRunning ? MF_GRAYED : MF_ENABLED));
    sub->EnableMenuItem(ID_ALARM_STOP, MF_BYCOMMAND | (g_bAlarmRunning ? MF_ENABLED : MF_GRAYED));
  }
  // The call returns once the menu is closed, so the local CMenu lives long enough. The chosen
  // command goes to this window and ends in OnCommandRange.
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CDlgAlarmMan::OnAlarmRClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  m_nCurAlarm = item->iItem;
  if (item->iItem >= 0) {
    CPoint at;
    ::GetCursorPos(&at);
    // The cursor position is in screen coordinates, which TrackPopupMenu expects.
    PopupMenu(0, at);
  }
  *pResult = 0;
}

void CDlgAlarmMan::OnResultClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  m_nCurResult = item->iItem;
  EnableResultButton(item->iItem >= 0);
  EnableAlarmButtons(false);
  *pResult = 0;
}

void CDlgAlarmMan::OnResultFocus(NMHDR*, LRESULT* pResult) {
  EnableResultButton(m_wndResults.GetSelectedCount() > 0);
  EnableAlarmButtons(false);
  *pResult = 0;
}

void CDlgAlarmMan::OnResultDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  *pResult = 0;
  if (item->iItem < 0 || item->iItem >= m_ayResult.GetSize()) return;
  KqCurKeyInfo key;
  key.Copy(m_ayResult[item->iItem]->GetCodeInfo());
  // The key lives on the stack, so the message must be sent and not posted: SendMessage returns
  // only after the host has handled it.
  if (formulary::g_hHostWnd && ::IsWindow(formulary::g_hHostWnd))
    ::SendMessage(formulary::g_hHostWnd, JW_USER_DRAGDATA, JW_USER_DRAGDATA, reinterpret_cast<LPARAM>(&key));
}

void CDlgAlarmMan::OnResultRClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  m_nCurResult = item->iItem;
  if (item->iItem >= 0) {
    CPoint at;
    ::GetCursorPos(&at);
    PopupMenu(1, at);
  }
  *pResult = 0;
}

// ---- window ---------------------------------------------------------------------------------

void CDlgAlarmMan::OnTimer(UINT_PTR id) {
  if (id != reinterpret_cast<UINT_PTR>(this)) {
    CZetBaseDialog::OnTimer(id);
    return;
  }
  // An empty list has no first record to read, and a hidden window needs no caption.
  if (m_ayCalc.GetSize() == 0 || !IsWindowVisible()) return;
  CString caption;
  // The first record's count stands for the whole run. A rebuild replaces that record, and the
  // figure then comes from the new one.
  caption.Format("预警管理 - 共进行%d次计算", m_ayCalc[0]->m_nCalcCount);
  SetWindowText(caption);
}

void CDlgAlarmMan::OnShowWindow(BOOL show, UINT status) {
  CZetBaseDialog::OnShowWindow(show, status);
  if (!show) {
    // Hiding marks all results as seen. The icons change when the next refill reads the flags, as
    // on the following show.
    for (INT_PTR i = 0; i < m_ayResult.GetSize(); ++i) m_ayResult[i]->m_nFlags &= static_cast<WORD>(~ALARM_RESULT_NEW);
    return;
  }
  FillConditionList();
  FillResultList();
  if (m_ayAlarm.GetSize() > 0) {
    SelectAlarmRow(0);
    m_wndAlarms.SetFocus();
  }
}

void CDlgAlarmMan::OnCancel() {
  SaveConditions();
  AskHost(kHostPauseAlarms, 1);
  if (formulary::g_hHostWnd && ::IsWindow(formulary::g_hHostWnd)) ::SetFocus(formulary::g_hHostWnd);
  // The base OnCancel is not called: the window, its timer and its lists stay alive, and
  // g_bAlarmRunning keeps its value.
  ShowWindow(SW_HIDE);
}

void CDlgAlarmMan::OnDestroy() {
  KillTimer(reinterpret_cast<UINT_PTR>(this));
  // The engine must not read the calculation list once it is gone.
  if (g_bAlarmRunning) {
    AskHost(kHostPauseAlarms, 0);
    g_bAlarmRunning = FALSE;
  }
  // Both files are written here because the destructor later frees the lists they are written
  // from.
  SaveConditions();
  SaveResults();
  CZetBaseDialog::OnDestroy();
}

namespace formulary::alarm {

CDlgAlarmMan* EnsureAlarmManager(CWnd* parent) {
  if (!g_pAlarmMan) {
    g_pAlarmMan = new CDlgAlarmMan(parent);
    // The constructor cannot report a failed Create, so a missing window handle is the sign; the
    // object is dropped and the caller gets null.
    if (!g_pAlarmMan->GetSafeHwnd()) {
      delete g_pAlarmMan;
      g_pAlarmMan = nullptr;
    } else {
      g_pAlarmMan->SetThisParam(&g_pAlarmMan);
    }
  }
  return g_pAlarmMan;
}

CDlgAlarmMan* GetAlarmManager() { return g_pAlarmMan; }

void DestroyAlarmManager() {
  // A local copy is used because the global pointer may be cleared while the window is being
  // destroyed.
  if (CDlgAlarmMan* manager = g_pAlarmMan) {
    manager->ExitRunModalLoop(0);
    // Without a window no destroy message would come to trigger the deletion, so the object is
    // deleted directly.
    if (manager->GetSafeHwnd()) manager->DestroyWindow();  // deletes it and clears the pointer
    else delete manager;
  }
  g_pAlarmMan = nullptr;
}

}  // namespace formulary::alarm
