// What templates 30842, 10138 and 30850 add: the ranking labels and records, the star
// field's two axes and the pages of an analysis unit.
#include <cstring>

#include "KqConfigBase.h"
#include "dialogs/columns/ColumnCatalogueAccess.h"
#include "dialogs/columns/DlgTableSetting.h"
#include "pages/table/KqPageInfoSetting.h"

using kr::quote::columns::CopyText31;

namespace {

// RankingOnOK removes these columns from the display list before it hands out command ids, so they
// take up neither an id nor one of the kMaxRankItems places.
bool IsNeverRanked(DWORD id) {
  static const DWORD kNever[] = {10047, 10058, 10073, 10075, 10074, 11080, 11081, 10152, 10153, 10125};
  for (DWORD n : kNever)
    if (n == id) return true;
  return false;
}

// Finds the column's record or adds a zeroed one, so both label methods have a record to work on.
// Merely selecting a row can therefore leave a record with blank captions, which RankingOnOK must
// expect.
ZetRefSortColName* RecordOf(DWORD id) {
  ZetRefSortColName* record = nullptr;
  if (!RankingRecords().Lookup(id, record) || !record) {
    record = new ZetRefSortColName{};
    record->nColumnID = (int32_t)id;
    RankingRecords().SetAt(id, record);
  }
  return record;
}

// m_nStarAxis has four states: -1 before the first load, 0 while X is shown, 1 while Y is shown,
// and this one while OK collects the list.
constexpr int kStarAxisStoring = -2;
constexpr const char* kStarSections[2] = {"星空图X", "星空图Y"};
// With kStarSlots at 20, the X keys run from 29183 to 29202 and the Y keys from 29204 to 29223.
constexpr int kStarFirstKeys[2] = {29183, 29204};

}  // namespace

// ---- ranking labels ------------------------------------------------------------------------------

void CDlgTableSetting::OnDisplaySelChange() {
  if (Template() != kRanking) return;
  const int sel = m_listDisplay.GetCurSel();
  // The old row is stored first because SaveSortLabels reads the edits and then empties them;
  // loading first would put the new row's labels into the old row's record.
  if (m_nSortIndex >= 0) SaveSortLabels(m_nSortIndex);
  if (sel != m_nSortIndex && sel >= 0) LoadSortLabels(sel);
  m_nSortIndex = sel;
}

void CDlgTableSetting::ForgetSortLabels() {
  if (Template() != kRanking) return;
  // Dropping the index without storing keeps a later selection change from saving the edits to
  // whichever row has since moved to that position.
  m_nSortIndex = -1;
  SetDlgItemText(kDownLabel, "");
  SetDlgItemText(kUpLabel, "");
}

void CDlgTableSetting::SaveSortLabels(int nIndex) {
  if (nIndex < 0 || nIndex >= m_listDisplay.GetCount()) return;
  ZetRefSortColName* record = RecordOf((DWORD)m_listDisplay.GetItemData(nIndex));
  CString down, up;
  GetDlgItemText(kDownLabel, down);
  GetDlgItemText(kUpLabel, up);
  CopyText31(record->szFirstCaption, down);
  CopyText31(record->szSecondCaption, up);
  SetDlgItemText(kDownLabel, "");
  SetDlgItemText(kUpLabel, "");
}

void CDlgTableSetting::LoadSortLabels(int nIndex) {
  if (nIndex < 0 || nIndex >= m_listDisplay.GetCount()) return;
  ZetRefSortColName* record = RecordOf((DWORD)m_listDisplay.GetItemData(nIndex));
  const CString down = record->FirstCaption(), up = record->SecondCaption();
  // Only captions with text are written, so this relies on the edits having been emptied by
  // SaveSortLabels or ForgetSortLabels.
  if (!down.IsEmpty()) SetDlgItemText(kDownLabel, down);
  if (!up.IsEmpty()) SetDlgItemText(kUpLabel, up);
}

void CDlgTableSetting::RankingOnOK() {
  const CString profile = kr::quote::RankingProfilePath();
  ::WritePrivateProfileString(kr::quote::kRankingSection, nullptr, nullptr, profile);
  // Stores the labels of the row still being edited, which so far exist only in the edits. This
  // must precede the deletions below, as they shift the row m_nSortIndex refers to.
  OnDisplaySelChange();
  // Runs backwards so that a deletion does not move rows still to be checked.
  for (int i = m_listDisplay.GetCount() - 1; i >= 0; --i)
    if (IsNeverRanked((DWORD)m_listDisplay.GetItemData(i))) m_listDisplay.DeleteString((UINT)i);
  // This only warns; the cut itself comes from the loop's bound on command ids.
  if (m_listDisplay.GetCount() > kMaxRankItems) {
    CString text;
    text.Format("自定义排名项目超过最大数(%i项),超过的将自动删除", kMaxRankItems);
    AfxMessageBox(text);
  }
  UINT counter = kFirstRankCommand;
  // The ids 27236 to 27294 are shared out in list order, and a column with both captions takes
  // two: if the first has both it gets 27236 and 27237, and the second starts at 27238.
  for (int index = 0; counter < kRankCommandEnd && index < m_listDisplay.GetCount(); ++index, ++counter) {
    const DWORD id = (DWORD)m_listDisplay.GetItemData(index);
    CZetTableColProperty* column = GetTableColProperty((WORD)id);
    if (!column) continue;
    ZetRefSortColName record{};
    ZetRefSortColName* kept = nullptr;
    if (RankingRecords().Lookup(id, kept) && kept)
      record = *kept;
    else
      CopyText31(record.szFirstCaption, column->m_strName);
    record.nColumnID = (int32_t)id;
    record.nFirstCommand = record.nSecondCommand = 0;
    const bool down = !record.FirstCaption().IsEmpty(), up = !record.SecondCaption().IsEmpty();
    // With both captions blank the column's name becomes the first one; `down` is still false
    // then, so the next line tests `!up` as well to give the entry its id.
    if (!down && !up) CopyText31(record.szFirstCaption, column->m_strName);
    if (down || !up) record.nFirstCommand = (int32_t)counter;
    if (up) {
      // The ascending entry takes the next id when there is a descending one, and never an
      // id past the menu's block: then the item keeps its descending entry alone.
      const UINT next = down ? counter + 1 : counter;
      if (next < kRankCommandEnd) {
        record.nSecondCommand = (int32_t)next;
        counter = next;
      }
    }
    CString key;
    key.Format("%i", (int)id);
    CKqConfigBase::WriteBinary(kr::quote::kRankingSection, key, &record, sizeof record, profile);
  }
  // Cleared only now, since the loop above copies its captions from these records.
  ClearRankingRecords();
  EndDialog(IDOK);
}

// ---- the star field ---------------------------------------------------------------------------------

void CDlgTableSetting::SwitchStarAxis() {
  // The first call reads both axes from the profile. Later calls store the list into the axis
  // shown until now and refill it for the checked one. While storing, only the first half of that
  // happens.
  if (Template() != kStarField) return;
  auto* x = static_cast<CButton*>(GetDlgItem(kAxisX));
  auto* y = static_cast<CButton*>(GetDlgItem(kAxisY));
  int axis = -1;
  if (y && y->GetCheck() == BST_CHECKED) axis = 1;
  if (x && x->GetCheck() == BST_CHECKED) axis = 0;
  if (axis < 0 || m_nStarAxis == -1) {
    if (x) x->SetCheck(BST_CHECKED);
    if (y) y->SetCheck(BST_UNCHECKED);
    axis = 0;
  }
  const bool storing = m_nStarAxis == kStarAxisStoring;
  if (m_nStarAxis == -1) {
    CWinApp* app = AfxGetApp();
    for (int i = 0; i < kStarSlots; ++i) {
      CString key;
      key.Format("%i", kStarFirstKeys[0] + i);
      m_dwStarX[i] = app ? (DWORD)app->GetProfileInt(kStarSections[0], key, 0) : 0;
      key.Format("%i", kStarFirstKeys[1] + i);
      m_dwStarY[i] = app ? (DWORD)app->GetProfileInt(kStarSections[1], key, 0) : 0;
    }
  } else {
    // The right list is the axis shown until now; while storing that is the checked one.
    DWORD* slots = (storing ? axis : m_nStarAxis) == 1 ? m_dwStarY : m_dwStarX;
    // Clearing first leaves zeros behind a list shorter than 20 rows, so columns removed from the
    // axis do not linger in the later slots.
    std::memset(slots, 0, sizeof m_dwStarX);
    for (int i = 0; i < kStarSlots && i < m_listDisplay.GetCount(); ++i) slots[i] = (DWORD)m_listDisplay.GetItemData(i);
  }
  if (!storing) {
    m_listDisplay.ResetContent();
    const DWORD* slots = axis == 1 ? m_dwStarY : m_dwStarX;
    for (int i = 0; i < kStarSlots; ++i) {
      // Zero marks an empty slot. Only the low word finds the column, but the whole DWORD goes
      // into the item data, so the high word survives a switch of axes.
      CZetTableColProperty* column = slots[i] ? GetTableColProperty((WORD)(slots[i] & 0xFFFF)) : nullptr;
      if (!column) continue;
      const int at = m_listDisplay.AddString(column->m_strName);
      m_listDisplay.SetItemData(at, slots[i]);
    }
    if (m_listDisplay.GetCount() > 0) m_listDisplay.SetCurSel(0);
    // The marks follow the axis now shown.
    FillFieldList(2, &m_listAvailable, SourceGroup(), &m_listDisplay, CString());
    m_nStarAxis = axis;
  }
  OnDisplaySelChange();
}

void CDlgTableSetting::StarFieldOnOK() {
  // Makes SwitchStarAxis copy the visible list into its array without refilling it; the other axis
  // was stored when it was last switched away from.
  m_nStarAxis = kStarAxisStoring;
  SwitchStarAxis();
  CWinApp* app = AfxGetApp();
  if (!app) {
    EndDialog(IDOK);
    return;
  }
  for (int a = 0; a < 2; ++a) {
    const DWORD* slots = a == 0 ? m_dwStarX : m_dwStarY;
    for (int i = 0; i < kStarSlots; ++i) {
      CString key;
      key.Format("%i", kStarFirstKeys[a] + i);
      // A null string deletes the key, which the next load reads as 0 through the default of
      // GetProfileInt.
      if (slots[i] != 0)
        app->WriteProfileInt(kStarSections[a], key, (int)slots[i]);
      else
        app->WriteProfileString(kStarSections[a], key, nullptr);
    }
  }
  EndDialog(IDOK);
}

// ---- pages of a unit -----------------------------------------------------------------------------------

void CDlgTableSetting::PagesOnOK() {
  if (!m_pUnit) return;
  CString value;
  for (int i = 0; i < m_listDisplay.GetCount(); ++i) {
    CString page;
    // Each number is followed by a comma, the last included: pages 3 and 5 give "3,5,". An empty
    // list writes an empty value.
    page.Format("%i,", (int)m_listDisplay.GetItemData(i));
    value += page;
  }
  CString key;
  key.Format("%i", m_pUnit->nPage);
  if (CKqPageInfoSetting* pages = GetPageInfoSetting()) pages->WritePageEntry(key, value);
  EndDialog(IDOK);
}
