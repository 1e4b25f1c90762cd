// The data management sheet, its build and install pages, and the shell's slot of 30019.
#include "data/manage/DataManage.h"

#include <BlockRecords.h>
#include <CommunicationDllConnect.h>
#include <HQTimeMan.h>
#include <KqBaseMainFrame.h>
#include <KqBourseInfo.h>
#include <PathDialog.h>
#include <SysbenchMessages.h>
#include <ZetFileDialogBase.h>

#include <cstring>

#include "data/manage/manage_res.h"
#include "frame/KqChildFrame.h"
#include "frame/host/BlockStocks.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/jobs/DayFileJobs.h"

using namespace kr::quote::jobs;

namespace {
// Turns the choices made on two property pages into job records and sends those to the active
// workspace frame. The build page lists stock types first and added instruments after them, with
// the instruments' codes in a parallel vector; a build turns the ticked rows into
// StockArea::ayStock and the dates or day count into a DataBuildRequest. The install page makes a
// StartupFileRequest from a row of kFormats and a path. Both go through HandOver and then close
// the sheet. RunDataManager enters the shell's hook table during static initialisation and has to
// add the pages before DoModal.
constexpr long kAddedStock = -2;
constexpr WPARAM kFromWizardList = 515;
constexpr WPARAM kBuildJob = 5, kInstallJob = 4;
constexpr int kWizardCodeOffset = 260;
const char* const kSettingWrong = " 设置有误，请重新调整！ ";
const char* const kTooFarBack = " 您输入的数值太大,导致了时间越界,请重新调整！ ";

// One install format: text goes into the combo, bit is ORed into the job's flags, number becomes
// m_cArgs[0] and filter goes to the file dialog.
struct Format {
  const char* text;
  uint16_t bit;
  uint8_t number;
  const char* filter;  // null: a folder
};
// The combo's selection indexes this table, so the combo must keep insertion order. OnFormatChange
// also tests for index 1 as the folder row; moving that row means changing the test too.
constexpr Format kFormats[] = {
    {"Verdanta数据格式", kFormatArchive, 0,
     "Lumora格式数据 (*.dfx,*.day,*.nmn,*.dat,*.dad,*.zip)|*.dfx;*.day;*.nmn;*.dat;*.dad;*.zip|所有文件 (*.*)|*.*||"},
    {"Jadewing数据格式", kFormatFolder, 1, nullptr},
    {"Quillmere财务报表分析数据", kFormatFinance, 3, "Lumora财务报表分析数据 (*.dat)|*.dat|所有文件 (*.*)|*.*||"},
};

// Hands a job record to the active workspace frame; the path's id goes back here when no
// frame takes it (the frame's worker gives it back otherwise).
void HandOver(WPARAM code, void* record, uint32_t pathId) {
  if (CKqChildFrame* frame = GetActiveChildFrame()) {
    // Sent, not posted: the records are locals of Build and Install and live only until this call
    // returns.
    frame->SendMessage(m_ZET_DOWNLOADDATA_MSG, code, (LPARAM)record);
    return;
  }
  DqtReleaseAddressId(pathId);
}

// Both callers make this their last step, after the job has been handed over.
void CloseSheetOf(CWnd* page) {
  if (CWnd* sheet = page->GetParent()) sheet->SendMessage(WM_CLOSE);
}

// True only for a date picker window; no focus window gives false.
bool IsEditOrPicker(HWND focus) {
  if (!focus) return false;
  // Zeroed, so a failed class name query leaves an empty string that matches nothing.
  char cls[64] = {};
  ::GetClassNameA(focus, cls, sizeof cls);
  return !strcmp(cls, "SysDateTimePick32");
}
}  // namespace

// ---- the build page --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDataBuildData, CZetPropertyPage)
  ON_BN_CLICKED(IDC_DATA_RUN, &CDataBuildData::OnBuild)
  ON_BN_CLICKED(IDC_DATA_BROWSE, &CDataBuildData::OnBrowse)
  ON_BN_CLICKED(IDC_BUILD_RANGE, &CDataBuildData::OnRangeMode)
  ON_BN_CLICKED(IDC_BUILD_COUNT, &CDataBuildData::OnCountMode)
  ON_BN_CLICKED(IDC_BUILD_ADD, &CDataBuildData::OnAddStock)
  ON_BN_CLICKED(IDC_BUILD_RESET, &CDataBuildData::OnReset)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDataBuildData::OnDragData)
END_MESSAGE_MAP()

CDataBuildData::CDataBuildData() : CZetPropertyPage(IDD_DATA_BUILD) {}

// The radio values are positions within their button groups, so the order of the buttons in the
// template decides what m_nDataType and m_nMode mean. Build reads them back here, which is why the
// mode handlers store nothing.
void CDataBuildData::DoDataExchange(CDataExchange* pDX) {
  CZetPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BUILD_LIST, m_list);
  DDX_Control(pDX, IDC_BUILD_FROM, m_from);
  DDX_Control(pDX, IDC_BUILD_TO, m_to);
  DDX_Radio(pDX, IDC_BUILD_DAY, m_nDataType);
  DDX_Radio(pDX, IDC_BUILD_RANGE, m_nMode);
}

// Appends a row with image 1, the ticked state that Build looks for. The data is a type code or
// kAddedStock, and m_nRows counts only rows the list accepted.
void CDataBuildData::AddRow(const CString& text, long data) {
  const int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_list.GetItemCount(), text, 0, 0, 1,
                                    (LPARAM)data);
  if (row >= 0) ++m_nRows;
}

BOOL CDataBuildData::OnInitDialog() {
  CZetPropertyPage::OnInitDialog();
  m_list.SetType(18);
  CRect box;
  m_list.GetClientRect(&box);
  m_list.InsertColumn(0, "", LVCFMT_LEFT, box.Width() - 4);
  CKqMarketMap* markets = CKqBourseInfo::GetMap();
  // The markets in the order of their keys, so the rows come in the same order every time.
  CArray<long, long> keys;
  for (POSITION pos = markets->GetStartPosition(); pos;) {
    long key;
    CKqBourseInfo* market;
    markets->GetNextAssoc(pos, key, market);
    // Leaves out key 0x1400 and the keys whose upper 20 bits are all set, such as -1 (0xFFFFFFFF)
    // or -4096 (0xFFFFF000).
    if (market && key != 0x1400 && (key & 0xFFFFF000) != 0xFFFFF000) keys.Add(key);
  }
  // An insertion sort on the keys as unsigned numbers, so a negative key comes after the positive
  // ones.
  for (INT_PTR i = 1; i < keys.GetSize(); ++i)
    for (INT_PTR j = i; j > 0 && (uint32_t)keys[j - 1] > (uint32_t)keys[j]; --j) std::swap(keys[j - 1], keys[j]);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CKqBourseInfo* market = nullptr;
    markets->Lookup(keys[i], market);
    for (int t = 0; market && t < market->m_typeCount && t < kMaxStockTypes; ++t) {
      // The name may fill its 20 bytes without a terminator, so its length is bounded before the
      // copy.
      CString name(market->m_types[t].m_typeName, (int)strnlen(market->m_types[t].m_typeName, 20));
      CString left = name;
      left.TrimLeft();
      // Blank names get no row, but a shown name keeps its leading spaces. The cast to uint16_t
      // keeps a type code from looking like kAddedStock: the bits 0xFFFE are stored as 65534, not
      // as -2.
      if (!left.IsEmpty()) AddRow(name, (long)(uint16_t)market->m_types[t].m_typeCode);
    }
  }
  // Fixes the border between the two kinds of rows. From here on, row r belongs to m_addedCodes[r
  // - m_nClassRows], so no class row may be added later.
  m_nClassRows = m_nRows;
  // A simulated click runs OnRangeMode, which shows the date pickers and hides the day count.
  SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUILD_RANGE, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDC_BUILD_RANGE));
  const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
  m_from.SetRange(&first, &last);
  m_to.SetRange(&first, &last);
  m_nDataType = 0;
  m_nMode = 0;
  UpdateData(FALSE);
  return TRUE;
}

// The pickers and the day count controls exclude each other: one pair is shown while the other is
// hidden.
void CDataBuildData::ShowModeControls(bool range) {
  m_from.ShowWindow(range ? SW_SHOW : SW_HIDE);
  m_to.ShowWindow(range ? SW_SHOW : SW_HIDE);
  for (int id : {IDC_BUILD_DAYS, IDC_BUILD_DAYS_HINT})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(range ? SW_HIDE : SW_SHOW);
}

void CDataBuildData::OnRangeMode() { ShowModeControls(true); }
void CDataBuildData::OnCountMode() { ShowModeControls(false); }

// Opens the keyboard wizard without a real key press, by passing it a made-up WM_CHAR with
// character 0.
void CDataBuildData::OnAddStock() {
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = WM_CHAR;
  msg.wParam = 0;
  OpenKeyboardWizardOnKey(this, &msg);
}

// Image 0 unticks a row. The rows themselves and m_addedCodes stay, so their indexes still match.
void CDataBuildData::OnReset() {
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItem(i, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0);
}

// Offers key presses to the keyboard wizard before the page's controls see them. Keys stay with
// the path and day count edits and the date pickers, and the space bar stays with the list; a key
// the wizard takes is not dispatched further.
BOOL CDataBuildData::PreTranslateMessage(MSG* pMsg) {
  const bool key = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
  if (key) {
    const HWND focus = ::GetFocus();
    const bool edit = focus && (focus == ::GetDlgItem(m_hWnd, IDC_DATA_PATH) ||
                                focus == ::GetDlgItem(m_hWnd, IDC_BUILD_DAYS) || IsEditOrPicker(focus) ||
                                ::IsChild(m_from.m_hWnd, focus) || ::IsChild(m_to.m_hWnd, focus));
    const bool spaceOnList = focus == m_list.m_hWnd && pMsg->wParam == VK_SPACE;
    if (!edit && !spaceOnList && OpenKeyboardWizardOnKey(this, pMsg)) return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(pMsg);
}

// Adds a row for the instrument whose code lies kWizardCodeOffset bytes into the passed block.
// Messages that carry this page's own handle or kFromWizardList, or no block, are ignored, and so
// is a code that GetStockUserInfo doesn't find.
LRESULT CDataBuildData::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam == (WPARAM)(UINT_PTR)m_hWnd || wParam == kFromWizardList || !lParam) return 0;
  if (!GetActiveChildFrame()) return 1;
  CodeInfo code{};
  std::memcpy(&code, reinterpret_cast<const char*>(lParam) + kWizardCodeOffset, sizeof code);
  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(&code, 1);
  if (!stock) return 0;
  AddRow(stock->GetName(), kAddedStock);
  // Keeps the codes parallel to the rows: with 40 class rows the first added one makes m_nRows 41,
  // the vector grows to 1, and element 0 belongs to row 40.
  m_addedCodes.resize((size_t)(m_nRows - m_nClassRows));
  m_addedCodes.back() = stock->GetCode();
  return 0;
}

void CDataBuildData::BrowseOutputFile() {
  CZetFileDialogBase dlg(TRUE, "dfx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Lumora数据 (*.dfx,*.day,*.nmn,*.dat,*.dad,*.zip)|*.dfx;*.day;*.nmn;*.dat;*.dad;*.zip|"
                         "所有文件 (*.*)|*.*||",
                         this);
  dlg.m_ofn.lpstrTitle = "保存到数据文件";
  dlg.m_ofn.nFilterIndex = 1;
  // Cancel empties the edit as well, which Build then takes as giving up.
  const CString name = dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
  SetDlgItemText(IDC_DATA_PATH, name);
}

// Checks in steps and returns at the first refusal with the sheet still open, so the user can
// correct the input. The path id is made only after the last check, so a refused build has none to
// give back.
void CDataBuildData::Build() {
  if (!UpdateData(TRUE)) return;
  CString days;
  GetDlgItemText(IDC_BUILD_DAYS, days);
  // Text that is no number counts as 0, which in count mode starts the range today.
  const int n = atoi(days);
  CString path;
  GetDlgItemText(IDC_DATA_PATH, path);
  if (path.IsEmpty()) {
    BrowseOutputFile();
    GetDlgItemText(IDC_DATA_PATH, path);
    if (path.IsEmpty()) return;
  }
  if (::PathFileExists(path)) {
    const CString question = "指定文件: " + path + " 已经存在，如果继续，文件将被覆盖，继续吗？";
    if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  const CTime now = CTime::GetCurrentTime();
  CTime first, last;
  m_from.GetTime(first);
  m_to.GetTime(last);

  CArray<StockArea*, StockArea*> areas;
  // Fills areas with objects that this method owns and deletes once the stocks are collected.
  m_list.GetCheckData(areas);
  // An added instrument's row shows its name; the collection looks it up by its code.
  for (int row = m_nClassRows, k = 0; row < m_list.GetItemCount(); ++row) {
    if ((long)m_list.GetItemData(row) != kAddedStock) continue;
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    m_list.GetItem(&item);
    if (item.iImage != 1) continue;
    // k only moves forward, which relies on GetCheckData returning the ticked rows in list order.
    // With 40 class rows and rows 40 and 42 ticked, the first kAddedStock area gets
    // m_addedCodes[0] and the second m_addedCodes[2]; the unticked row 41 is skipped above without
    // moving k.
    for (; k < areas.GetSize(); ++k)
      if (areas[k]->m_lData == kAddedStock) {
        if ((size_t)(row - m_nClassRows) < m_addedCodes.size()) areas[k]->m_strText = m_addedCodes[row - m_nClassRows];
        ++k;
        break;
      }
  }
  // Has to run after the names were replaced by codes and before the areas are deleted.
  CollectBlockStocks(&areas);
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) delete areas[i];
  areas.RemoveAll();

  const long today = CHQTimeMan::TransDate(now);
  // Nothing collected is refused in either mode. A date range may be a single day and may end
  // today at the latest; a day count may be 0 but not negative.
  bool wrong = StockArea::ayStock.GetSize() == 0;
  if (!wrong && m_nMode == 0)
    wrong = CHQTimeMan::TransDate(first) > CHQTimeMan::TransDate(last) || CHQTimeMan::TransDate(last) > today;
  if (!wrong && m_nMode == 1) wrong = n < 0;
  if (wrong) {
    MessageBox(kSettingWrong);
    return;
  }
  DataBuildRequest record{};
  record.m_wFlags = kJobWithText;
  record.m_nKind = m_nDataType;
  // In count mode m_nLast carries the number of days itself, not a date; only m_nFirst is a date.
  if (m_nMode == 1) {
    record.m_nLast = n;
    // The cast comes before the multiplication, so the product is computed in time_t. 30 days give
    // 2592000 seconds to go back.
    const time_t start = now.GetTime() - (time_t)n * 86400;
    // A start before 1970 is clamped to 0, so that CTime gets a valid time for the year test; the
    // next line still refuses it.
    const CTime begin(start > 0 ? start : 0);
    if (start <= 0 || begin.GetYear() < 1987) {
      MessageBox(kTooFarBack);
      return;
    }
    record.m_nFirst = (int32_t)CHQTimeMan::TransDate(begin);
  } else {
    record.m_nFirst = (int32_t)CHQTimeMan::TransDate(first);
    record.m_nLast = (int32_t)CHQTimeMan::TransDate(last);
  }
  // The record carries an id for the path; HandOver releases it when there is no frame.
  record.m_nPath = DqtAddressToId((void*)(LPCSTR)path);
  HandOver(kBuildJob, &record, record.m_nPath);
  CloseSheetOf(this);
}

// ---- the install page ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDataSetupData, CZetPropertyPage)
  ON_BN_CLICKED(IDC_DATA_RUN, &CDataSetupData::OnInstall)
  ON_BN_CLICKED(IDC_DATA_BROWSE, &CDataSetupData::OnBrowse)
  ON_CBN_SELCHANGE(IDC_SETUP_FORMAT, &CDataSetupData::OnFormatChange)
END_MESSAGE_MAP()

CDataSetupData::CDataSetupData() : CZetPropertyPage(IDD_DATA_SETUP) {}

BOOL CDataSetupData::OnInitDialog() {
  CZetPropertyPage::OnInitDialog();
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SETUP_FORMAT));
  if (list) {
    for (const Format& f : kFormats) list->AddString(f.text);
    list->SetCurSel(0);
  }
  return TRUE;
}

void CDataSetupData::OnFormatChange() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SETUP_FORMAT));
  const int sel = list ? list->GetCurSel() : -1;
  // The old path belonged to the format chosen before, so it is cleared.
  SetDlgItemText(IDC_DATA_PATH, "");
  SetDlgItemText(IDC_DATA_BROWSE, sel == 1 ? "查找路径..." : "查找文件...");
}

// A format without a filter opens the folder chooser, the others the file dialog. Cancelling the
// folder chooser keeps the path, while cancelling the file dialog clears it.
void CDataSetupData::Browse() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SETUP_FORMAT));
  const int sel = list ? list->GetCurSel() : -1;
  if (sel < 0 || sel >= (int)(sizeof kFormats / sizeof *kFormats)) return;
  const Format& format = kFormats[sel];
  if (!format.filter) {
    CString folder;
    CPathDialog dlg(this, &folder);
    if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_DATA_PATH, folder.Left(127));
    return;
  }
  CZetFileDialogBase dlg(TRUE, "dfx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, format.filter, this);
  dlg.m_ofn.lpstrTitle = "打开数据文件";
  SetDlgItemText(IDC_DATA_PATH, dlg.DoModal() == IDOK ? dlg.GetPathName() : CString());
}

// Uses the path as typed or chosen. An invalid selection returns before kFormats is indexed and
// before a path id exists.
void CDataSetupData::Install() {
  CString path;
  GetDlgItemText(IDC_DATA_PATH, path);
  if (path.IsEmpty()) {
    Browse();
    return;
  }
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SETUP_FORMAT));
  const int sel = list ? list->GetCurSel() : -1;
  if (sel < 0 || sel >= (int)(sizeof kFormats / sizeof *kFormats)) return;
  StartupFileRequest record{};
  record.m_wFlags = (uint16_t)(kJobOne | kFormats[sel].bit);
  record.m_cArgs[0] = kFormats[sel].number;
  record.m_cArgs[3] = 0xFF;
  record.m_nPath = DqtAddressToId((void*)(LPCSTR)path);
  HandOver(kInstallJob, &record, record.m_nPath);
  CloseSheetOf(this);
}

// ---- the sheet -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDownloadData, CKqPropertySheetBase)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDownloadData::CDownloadData(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CKqPropertySheetBase(pszCaption, pParentWnd, iSelectPage) {}

CDownloadData::~CDownloadData() {
  // A sheet whose window never came up still owns its pages.
  for (CPropertyPage*& page : m_pPages) {
    delete page;
    page = nullptr;
  }
}

// Must run before DoModal. The sheet owns the pages through m_pPages; two of the four slots are
// used and the others stay null, which the clean-up loops allow for.
void CDownloadData::AddDataPages() {
  m_pPages[0] = new CDataBuildData;
  AddPage(m_pPages[0]);
  m_pPages[1] = new CDataSetupData;
  AddPage(m_pPages[1]);
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_psh.nStartPage = 0;
}

int CDownloadData::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CKqPropertySheetBase::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CDownloadData::OnInitDialog() {
  const BOOL result = CKqPropertySheetBase::OnInitDialog();
  // OK has no job here, as each page starts its work with its own run button.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("退出");
  return result;
}

BOOL CDownloadData::PreTranslateMessage(MSG* pMsg) { return CPropertySheet::PreTranslateMessage(pMsg); }

// Each page's window is destroyed before its object is deleted. The slots are set to null, so the
// destructor finds nothing left to delete.
void CDownloadData::OnDestroy() {
  for (CPropertyPage*& page : m_pPages) {
    if (!page) continue;
    if (::IsWindow(page->GetSafeHwnd())) page->DestroyWindow();
    delete page;
    page = nullptr;
  }
  CKqPropertySheetBase::OnDestroy();
}

namespace {
int RunDataManager(const kr::quote::ShellDialogArgs& args) {
  CDownloadData sheet("数据管理", args.owner, 0);
  sheet.AddDataPages();
  return (int)sheet.DoModal();
}

// The variable exists only so that its initialiser registers RunDataManager when the module loads.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::DataManager] = &RunDataManager;
  return true;
}();
}  // namespace
