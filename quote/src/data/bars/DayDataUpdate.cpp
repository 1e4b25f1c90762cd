// The bar editor over a K-line chart's first data set.
#include "data/bars/DayDataUpdate.h"

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <ZetFileDialogBase.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "data/bars/BarFields.h"
#include "data/bars/bar_editor_res.h"
#include "datavault/KqDisk.h"
#include "frame/KqChildFrame.h"
#include "kr/paths.h"

namespace {

using namespace kr::quote::bars;

constexpr int kValueEdits[] = {IDC_BAR_OPEN, IDC_BAR_HIGH, IDC_BAR_LOW, IDC_BAR_CLOSE, IDC_BAR_VOLUME, IDC_BAR_TURNOVER};
constexpr const char* kFilter = "数据文件 (*.day;*.min;*.nmn)|*.day;*.min;*.nmn|所有文件 (*.*)|*.*||";

// Gives an empty string when the path cannot be resolved. Callers that write or delete test for
// that; a load simply finds no file.
std::string Native(const CString& path) {
  std::string native;
  return kr::ResolvePath(path, &native) ? native : std::string();
}

}  // namespace

IMPLEMENT_DYNAMIC(CDayDataUpdate, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDayDataUpdate, CZetBaseDialog)
  ON_BN_CLICKED(IDC_BAR_CHANGE, &CDayDataUpdate::OnChange)
  ON_BN_CLICKED(IDC_BAR_INSERT, &CDayDataUpdate::OnInsert)
  ON_BN_CLICKED(IDC_BAR_DELETE, &CDayDataUpdate::OnDelete)
  ON_BN_CLICKED(IDC_BAR_DELETE_ALL, &CDayDataUpdate::DeleteAllBars)
  ON_BN_CLICKED(IDC_BAR_SAVE_FILE, &CDayDataUpdate::SaveBarFile)
  ON_BN_CLICKED(IDC_BAR_LOAD_FILE, &CDayDataUpdate::LoadBarFile)
  ON_CONTROL_RANGE(EN_CHANGE, IDC_BAR_OPEN, IDC_BAR_TURNOVER, &CDayDataUpdate::OnValueEdited)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDayDataUpdate::OnChartNotify)
END_MESSAGE_MAP()

CDayDataUpdate::CDayDataUpdate(CCutTechAnalysis* chart, CWnd* pParent, CWnd** ownerSlot)
    : CZetBaseDialog(IDD_BAR_EDITOR, pParent), m_pChart(chart), m_ppOwner(ownerSlot) {
  // Create runs OnInitDialog before it returns, and that already shows a bar, so the chart pointer
  // has to be set in the initializer list above.
  if (Create(IDD_BAR_EDITOR, pParent)) ShowWindow(SW_SHOW);
}

// The editor is a modeless window that frees itself: once it is open the caller must not delete
// it, as PostNcDestroy does that when the window goes.
CDayDataUpdate* CDayDataUpdate::Open(CCutTechAnalysis* chart, CWnd* pParent, CWnd** ownerSlot) {
  auto* editor = new CDayDataUpdate(chart, pParent, ownerSlot);
  if (editor->GetSafeHwnd() != nullptr) return editor;
  delete editor;
  return nullptr;
}

BOOL CDayDataUpdate::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // -1 stands for the bar under the chart's cursor.
  ShowBar(-1);
  m_bModified = false;
  return TRUE;
}

void CDayDataUpdate::PostNcDestroy() {
  // The slot is cleared only while it still points to this editor, so a pointer to another window
  // is left alone. The slot itself must outlive the editor.
  if (m_ppOwner != nullptr && *m_ppOwner == this) *m_ppOwner = nullptr;
  delete this;
}

// Setting an edit's text from code raises the same notification as typing, and does so before the
// call returns. The filling flag around those calls is therefore enough to tell the two apart.
void CDayDataUpdate::OnValueEdited(UINT) {
  if (!m_bFilling) m_bModified = true;
}

LRESULT CDayDataUpdate::OnChartNotify(WPARAM, LPARAM lParam) {
  auto* chart = reinterpret_cast<CCutTechAnalysis*>(lParam);
  if (chart == nullptr) {
    // Destroying the window also deletes this object through PostNcDestroy, so no member may be
    // used after this call.
    DestroyWindow();
    return 0;
  }
  // A chart notification drops what the user has typed but not applied, and shows the bar at the
  // chart's cursor afresh.
  m_bModified = false;
  m_pChart = chart;
  ShowBar(-1);
  return 0;
}

// The chart keeps ownership of the data set. The methods ask for it again on each use rather than
// hold on to it, because the chart may have replaced it in between.
AnalisysObjData* CDayDataUpdate::FirstDataSet() const {
  if (m_pChart == nullptr) return nullptr;
  CArray<AnalisysObjData*, AnalisysObjData*>* list = m_pChart->GetAnalisysDataList();
  return list != nullptr && list->GetSize() > 0 ? list->GetAt(0) : nullptr;
}

void CDayDataUpdate::EnableEdits(BOOL on) {
  for (int id : {IDC_BAR_CHANGE, IDC_BAR_INSERT, IDC_BAR_DELETE})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(on);
}

void CDayDataUpdate::ClearFields() {
  m_bFilling = true;
  SetDlgItemText(IDC_BAR_DATE, "");
  for (int id : kValueEdits) SetDlgItemText(id, "");
  SetDlgItemText(IDC_BAR_DATE_WORDS, "");
  m_bFilling = false;
}

void CDayDataUpdate::ShowBar(int index) {
  if (m_pChart == nullptr) return;
  if (index == -1) index = m_pChart->GetCursorPos();
  AnalisysObjData* data = FirstDataSet();
  if (data == nullptr || data->m_pDay == nullptr || data->m_nDayCount <= 0 || index < 0 ||
      index >= data->m_nDayCount) {
    // With no bar to show, the fields keep their old text, but the selection of -1 makes EditBar
    // refuse to act on them.
    m_nSelected = -1;
    return;
  }
  EnableEdits(TRUE);
  m_nSelected = index;
  // Remembered so that EditBar can tell whether the chart still has the data set this index
  // belongs to.
  m_pSelectedData = data;
  const StockDay bar = data->m_pDay[index];
  if (GetActiveChildFrame() == nullptr) return;
  const long unit = CStockManager::GetStockPriceUnit(&data->m_ciCode);
  const int decimals = CStockManager::GetStockPriceDecimal(&data->m_ciCode);
  // The qualified name is needed: inside the class, plain ShowBar finds the member function.
  const BarTexts texts = kr::quote::bars::ShowBar(bar, unit, decimals);
  // Filling the edits is no edit of the user's: a change still needs one.
  m_bFilling = true;
  SetDlgItemText(IDC_BAR_DATE, texts.date.c_str());
  SetDlgItemText(IDC_BAR_DATE_WORDS, DateInWords((uint32_t)bar.m_lDate, m_pChart->GetPeriod()).c_str());
  SetDlgItemText(IDC_BAR_OPEN, texts.open.c_str());
  SetDlgItemText(IDC_BAR_HIGH, texts.high.c_str());
  SetDlgItemText(IDC_BAR_LOW, texts.low.c_str());
  SetDlgItemText(IDC_BAR_CLOSE, texts.close.c_str());
  SetDlgItemText(IDC_BAR_VOLUME, texts.volume.c_str());
  SetDlgItemText(IDC_BAR_TURNOVER, texts.turnover.c_str());
  m_bFilling = false;
}

// Replaces the data set's bars by way of a temporary set for the same instrument. If its memory
// cannot be allocated the function returns before CopyData, and the chart keeps its old bars.
void CDayDataUpdate::HandBars(AnalisysObjData* data, const std::vector<StockDay>& bars) {
  AnalisysObjData handed(m_pChart, 0, &data->m_ciCode);
  if (!bars.empty()) {
    if (!handed.AllocCur((int)bars.size())) return;
    std::memcpy(handed.m_pDay, bars.data(), bars.size() * sizeof(StockDay));
  }
  data->CopyData(&handed);
  // No bars are no answer to the chart: it is told to draw what it has left.
  if (bars.empty()) m_pChart->InvalObject(m_pChart->GetView());
}

void CDayDataUpdate::EditBar(int mode) {
  // The modes are EditMode's values: 0 change, 1 insert, 2 delete. A delete needs no typed change
  // and reads no fields; the others need both.
  if (m_nSelected < 0 || (!m_bModified && mode != 2) || m_pChart == nullptr) return;
  AnalisysObjData* data = FirstDataSet();
  // The chart may have changed since the bar was shown, so the selection counts only if the same
  // data set is still first and still has that many bars.
  if (data == nullptr || data != m_pSelectedData || data->m_pDay == nullptr || data->m_nDayCount <= 0 ||
      m_nSelected >= data->m_nDayCount || GetActiveChildFrame() == nullptr)
    return;
  StockDay bar{};
  if (mode != 2) {
    BarTexts texts;
    CString text;
    auto read = [&](int id) {
      GetDlgItemText(id, text);
      return std::string(text.GetString());
    };
    texts.date = read(IDC_BAR_DATE);
    texts.open = read(IDC_BAR_OPEN);
    texts.high = read(IDC_BAR_HIGH);
    texts.low = read(IDC_BAR_LOW);
    texts.close = read(IDC_BAR_CLOSE);
    texts.volume = read(IDC_BAR_VOLUME);
    texts.turnover = read(IDC_BAR_TURNOVER);
    const auto read_bar = ReadBar(texts, CStockManager::GetStockPriceUnit(&data->m_ciCode));
    if (!read_bar) {
      MessageBox("请输入正确的日期和数值！");
      return;
    }
    // The bar is built from the fields alone, so flags and mark id of the bar it replaces are not
    // carried over; ReadBar leaves them zero.
    bar = *read_bar;
  }
  // The chart's own bars take the edit where a shown bar stands for one of them (the
  // periods kept in files): the shown ones carry the price adjustment, and handed back they
  // would be taken as unadjusted bars.
  std::vector<StockDay> old(data->m_pDay, data->m_pDay + data->m_nDayCount);
  // The bar list and the index into it must change together. The shown bar is looked up by date
  // because its place among the chart's own bars can differ. If no date matches, the edit works on
  // the shown bars at the shown index.
  int at = m_nSelected;
  if (PeriodCodeOf(m_pChart->GetPeriod()) != 0 && data->IsSave()) {
    const int32_t date = data->m_pDay[m_nSelected].m_lDate;
    for (int i = 0; i < data->m_nSrcCount; ++i)
      if (data->m_pSrcDay[i].m_lDate == date) {
        old.assign(data->m_pSrcDay, data->m_pSrcDay + data->m_nSrcCount);
        at = i;
        break;
      }
  }
  const auto edited = EditBars(old, at, (EditMode)mode, bar);
  if (!edited) {
    // A bar whose date leaves its neighbours' order would leave an unordered bar file.
    MessageBox("日期必须在前后两根K线的日期之间！");
    return;
  }
  // Handing over the bars makes the old index meaningless, so the selection is dropped, the fields
  // are emptied and the buttons go off until ShowBar selects a bar again.
  HandBars(data, *edited);
  m_nSelected = -1;
  m_bModified = false;
  ClearFields();
  EnableEdits(FALSE);
}

// Reads the chart without a test, so callers check m_pChart first. The text is the caller's own
// message for a period that is not kept in files.
bool CDayDataUpdate::StoredPeriod(const char* text) {
  if (PeriodCodeOf(m_pChart->GetPeriod()) != 0) return true;
  MessageBox(text);
  return false;
}

// Returns an empty string when the user cancels, which the callers take as the end of the command
// without a message.
CString CDayDataUpdate::AskBarFile(BOOL open, const CodeInfo& key) {
  CString proposed = CKqDisk::GetDayOfPath(&key, PeriodCodeOf(m_pChart->GetPeriod()), 0, CKqFilePath::GetPath(21));
  proposed.Trim();
  // The proposal is the file the chart itself reads, so that a save with it is what the
  // chart shows the next time.
  const int cut = std::max(proposed.ReverseFind('\\'), proposed.ReverseFind('/'));
  // Both kinds of slash are looked for and the later one counts. For data/a.day the cut is 4,
  // giving the folder data/ and the name a.day; with no slash the cut is -1 and the whole text is
  // the name.
  const CString folder = cut >= 0 ? proposed.Left(cut + 1) : CString();
  const CString name = cut >= 0 ? proposed.Mid(cut + 1) : proposed;
  if (!folder.IsEmpty()) ZetCreatePath(folder, 1);
  CZetFileDialogBase dialog(open, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
  // The dialog gets a pointer into the folder string, so that string must live until DoModal
  // returns.
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return CString();
  return dialog.GetPathName();
}

// The file is read and checked, and the instrument looked up, before the chart is touched. A
// cancelled dialog, a bad file or an unknown code therefore leaves the chart as it was.
void CDayDataUpdate::LoadBarFile() {
  if (m_pChart == nullptr || !StoredPeriod("只有一分钟、五分钟、日线才能够装入！")) return;
  AnalisysObjData* data = FirstDataSet();
  if (data == nullptr) return;
  const CString path = AskBarFile(TRUE, data->m_ciCode);
  if (path.IsEmpty()) return;
  const BarFileContent content = LoadBarFileAt(Native(path));
  if (content.kind == BarFileKind::kMissing) {
    MessageBox("文件不存在！");
    return;
  }
  // An empty file ends the load without a message and does not clear the chart.
  if (content.kind == BarFileKind::kEmpty) return;
  if (content.kind == BarFileKind::kBad) {
    MessageBox("无效的文件格式！");
    return;
  }
  // The key is copied because the data set it comes from may not survive SetStockInfo.
  const CodeInfo key = data->m_ciCode;
  const StockUserInfo* stock =
      GetActiveChildFrame() != nullptr ? CKqBaseMainFrame::GetStockUserInfo(&key, 1) : nullptr;
  if (stock == nullptr) {
    MessageBox("无此代码！");
    return;
  }
  m_pChart->SetStockInfo(stock);
  // The chart may have made its data sets again for the instrument.
  if ((data = FirstDataSet()) == nullptr) return;
  HandBars(data, content.bars);
  if (ReqDayData* request = m_pChart->GetReqDayData()) {
    request->m_nDiskCount = 32767;
    request->m_lBeginPosition = 268435455;
  }
}

void CDayDataUpdate::SaveBarFile() {
  const char* kPeriodText = "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！";
  if (m_pChart == nullptr || !StoredPeriod(kPeriodText)) return;
  AnalisysObjData* data = FirstDataSet();
  if (data == nullptr || data->m_nDayCount <= 0 || data->m_pDay == nullptr || !data->IsSave()) return;
  // The shortened futures code serves only to propose a file name. For other markets there is
  // none, and the instrument's own code is used.
  const CodeInfo key = NormalizeFuturesCode(data->m_ciCode).value_or(data->m_ciCode);
  const CString path = AskBarFile(FALSE, key);
  if (path.IsEmpty()) return;
  // What is saved are the chart's own bars, not the shown ones, which may carry the price
  // adjustment.
  std::vector<StockDay> bars(data->m_pSrcDay, data->m_pSrcDay + data->m_nSrcCount);
  const std::string native = Native(path);
  // The chart holds the newest bars of its file only: saved over that file, the older ones
  // stay.
  const std::string own = Native(CKqDisk::GetDayOfPath(&data->m_ciCode, PeriodCodeOf(m_pChart->GetPeriod()), 0, ""));
  // If the file holds bars from January and the chart begins in April, the bars before April are
  // put in front of the chart's. For any other target, or when the old file is missing or bad,
  // just the chart's bars are written.
  if (!native.empty() && native == own) {
    const BarFileContent old = LoadBarFileAt(own);
    if (old.kind == BarFileKind::kBars) bars = WithOlderFileBars(old.bars, bars);
  }
  // One message covers a path that cannot be resolved, bars out of order and a failed write.
  if (native.empty() || !SaveBarFileAt(native, bars)) MessageBox("文件保存失败！");
}

void CDayDataUpdate::DeleteAllBars() {
  const char* kPeriodText = "只有一分钟、五分钟、日线才能够保存，其他周期只是参照产生！";
  if (m_pChart == nullptr || !StoredPeriod(kPeriodText)) return;
  AnalisysObjData* data = FirstDataSet();
  if (data == nullptr || data->m_nDayCount <= 0 || data->m_pDay == nullptr || !data->IsSave()) return;
  if (MessageBox("确实要删除全部数据吗？", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  const std::string file = Native(CKqDisk::GetDayOfPath(&data->m_ciCode, PeriodCodeOf(m_pChart->GetPeriod()), 0, ""));
  // The file goes before RequestData below, so the old bars are not there to be read back. A file
  // that does not exist is no error: the chart is emptied either way.
  if (!file.empty()) std::remove(file.c_str());
  // An empty list makes HandBars clear the data set and have the chart drawn again.
  HandBars(data, {});
  m_nSelected = -1;
  m_pChart->RequestData();
}
