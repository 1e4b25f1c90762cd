// The column chooser: the machinery of all four templates and the field groups of 10002.
#include "dialogs/columns/DlgTableSetting.h"

#include <algorithm>
#include <cstring>

#include <evalcore/expression.h>
#include <evalcore/records.h>

#include "dialogs/columns/ColumnCatalogueAccess.h"
#include "dialogs/columns/ColumnFormat.h"
#include "dialogs/columns/DlgTableColSetting.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "app/bindings/ApiCompile.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/tables/TableBaseWnd.h"
#include "settings/TemplateFile.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"

using namespace kr::quote::columns;

// Each constructor overwrites this, so it holds the template built last. CDlgTableColSetting
// passes it back when it builds a helper, which keeps the value.
UINT CDlgTableSetting::s_nTemplate = CDlgTableSetting::kFields;

namespace {

constexpr const char* kQuoteGroup = "股票行情字段";
constexpr const char* kDetailGroup = "明细表";
// The ids NormalizeLeadingFields moves to the front of a saved group.
constexpr WORD kOrderColumn = 10073, kMineColumn = 10075, kCodeColumn = 10058, kNameColumn = 10047;

// An index out of range, such as the -1 of a failed search, gives an empty text.
CString TextAt(CListBox* list, int i) {
  CString text;
  if (i >= 0 && i < list->GetCount()) list->GetText(i, text);
  return text;
}
DWORD_PTR DataAt(CListBox* list, int i) { return list->GetItemData(i); }
// A sorted list box may put the row anywhere, so the data goes to the index AddString returned.
int AddRow(CListBox* list, const CString& text, DWORD_PTR data) {
  const int i = list->AddString(text);
  if (i >= 0) list->SetItemData(i, data);
  return i;
}
int InsertRow(CListBox* list, int at, const CString& text, DWORD_PTR data) {
  const int i = list->InsertString(at, text);
  if (i >= 0) list->SetItemData(i, data);
  return i;
}
// A list box cannot change a row's text in place, so the row is deleted and inserted again. That
// loses its selection and its data: callers read the data first and select again afterwards.
void ReplaceRow(CListBox* list, int i, const CString& text, DWORD_PTR data) {
  list->DeleteString((UINT)i);
  InsertRow(list, i, text, data);
}
// Takes off one trailing star, the mark of a field that is already chosen: "现价*" gives "现价", and
// an unmarked text comes back unchanged.
CString Unmarked(CString text) {
  if (!text.IsEmpty() && text[text.GetLength() - 1] == '*') text.Delete(text.GetLength() - 1);
  return text;
}
bool IsSkippedOnStarField(WORD id) {
  static const WORD kSkipped[] = {10058, 10047, 10068, 10073, 10075, 10074, 10125};
  for (WORD s : kSkipped)
    if (s == id) return true;
  return false;
}
// The 4 must stay the one used to list, read and save the groups, or deletions would go to another
// file.
CString TableColGroupFile() { return GetTemplateFilePath(4); }
CString ProfilePath() { return kr::quote::RankingProfilePath(); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTableSetting, CZetBaseDialog)
END_MESSAGE_MAP()

CDlgTableSetting::CDlgTableSetting(CWnd* pParent, UINT nTemplate) : CZetBaseDialog(nTemplate, pParent) {
  s_nTemplate = nTemplate;
}

CListBox* CDlgTableSetting::OtherList(CListBox* pList) {
  return pList == &m_listAvailable ? static_cast<CListBox*>(&m_listDisplay) : &m_listAvailable;
}

// Empty when the template has no source combo or nothing is selected in it; OnRemoveAll tests for
// that before refilling.
CString CDlgTableSetting::SourceGroup() {
  CString text;
  if (m_comboSource.GetSafeHwnd()) {
    const int sel = m_comboSource.GetCurSel();
    if (sel >= 0) m_comboSource.GetLBText(sel, text);
  }
  return text;
}

// Attaches only the controls the template uses, fills the lists, then sets the button states from
// the resulting selections.
BOOL CDlgTableSetting::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_listAvailable.SubclassDlgItem(kAvailable, this);
  m_listDisplay.SubclassDlgItem(kDisplay, this);
  for (CKqDragListBox* list : {&m_listAvailable, &m_listDisplay}) {
    list->m_nMode = 1;
    list->m_bPlainData = true;
  }
  // kPages gets no source combo and only kFields gets a group combo, which is why the shared
  // methods test GetSafeHwnd first.
  if (Template() != kPages) m_comboSource.SubclassDlgItem(kSource, this);
  if (Template() == kFields) m_comboGroups.SubclassDlgItem(kGroups, this);

  if (Template() == kPages) {
    if (!m_pUnit) return TRUE;
    CString title;
    GetWindowText(title);
    CString named;
    // The window title is itself the format string, and the unit's name goes into its placeholder.
    named.Format(title, (LPCTSTR)m_pUnit->strName);
    SetWindowText(named);
    FillFieldList(5, &m_listAvailable, CString(), &m_listDisplay, CString());
    return TRUE;
  }

  CStringArray leaveOut;
  leaveOut.Add(kDetailGroup);
  FillSourceGroups(&m_comboSource, kQuoteGroup, &leaveOut);
  if (Template() == kFields) {
    CStringArray names;
    GetTemplateNames(names, 4);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) m_comboGroups.AddString(names[i]);
  }
  FillFieldList(2, &m_listAvailable, kQuoteGroup, &m_listDisplay, CString());
  if (Template() == kRanking) FillFieldList(4, &m_listDisplay, CString(), nullptr, CString());

  // Preselects the group of the table in use: the one the opener gave, or else the one on the
  // active page. Each step of that search may yield null, and then no group is preselected.
  if (Template() == kFields) {
    CKqGridTable* table = m_pTable;
    if (!table)
      if (CKqChildFrame* frame = GetActiveChildFrame())
        if (CViewCutPage* page = frame->GetActiveCutPageView())
          if (CTableBaseWnd* wnd = page->GetTable()) table = wnd->GetTable();
    const CString current = table ? table->GetTableKind() : CString();
    // FindStringExact ignores case, so the row's text is compared again and only an exact match
    // counts.
    const int at = current.IsEmpty() ? -1 : m_comboGroups.FindStringExact(-1, current);
    CString found;
    if (at >= 0) m_comboGroups.GetLBText(at, found);
    if (at >= 0 && found == current) {
      m_comboGroups.SetCurSel(at);
      FillFieldList(1, &m_listDisplay, current, nullptr, CString());
    }
    // Runs even without a match, as it also sets the group buttons; with a match it marks the
    // available fields that the group contains.
    OnFieldGroupChange();
  }
  UpdateFieldButtons(TRUE);
  OnDisplaySelChange();
  SwitchStarAxis();
  return TRUE;
}

BOOL CDlgTableSetting::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kAdd: MoveField(&m_listAvailable, CString()); return TRUE;
      case kRemove: MoveField(&m_listDisplay, CString()); return TRUE;
      case kAddAll: OnAddAll(); return TRUE;
      case kRemoveAll: OnRemoveAll(); return TRUE;
      case kUp: OnMove(true); return TRUE;
      case kDown: OnMove(false); return TRUE;
      case kNewColumn: NewCustomField(); return TRUE;
      case kDeleteColumn: DeleteCustomField(); return TRUE;
      case kFormat: ShowFieldFormat(); return TRUE;
      case kSaveAs: SaveFieldGroupAs(); return TRUE;
      case kDeleteGroup: DeleteFieldGroup(); return TRUE;
      case kSaveGroup: SaveFieldGroup(); return TRUE;
      case kAxisX:
      case kAxisY: SwitchStarAxis(); return TRUE;
      // Other buttons, OK and Cancel among them, drop through to the base class.
      default: break;
    }
  }
  if (id == kSource && code == CBN_SELCHANGE) {
    OnSourceChange();
    return TRUE;
  }
  if (id == kGroups && code == CBN_SELCHANGE) {
    OnFieldGroupChange();
    return TRUE;
  }
  if (id == kAvailable && code == LBN_SELCHANGE) {
    UpdateFieldButtons(TRUE);
    return TRUE;
  }
  if (id == kDisplay && code == LBN_SELCHANGE) {
    OnDisplaySelChange();
    return TRUE;
  }
  return CZetBaseDialog::OnCommand(wParam, lParam);
}

// MoveField acts only on an empty text, so a row dropped with a text moves nothing.
void CDlgTableSetting::MoveRow(CKqDragListBox* pList, int, const CString& strText) { MoveField(pList, strText); }

// ---- the lists --------------------------------------------------------------------------------

int CDlgTableSetting::FillFieldList(int nMode, CListBox* pList, const CString& strKey, CListBox* pCompanion,
                                    const CString& strSelect, CArray<jwTableColume*, jwTableColume*>* pColumns) {
  // Clears the list, fills it from the source nMode names and returns the row count. Row data is a
  // column id, or a page number in mode 5. A missing source returns 0 and leaves the list empty.
  if (!pList) return 0;
  pList->ResetContent();
  auto selectIf = [&](int index, const CString& name) {
    if (!strSelect.IsEmpty() && name == strSelect) pList->SetCurSel(index);
  };
  switch (nMode) {
    // Mode 1 reads a saved field group: the first value of each record is a column id, "10058" for
    // instance. Ids without a catalogue record are dropped.
    case 1: {
      TemplateFile::TemplateRecords records;
      ReadTemplateSection(strKey, records, 4);
      for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        if (records[i]->GetSize() < 1) continue;
        const WORD id = (WORD)strtoul(records[i]->GetAt(0), nullptr, 10);
        CZetTableColProperty* column = GetTableColProperty(id);
        if (!column) continue;
        selectIf(AddRow(pList, column->m_strName, id), column->m_strName);
      }
      // The array holds pointers, so the records are released here; leaving this case early would
      // leak them.
      TemplateFile::FreeTemplateRecords(records);
      break;
    }
    // Mode 2 lists a catalogue group. A field whose name is in the companion list gets a star, so
    // the companion must be filled first.
    case 2: {
      CMapWordToPtrEx* map = FindColumnGroupMap(strKey);
      if (!map) return 0;
      const bool userGroup = strKey == kUserGroup;
      POSITION pos = map->GetStartPosition();
      while (pos) {
        WORD id;
        void* value;
        map->GetNextAssoc(pos, id, value);
        auto* column = static_cast<CZetTableColProperty*>(value);
        if (!column) continue;
        if (Template() == kStarField && IsSkippedOnStarField(id)) continue;
        // The catalogue keeps a record for every id of the user range; only the defined
        // ones are columns.
        if (userGroup && !IsUserColumnDefined(id)) continue;
        CString text = column->m_strName;
        if (pCompanion && pCompanion->GetSafeHwnd()) {
          const int at = pCompanion->FindStringExact(-1, text);
          if (at >= 0 && TextAt(pCompanion, at).CompareNoCase(text) == 0) text += "*";
        }
        // The comparison sees the star too, so a caller that wants a field selected by plain name
        // passes no companion, as the column format dialog does.
        selectIf(AddRow(pList, text, id), text);
      }
      break;
    }
    // Mode 3 lists the opener's own columns by title, skipping null entries.
    case 3: {
      if (!pColumns) break;
      for (INT_PTR i = 0; i < pColumns->GetSize(); ++i) {
        jwTableColume* column = pColumns->GetAt(i);
        if (!column) continue;
        const CString name = column->GetTitleText();
        selectIf(AddRow(pList, name, column->m_nColumnID), name);
      }
      break;
    }
    // Mode 4 lists the ranking entries of the profile, leaving out those that cannot be read or
    // whose column is not in the catalogue.
    case 4: {
      CStringArray keys;
      kr::quote::ReadRankingKeys(keys, ProfilePath());
      if (keys.GetSize() == 0) return 0;
      for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        ZetRefSortColName record{};
        if (!kr::quote::ReadRankingEntry(keys[i], ProfilePath(), record)) continue;
        CZetTableColProperty* column = GetTableColProperty((WORD)record.nColumnID);
        if (!column) continue;
        const int at = AddRow(pList, column->m_strName, (DWORD)record.nColumnID);
        // A record already in the map stays, so filling the list again does not replace it with
        // the profile's values. A new one is a heap copy that the map points at.
        ZetRefSortColName* kept = nullptr;
        if (!RankingRecords().Lookup((DWORD)record.nColumnID, kept))
          RankingRecords().SetAt((DWORD)record.nColumnID, new ZetRefSortColName(record));
        selectIf(at, column->m_strName);
      }
      break;
    }
    // Mode 5 lists the unit's other pages and here fills the companion itself, with the pages
    // already associated.
    case 5: {
      if (!m_pUnit || !GetActiveChildFrame()) return 0;
      CStringArray associated;
      if (pCompanion) {
        pCompanion->ResetContent();
        CString key;
        key.Format("%i", m_pUnit->nPage);
        if (CKqPageInfoSetting* pages = GetPageInfoSetting()) pages->ReadPageEntryList(key, associated);
      }
      // Counts listed pages only: if the first of three named views is the unit's own page, the
      // others become "1、" and "2、". Both lists share the text, so MoveField can match the rows.
      int number = 1;
      for (const AnalysisUnitPages::View& view : m_pUnit->views) {
        if (view.strName.IsEmpty() || view.nPage == m_pUnit->nPage) continue;
        CString text;
        text.Format("%i、%s", number++, (LPCTSTR)view.strName);
        CString page;
        page.Format("%i", view.nPage);
        bool linked = false;
        for (INT_PTR i = 0; i < associated.GetSize() && !linked; ++i) linked = associated[i].Trim() == page;
        if (linked && pCompanion) AddRow(pCompanion, text, (DWORD_PTR)view.nPage);
        // An associated page is marked as a chosen column is.
        AddRow(pList, linked && pCompanion ? text + "*" : text, (DWORD_PTR)view.nPage);
      }
      break;
    }
    default:
      break;
  }
  // A requested name that was not found leaves no row selected; the first row is chosen only when
  // no name was asked for.
  if (strSelect.IsEmpty() && pList->GetCount() > 0) pList->SetCurSel(0);
  return pList->GetCount();
}

// Returns 1 when a field moved and 0 when nothing was done, which OnAddAll uses to stop. A chosen
// field stays in the available list with a star instead of leaving it.
int CDlgTableSetting::MoveField(CListBox* pSource, const CString& strText) {
  if (!strText.IsEmpty() || !pSource) return 0;
  const int sel = pSource->GetCurSel();
  if (sel < 0) return 0;
  if (pSource == &m_listAvailable) {
    // The limit is tested before anything changes, so a refused field gets no star.
    if (Template() == kStarField && m_listDisplay.GetCount() >= kStarSlots) {
      MessageBox("已超过可设置选项的最大数目，建议您删除一些不常用的选项", "提示", MB_ICONEXCLAMATION);
      return 0;
    }
    const DWORD_PTR data = DataAt(pSource, sel);
    // The old star comes off before the new one goes on, so choosing a field twice cannot give
    // "现价**".
    const CString plain = Unmarked(TextAt(pSource, sel));
    ReplaceRow(pSource, sel, plain + "*", data);
    // Moves on to the next row, so repeated clicks walk down the list; the last row stays
    // selected.
    pSource->SetCurSel(sel + 1 < pSource->GetCount() ? sel + 1 : sel);
    // A field already in the display list is selected there and not added twice.
    int at = m_listDisplay.FindStringExact(-1, plain);
    if (at < 0 || TextAt(&m_listDisplay, at).CompareNoCase(plain) != 0) at = AddRow(&m_listDisplay, plain, data);
    m_listDisplay.SetCurSel(at);
    OnDisplaySelChange();
    return 1;
  }
  const CString plain = TextAt(pSource, sel);
  pSource->DeleteString((UINT)sel);
  // The following row takes over the selection, or the previous one when the last was removed:
  // taking row 2 of three selects row 1.
  if (sel < pSource->GetCount())
    pSource->SetCurSel(sel);
  else if (sel > 0)
    pSource->SetCurSel(sel - 1);
  // The labels being edited were the removed row's: they go with it, not onto the row
  // that takes its place.
  ForgetSortLabels();
  // The star is there only if the field's group is the one shown; for another group there is
  // nothing to undo, as its marks are rebuilt when it is listed.
  const int marked = m_listAvailable.FindStringExact(-1, plain + "*");
  if (marked >= 0) {
    ReplaceRow(&m_listAvailable, marked, plain, DataAt(&m_listAvailable, marked));
    m_listAvailable.SetCurSel(marked);
  }
  OnDisplaySelChange();
  return 1;
}

// The row is set on each pass because MoveField shifts the selection itself. The loop ends at the
// first refusal, so the limit message appears once.
void CDlgTableSetting::OnAddAll() {
  int remembered = m_listAvailable.GetCurSel();
  if (remembered < 0) remembered = 0;
  for (int i = 0; i < m_listAvailable.GetCount(); ++i) {
    m_listAvailable.SetCurSel(i);
    if (!MoveField(&m_listAvailable, CString())) break;
  }
  m_listAvailable.SetCurSel(remembered);
}

// Empties the display list and lists the available rows again, now without stars. For kFields the
// selected user group is also emptied in its file at once, without waiting for OK.
void CDlgTableSetting::OnRemoveAll() {
  if (m_listDisplay.GetCount() == 0) return;
  m_listDisplay.ResetContent();
  ForgetSortLabels();
  // No companion is passed here, since mode 5 would fill the display list with the associated
  // pages again.
  if (Template() == kPages)
    FillFieldList(5, &m_listAvailable, CString(), nullptr, CString());
  else if (!SourceGroup().IsEmpty())
    FillFieldList(2, &m_listAvailable, SourceGroup(), &m_listDisplay, CString());
  OnDisplaySelChange();
  if (!m_comboGroups.GetSafeHwnd()) return;
  CString group;
  m_comboGroups.GetWindowText(group);
  const int at = group.IsEmpty() ? -1 : m_comboGroups.FindStringExact(-1, group);
  CString found;
  if (at >= 0) m_comboGroups.GetLBText(at, found);
  if (at < 0 || found != group) return;
  // A system group is never written empty, so its file section stays.
  if (Template() == kFields && IsSystemGroup(group)) return;
  WriteGroup(group);
}

// Swaps the row with its neighbour and does nothing at either end. Moving row 1 of A, B, C up
// gives B, A, C with row 0 selected.
void CDlgTableSetting::OnMove(bool bUp) {
  const int sel = m_listDisplay.GetCurSel();
  if (sel < 0) return;
  const int other = bUp ? sel - 1 : sel + 1;
  if (other < 0 || other >= m_listDisplay.GetCount()) return;
  // Both rows are copied first, because the first ReplaceRow destroys what the second needs.
  const CString text = TextAt(&m_listDisplay, sel), otherText = TextAt(&m_listDisplay, other);
  const DWORD_PTR data = DataAt(&m_listDisplay, sel), otherData = DataAt(&m_listDisplay, other);
  // The labels being edited belong to the row that moves.
  if (Template() == kRanking) SaveSortLabels(sel);
  m_nSortIndex = -1;
  ReplaceRow(&m_listDisplay, sel, otherText, otherData);
  ReplaceRow(&m_listDisplay, other, text, data);
  m_listDisplay.SetCurSel(other);
  OnDisplaySelChange();
}

void CDlgTableSetting::OnSourceChange() {
  FillFieldList(2, &m_listAvailable, SourceGroup(), &m_listDisplay, CString());
  UpdateFieldButtons(TRUE);
}

// An empty name asks about the selected group; with no group combo or no selection the answer is
// FALSE.
BOOL CDlgTableSetting::IsSystemGroup(CString strGroup) {
  if (strGroup.IsEmpty() && m_comboGroups.GetSafeHwnd()) {
    const int sel = m_comboGroups.GetCurSel();
    if (sel >= 0) m_comboGroups.GetLBText(sel, strGroup);
  }
  return strGroup == "股票" || strGroup == "期货" || strGroup == "财务";
}

// Only adds rows, so the combo must come in empty. Names in pLeaveOut are skipped, and kStarField
// offers just the four groups listed here.
void CDlgTableSetting::FillSourceGroups(CComboBox* pCombo, const CString& strSelect, const CStringArray* pLeaveOut) {
  if (!pCombo || !pCombo->GetSafeHwnd()) return;
  static const char* kStarGroups[] = {"股票行情字段", "股票扩展行情", "股本数据", "财务数据"};
  POSITION pos = jwTableColumnBase::GetList()->GetStartPosition();
  while (pos) {
    CString name;
    void* value;
    jwTableColumnBase::GetList()->GetNextAssoc(pos, name, value);
    auto* map = static_cast<CMapWordToPtrEx*>(value);
    if (!map || map->GetType() == CMapWordToPtrEx::kTypeMakeMissing) continue;
    bool skip = false;
    for (INT_PTR i = 0; pLeaveOut && i < pLeaveOut->GetSize() && !skip; ++i) skip = (*pLeaveOut)[i] == name;
    if (Template() == kStarField) {
      bool offered = false;
      for (const char* g : kStarGroups) offered = offered || name == g;
      skip = skip || !offered;
    }
    if (!skip) pCombo->AddString(name);
  }
  // Done after all rows are in, as later additions to a sorted combo could shift an earlier
  // selection.
  for (int i = 0; i < pCombo->GetCount(); ++i) {
    CString text;
    pCombo->GetLBText(i, text);
    if (text == strSelect) pCombo->SetCurSel(i);
  }
}

// Returns whether the user's own group is shown; with FALSE it only answers and leaves the buttons
// alone. A new column also needs g_pApiCompile, without which NewCustomField does nothing.
BOOL CDlgTableSetting::UpdateFieldButtons(BOOL bUpdate) {
  const BOOL user = SourceGroup() == kUserGroup;
  if (bUpdate) {
    if (CWnd* create = GetDlgItem(kNewColumn)) create->EnableWindow(user && g_pApiCompile != nullptr);
    if (CWnd* remove = GetDlgItem(kDeleteColumn)) remove->EnableWindow(user && m_listAvailable.GetCurSel() >= 0);
  }
  return user;
}

// A system group can be saved but not deleted.
void CDlgTableSetting::UpdateGroupButtons(BOOL bSelected) {
  if (CWnd* remove = GetDlgItem(kDeleteGroup)) remove->EnableWindow(bSelected && !IsSystemGroup());
  if (CWnd* save = GetDlgItem(kSaveGroup)) save->EnableWindow(bSelected);
}

// ---- field groups -------------------------------------------------------------------------------

void CDlgTableSetting::OnFieldGroupChange() {
  if (Template() == kRanking || Template() == kStarField) return;
  const int sel = m_comboGroups.GetSafeHwnd() ? m_comboGroups.GetCurSel() : -1;
  // The display list is filled first, because the stars in the available list are worked out from
  // it.
  if (sel >= 0) {
    CString group;
    m_comboGroups.GetLBText(sel, group);
    FillFieldList(1, &m_listDisplay, group, nullptr, CString());
    FillFieldList(2, &m_listAvailable, SourceGroup(), &m_listDisplay, CString());
  }
  UpdateGroupButtons(sel >= 0);
  OnDisplaySelChange();
}

// Stores the display list under the name, replacing what the group held; callers decide beforehand
// whether an empty list is acceptable.
void CDlgTableSetting::WriteGroup(const CString& strName) {
  if (strName.IsEmpty()) return;
  // The scheme writer drops the profile's entry of an emptied group; the section itself
  // goes here, as an empty group is no group.
  if (m_listDisplay.GetCount() == 0) {
    SaveColorScheme(strName, &m_listDisplay, 4);
    ::WritePrivateProfileString(strName, nullptr, nullptr, TableColGroupFile());
    return;
  }
  SaveColorScheme(strName, &m_listDisplay, 4);
}

void CDlgTableSetting::SaveFieldGroup() {
  if (!m_comboGroups.GetSafeHwnd()) return;
  CString group;
  m_comboGroups.GetWindowText(group);
  if (group.IsEmpty()) return;
  // OnOK refuses an emptied system group with a message; here the save is skipped silently.
  if (Template() == kFields && IsSystemGroup(group) && m_listDisplay.GetCount() == 0) return;
  WriteGroup(group);
}

// Puts the order or mine column first, then code, then name, then the rest in their old order:
// price, name, order becomes order, name, price. Returns 0 only when code and name are both absent
// and neither is in the catalogue.
int CDlgTableSetting::NormalizeLeadingFields(CListBox* pList) {
  if (!pList || pList->GetCount() == 0) return 1;
  struct Row {
    CString text;
    DWORD_PTR data;
  };
  // A copy is needed because ResetContent below discards the texts and the ids.
  std::vector<Row> rows;
  for (int i = 0; i < pList->GetCount(); ++i) rows.push_back({TextAt(pList, i), DataAt(pList, i)});
  int lead = -1, code = -1, name = -1;
  for (int i = 0; i < (int)rows.size(); ++i) {
    const WORD id = (WORD)rows[i].data;
    // If both ids are present the later row leads and the other stays among the rest.
    if (id == kOrderColumn || id == kMineColumn) lead = i;
    if (id == kCodeColumn) code = i;
    if (id == kNameColumn) name = i;
  }
  std::vector<Row> front;
  if (lead >= 0) front.push_back(rows[lead]);
  if (code >= 0) front.push_back(rows[code]);
  if (name >= 0) front.push_back(rows[name]);
  int result = 1;
  // One of the two is enough; only when both are absent are they added, so a list with just price
  // becomes code, name, price.
  if (code < 0 && name < 0) {
    CMapWordToPtrEx* quote = FindColumnGroupMap(kQuoteGroup);
    int added = 0;
    for (WORD id : {kCodeColumn, kNameColumn}) {
      void* value = nullptr;
      if (quote && quote->Lookup(id, value) && value) {
        front.push_back({static_cast<CZetTableColProperty*>(value)->m_strName, id});
        ++added;
      }
    }
    if (added == 0) result = 0;
  }
  std::vector<Row> order = front;
  for (int i = 0; i < (int)rows.size(); ++i)
    if (i != lead && i != code && i != name) order.push_back(rows[i]);
  pList->ResetContent();
  for (const Row& r : order) AddRow(pList, r.text, r.data);
  return result;
}

void CDlgTableSetting::SaveFieldGroupAs() {
  // The reordering shows in the display list even if the name prompt is then cancelled.
  if (!NormalizeLeadingFields(&m_listDisplay)) return;
  const CString name = DoPublicInputDialog("字段分组另存为...", "输入字段分组名称:", "", nullptr, 0, this);
  // The name becomes a section of TableColGroup.cfg: one that would break the file's lines
  // is no name.
  if (name.IsEmpty() || name.FindOneOf("[]\r\n") >= 0) return;
  int at = -1;
  // Group names match without regard to case: typing "abc" when "ABC" exists overwrites that group
  // and keeps its spelling.
  for (int i = 0; i < m_comboGroups.GetCount() && at < 0; ++i) {
    CString text;
    m_comboGroups.GetLBText(i, text);
    if (text.CompareNoCase(name) == 0) at = i;
  }
  if (at < 0) at = m_comboGroups.AddString(name);
  m_comboGroups.SetCurSel(at);
  m_comboGroups.SetFocus();
  CString group;
  m_comboGroups.GetLBText(at, group);
  WriteGroup(group);
  // Reads the group back from the file, so the lists show what was stored.
  OnFieldGroupChange();
}

void CDlgTableSetting::DeleteFieldGroup() {
  const int sel = m_comboGroups.GetCurSel();
  if (sel < 0) return;
  CString group;
  m_comboGroups.GetLBText(sel, group);
  if (group.IsEmpty()) return;
  CString question;
  question.Format("您确定删除命名为:\"%s\"的字段分组吗？", (LPCTSTR)group);
  if (AfxMessageBox(question, MB_YESNO) != IDYES) return;
  m_comboGroups.DeleteString((UINT)sel);
  // Selects the row above, or the new first row. After the last group nothing is selected, and
  // OnFieldGroupChange turns the group buttons off.
  m_comboGroups.SetCurSel(sel > 0 ? sel - 1 : 0);
  ::WritePrivateProfileString(group, nullptr, nullptr, TableColGroupFile());
  OnFieldGroupChange();
}

// ---- user columns -------------------------------------------------------------------------------

void CDlgTableSetting::NewCustomField() {
  // Lets the user pick a formula and makes a user column named after it. Cancelling, no free id or
  // an empty name ends it before anything is stored.
  if (!g_pApiCompile) return;
  KqOpenExpressUseData request(0x801);
  CString caption = "请选择技术指标";
  request.m_pText = &caption;
  OpenExpress(0, &request);
  auto* formula = static_cast<CExpression*>(request.m_pData);
  if (!formula) return;
  const CString name = formula->GetName();
  // An id of 0 means no id is free, and leaves map null.
  const WORD id = FirstFreeUserColumn();
  CMapWordToPtrEx* map = id ? GetColumnGroupMap(id) : nullptr;
  if (!map || name.IsEmpty()) return;
  // Twice the name's bytes, as far as a signed byte goes.
  const int width = std::min(2 * name.GetLength(), 127);
  void* existing = nullptr;
  CZetTableColProperty* column = nullptr;
  if (map->Lookup(id, existing) && existing) {
    // The catalogue keeps a record for every id of the range: tables may point at it.
    column = static_cast<CZetTableColProperty*>(existing);
    column->m_strName = name;
    column->m_dwFormat = 0x01000075;
    column->m_dwDataFormat = 38;
    column->m_dwStyle = kNoFormat;
    column->m_dwDataStyle = 0xFFFFFFFFu;
    column->m_dwColor = 0;
    column->m_cType = (char)width;
  } else {
    column = new CZetTableColProperty(name, 0x01000075, 0xFFFFFFFFu, kNoFormat, 0xFFFFFFFFu, (char)width);
    CString definition, section = kUserGroup;
    map->SetAt(id, column, AfxGetApp(), definition, section);
  }
  SaveUserColumn(id, column, kUserGroup, 0);
  FillFieldList(2, &m_listAvailable, kUserGroup, &m_listDisplay, CString());
}

// Relies on UpdateFieldButtons, which enables the button only while the user's group is shown and
// a row is selected.
void CDlgTableSetting::DeleteCustomField() {
  const int sel = m_listAvailable.GetCurSel();
  if (sel < 0) return;
  if (MessageBox(" 您确定要删除该列吗？ ", "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The id sits in the row, so it must be read before the row is deleted.
  DeleteUserColumn((WORD)DataAt(&m_listAvailable, sel));
  m_listAvailable.DeleteString((UINT)sel);
  UpdateFieldButtons(TRUE);
}

void CDlgTableSetting::ShowFieldFormat() {
  const int sel = m_listAvailable.GetCurSel();
  if (sel < 0) return;
  CDlgTableColSetting format(this);
  format.m_strGroup = SourceGroup();
  // The format dialog lists its columns without stars, so a marked name would match no row there.
  format.m_strColumn = Unmarked(TextAt(&m_listAvailable, sel));
  // IDOK also comes back when the dialog is closed with every column ticked, as columns may have
  // changed then too. Both lists are refilled to pick up new headings.
  if (format.DoModal() != IDOK) return;
  OnSourceChange();
  OnFieldGroupChange();
}

// ---- confirming -----------------------------------------------------------------------------------

void CDlgTableSetting::OnOK() {
  switch (Template()) {
    case kRanking: RankingOnOK(); return;
    case kStarField: StarFieldOnOK(); return;
    case kPages: PagesOnOK(); return;
    default: break;
  }
  // An emptied system group keeps the dialog open, so the user can add fields or cancel.
  if (IsSystemGroup() && m_listDisplay.GetCount() == 0) {
    MessageBox("系统字段分组不允许为空！", "错误", MB_ICONEXCLAMATION);
    return;
  }
  SaveFieldGroup();
  // Read while the combo still exists, so the opener can take the group's name after DoModal
  // returns.
  if (m_comboGroups.GetSafeHwnd()) m_comboGroups.GetWindowText(m_strChosenGroup);
  EndDialog(IDOK);
}

// The dialog only borrows pUnit, which must stay valid until the modal loop ends. Returns what
// DoModal gives.
int OpenUnitPageAssociations(CWnd* pUnitWnd, AnalysisUnitPages* pUnit) {
  CDlgTableSetting dialog(pUnitWnd, CDlgTableSetting::kPages);
  dialog.m_pUnit = pUnit;
  return (int)dialog.DoModal();
}
