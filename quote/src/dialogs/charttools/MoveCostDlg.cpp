// The move-cost settings: the day algorithm and the two lists of day counts, edited on the
// program-wide record.
#include "dialogs/charttools/MoveCostDlg.h"

#include <Graphics.h>
#include <PublicData.h>

#include <algorithm>

#include "frame/services/ShellServices.h"
#include "info/services/AnalysisServices.h"

namespace kr::quote::movecost {

namespace {
// Ascending with the empty entries (-1) first, then the valid ones moved to the front.
void SortAndCompact(int (&days)[10]) {
  // For example, {20, -1, 5, -1, ...} sorts to eight -1 entries followed by 5 and 20, and the next
  // step turns that into {5, 20, -1, ...}.
  std::sort(days, days + 10);
  // The partition has to be the stable one: a plain std::partition could lose the ascending order
  // the sort has just made.
  std::stable_partition(days, days + 10, [](int d) { return d >= 0; });
}
}  // namespace

// A day already in a full list gives kPresent, because duplicates are looked for before room is. n
// must not be negative: -1 would match an empty entry and also come back as kPresent.
AddResult AddDay(int (&days)[10], int& count, int n) {
  if (std::find(days, days + 10, n) != days + 10) return kPresent;
  int* free = std::find_if(days, days + 10, [](int d) { return d < 0; });
  // A count that says there is room while every entry holds a day is taken as full.
  if (count >= 10 || free == days + 10) return kFull;
  *free = n;
  // The count goes up together with the filled entry. With {5, 20, -1, ...}, count 2 and n = 10,
  // entry 2 is filled, the count becomes 3 and the list ends as {5, 10, 20, -1, ...}.
  ++count;
  SortAndCompact(days);
  return kAdded;
}

// index is a position in the array, not a number of days. An empty or out-of-range position
// changes nothing, so the count is not lowered without a removal.
void RemoveDay(int (&days)[10], int& count, int index) {
  if (index < 0 || index >= 10 || days[index] < 0) return;
  days[index] = -1;
  // A count already out of step with the entries stops at 0 instead of going negative.
  if (count > 0) --count;
  SortAndCompact(days);
}

}  // namespace kr::quote::movecost

namespace {

constexpr short kFlameColour = 81, kActivityColour = 82;
constexpr int64_t kCostBands = 0x800000, kFlame = 0x1000000;
constexpr DWORD kNumeric = 0x2000;

}  // namespace

BEGIN_MESSAGE_MAP(CMoveCostDlg, CZetBaseDialog)
  ON_BN_CLICKED(CMoveCostDlg::kUniform, &CMoveCostDlg::OnUniform)
  ON_BN_CLICKED(CMoveCostDlg::kTriangular, &CMoveCostDlg::OnTriangular)
  ON_BN_CLICKED(CMoveCostDlg::kAdd, &CMoveCostDlg::OnAdd)
  ON_BN_CLICKED(CMoveCostDlg::kDelete, &CMoveCostDlg::OnDelete)
  ON_BN_CLICKED(CMoveCostDlg::kApply, &CMoveCostDlg::OnApply)
  ON_NOTIFY(TCN_SELCHANGE, CMoveCostDlg::kTabs, &CMoveCostDlg::OnTabChange)
END_MESSAGE_MAP()

CMoveCostDlg::CMoveCostDlg(CWnd* parent) : CZetBaseDialog(kTemplate, parent), m_pData(CGraphics::GetBvqMoveData()) {}

void CMoveCostDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kList, m_list);
  DDX_Control(pDX, kTabs, m_tabs);
  DDX_Control(pDX, kFine, m_fine);
}

BOOL CMoveCostDlg::OnInitDialog() {
  // The base call comes first: the tab and list members get their windows through DoDataExchange,
  // and inserting tabs before that would have no control to work on.
  CZetBaseDialog::OnInitDialog();
  m_tabs.InsertItem(0, "火焰山", 58);
  m_tabs.InsertItem(1, "活跃度", 59);
  CPublicData* settings = GetZetPublicData();
  // The second tab opens only when settings exist and neither style bit is set; without settings
  // the first one does.
  if (settings && !settings->IsStyle(kFlame) && !settings->IsStyle(kCostBands)) m_tabs.SetCurSel(1);
  else m_tabs.SetCurSel(0);
  // SetCurSel sends no TCN_SELCHANGE, so the first fill has to be asked for here.
  FillCurrentTab();
  // Mode 1 is the triangular choice; any other stored value shows as uniform, while OnUniform
  // itself writes 2.
  CheckRadioButton(kUniform, kTriangular, m_pData->m_nMode == 1 ? kTriangular : kUniform);
  m_bUniform = m_pData->m_nMode == 1 ? 0 : 1;
  return TRUE;
}

int CMoveCostDlg::CurrentTab() const { return m_tabs.GetCurSel() == 1 ? 1 : 0; }

void CMoveCostDlg::FillCostList(int colourEntry, const int (&days)[10], int count, LPCSTR suffix) {
  m_list.ResetContent();
  m_list.RemoveAllItems();
  CPublicData* settings = GetZetPublicData();
  const ColorProperty* base = settings ? settings->GetColorEntry((short)colourEntry) : nullptr;
  const COLORREF c = base ? base->m_lColor : 0;
  // With the kFlame style on, the shades start one step later: row 0 takes index 1 instead of 0.
  const int shift = settings && settings->IsStyle(kFlame) ? 1 : 0;
  // Both limits matter: the count is stored apart from the array, and a value above 10 must not
  // read past its end.
  for (int i = 0; i < count && i < 10; ++i) {
    if (days[i] < 0) continue;
    CGraphics::MoveCostParam shade;
    shade.m_cIndex = (uint8_t)(i + shift);
    shade.SetColor(GetRValue(c), GetGValue(c), GetBValue(c));
    CKqListBox::ListData row;
    row.nKind = CKqListBox::kColour;
    row.nSubKind = CKqListBox::kOwnColour;
    // The row carries its array position because skipped empty entries could make list rows and
    // array entries differ; OnDelete reads it back.
    row.nIndex = i;
    row.dwValue = shade.m_lColor;
    row.strText.Format("%i天%s成本分布", days[i], suffix);
    m_list.AddItem(row);
  }
}

void CMoveCostDlg::FillCurrentTab() {
  if (CurrentTab() == 0)
    FillCostList(kFlameColour, m_pData->m_nFlameDays, m_pData->m_nFlameCount, "前");
  else
    FillCostList(kActivityColour, m_pData->m_nActiveDays, m_pData->m_nActiveCount, "内");
}

// The mode buttons pass false, so they refresh the chart without calling Save; adding and deleting
// days pass true.
void CMoveCostDlg::Changed(bool save) {
  UpdateActiveTechAnalysisCost();
  if (save) CGraphics::BvqMoveCostData::Save();
}

void CMoveCostDlg::OnUniform() {
  m_bUniform = 1;
  m_pData->m_nMode = 2;
  CheckRadioButton(kUniform, kTriangular, kUniform);
  Changed(false);
}

void CMoveCostDlg::OnTriangular() {
  m_bUniform = 0;
  m_pData->m_nMode = 1;
  CheckRadioButton(kUniform, kTriangular, kTriangular);
  Changed(false);
}

void CMoveCostDlg::OnAdd() {
  const CString text =
      DoPublicInputDialog("添加成本分布", "输入数值N，表示N天前（后）成本分布：", "", nullptr, kNumeric, this);
  // Empty text counts as 0, and anything below 1 ends quietly, which also keeps negative numbers
  // away from AddDay.
  const int n = text.IsEmpty() ? 0 : atoi(text);
  if (n < 1) return;
  const bool before = CurrentTab() == 0;
  // Array and count are picked by the same flag, so that a day never goes into one list while the
  // other's count changes.
  int(&days)[10] = before ? m_pData->m_nFlameDays : m_pData->m_nActiveDays;
  int& count = before ? m_pData->m_nFlameCount : m_pData->m_nActiveCount;
  switch (kr::quote::movecost::AddDay(days, count, n)) {
    case kr::quote::movecost::kFull:
      MessageBox("现在最多只能设置10组数据", AfxGetAppName(), MB_OK);
      return;
    case kr::quote::movecost::kPresent:
      return;
    case kr::quote::movecost::kAdded:
      break;
  }
  FillCurrentTab();
  Changed(true);
}

void CMoveCostDlg::OnDelete() {
  const int sel = m_list.GetCurSel();
  const CKqListBox::ListData* row = m_list.GetRow(sel);
  if (sel < 0 || !row) return;
  // The position is copied out before FillCurrentTab empties the list that the row pointer came
  // from.
  const int index = row->nIndex;
  const bool before = CurrentTab() == 0;
  kr::quote::movecost::RemoveDay(before ? m_pData->m_nFlameDays : m_pData->m_nActiveDays,
                                 before ? m_pData->m_nFlameCount : m_pData->m_nActiveCount, index);
  FillCurrentTab();
  // The selection moves to the row above, so repeated deletes work upwards: deleting row 3 selects
  // row 2, and deleting row 0 selects the new row 0.
  if (m_list.GetCount() > 0) m_list.SetCurSel(std::max(0, sel - 1));
  Changed(true);
}

// The notification comes after the switch, so CurrentTab already reports the new tab.
void CMoveCostDlg::OnTabChange(NMHDR*, LRESULT* pResult) {
  FillCurrentTab();
  if (pResult) *pResult = 0;
}

void CMoveCostDlg::OnOK() { CZetBaseDialog::OnOK(); }
