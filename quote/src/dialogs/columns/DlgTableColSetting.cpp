// The column format dialog.
#include "dialogs/columns/DlgTableColSetting.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PublicData.h"
#include "dialogs/columns/ColumnCatalogueAccess.h"
#include "dialogs/columns/ColumnFormat.h"
#include "dialogs/columns/DlgTableSetting.h"
#include "tables/columns/jwTableColume.h"

using namespace kr::quote::columns;

namespace {
// Listed in the value order 0 left, 1 centre, 2 right that AlignmentOfFlags returns; a different
// order here would swap alignments on both load and save.
constexpr int kFieldAlign[3] = {10022, 10023, 10024};
constexpr int kTextAlign[3] = {10025, 10026, 10027};

// A value that matches no index, such as the -1 of the blank every-column state, clears all three
// buttons.
void SetRadio(CWnd* dialog, const int (&ids)[3], int value) {
  for (int i = 0; i < 3; ++i)
    if (CButton* b = static_cast<CButton*>(dialog->GetDlgItem(ids[i]))) b->SetCheck(i == value ? BST_CHECKED : BST_UNCHECKED);
}
// Returns the index of the first checked button, or -1 when none is, so a group blanked by
// SetRadio reads back as -1.
int GetRadio(CWnd* dialog, const int (&ids)[3]) {
  for (int i = 0; i < 3; ++i)
    if (CButton* b = static_cast<CButton*>(dialog->GetDlgItem(ids[i])))
      if (b->GetCheck() == BST_CHECKED) return i;
  return -1;
}
int GetCheck(CWnd* dialog, int id) {
  CButton* b = static_cast<CButton*>(dialog->GetDlgItem(id));
  return b ? b->GetCheck() : 0;
}
// A member holds -1 for "nothing chosen", which a check box cannot show, so it appears unchecked.
void SetCheck(CWnd* dialog, int id, int value) {
  if (CButton* b = static_cast<CButton*>(dialog->GetDlgItem(id))) b->SetCheck(value < 0 ? BST_UNCHECKED : value);
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgTableColSetting, CZetBaseDialog)
END_MESSAGE_MAP()

CDlgTableColSetting::CDlgTableColSetting(CWnd* pParent) : CZetBaseDialog(kTemplate, pParent) {}

// The controls are attached and the combos filled before the first ShowColumnFormat, which selects
// rows in them by index or by object.
BOOL CDlgTableColSetting::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_btnAbsolute.SubclassDlgItem(kAbsolute, this);
  m_comboType.SubclassDlgItem(kType, this);
  m_comboColour.SubclassDlgItem(kColour, this);
  m_comboSource.SubclassDlgItem(kSource, this);
  m_listColumns.SubclassDlgItem(kList, this);
  m_listColumns.m_nMode = 2;
  m_listColumns.m_bPlainData = true;
  m_comboColour.SetKind(CLineStyleComboBox::kColour);
  // The row index is the nType value itself: row 0 is text and row 3 dates, the two rows
  // TypeAllowsAbsolute turns down. New types may only go at the end.
  static const char* kTypes[] = {"１、字符型", "２、数字或整型", "３、浮点型", "４、日期型",
                                 "５、备注型", "６、横向绘图", "７、纵向绘图", "８、图文结合"};
  for (const char* t : kTypes) m_comboType.AddString(t);
  if (auto* attribute = static_cast<CComboBox*>(GetDlgItem(kAttribute))) {
    static const char* kAttributes[] = {"１、自动", "２、上下箭头", "３、下划线（小数表达法）", "４、＋－符号",
                                        "５、上下箭头和下划线（小数）组合", "６、＋－符号和下划线（小数）组合"};
    for (const char* a : kAttributes) attribute->AddString(a);
  }
  // The fixed box is hidden but still written and read, so the fixed flag of a column passes
  // through an edit unchanged.
  for (int id : {kFixed, kBestWidth, kBestFit})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  for (int id : {kNewColumn, kDeleteColumn})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);

  // Row 0 carries no object: ApplyFormat stores colour 0 for it, and ShowColumnFormat falls back
  // to it.
  m_comboColour.AddValue(-1, "自动", nullptr);
  if (CPublicData* data = GetZetPublicData())
    if (auto* colours = data->GetColorProperty())
      for (INT_PTR i = 0; i < colours->GetSize(); ++i) {
        ColorProperty* p = colours->GetAt(i);
        if (!p) continue;
        // The row points at the public data's ColorProperty instead of copying it: SelectByObject
        // finds the row by that pointer and ApplyFormat takes the colour's m_wID from it.
        CLineStyleComboBox::Item item{};
        item.m_nValue = (int32_t)p->m_lColor;
        CopyText31(item.m_szName, p->m_strName);
        item.m_pObject = p;
        m_comboColour.AddItem(item);
      }

  // The lists are filled by the column chooser's own modes.
  CDlgTableSetting lists(nullptr, CDlgTableSetting::s_nTemplate);
  // With the opener's columns the list is fixed and the group combo is locked; otherwise the list
  // follows the chosen group. The helper dialog is never shown, and building it with s_nTemplate
  // leaves that static as it was.
  if (m_pColumns) {
    m_comboSource.EnableWindow(FALSE);
    lists.FillFieldList(3, &m_listColumns, CString(), nullptr, m_strColumn, m_pColumns);
  } else {
    m_comboSource.EnableWindow(TRUE);
    lists.FillSourceGroups(&m_comboSource, m_strGroup, nullptr);
    lists.FillFieldList(2, &m_listColumns, m_strGroup, nullptr, m_strColumn);
  }
  if (m_listColumns.GetCount() > 0) ShowColumnFormat(-1);
  return TRUE;
}

BOOL CDlgTableColSetting::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kSource && code == CBN_SELCHANGE) return OnSourceChange(), TRUE;
  if (id == kList && code == LBN_SELCHANGE) return OnListSelChange(), TRUE;
  if (id == kList && (code == LBN_DBLCLK || code == LBN_SELCANCEL)) return TRUE;
  if (id == kType && code == CBN_SELCHANGE) return OnTypeChange(), TRUE;
  if (id == kHeading && code == EN_CHANGE) {
    // SetDlgItemText sends EN_CHANGE before it returns, so without this flag loading a column
    // would rebuild its list row as if the user had typed.
    if (!m_bWriting) OnHeadingChange();
    return TRUE;
  }
  if (id == kAllColumns && code == BN_CLICKED) return OnAllColumns(), TRUE;
  if ((id == kNewColumn || id == kDeleteColumn) && code == BN_CLICKED) return TRUE;
  return CZetBaseDialog::OnCommand(wParam, lParam);
}

// The type and colour combos are not covered here; ApplyFormat asks them directly.
void CDlgTableColSetting::ReadControls() {
  GetDlgItemText(kHeading, m_strHeading);
  GetDlgItemText(kWidth, m_strWidth);
  m_nFieldAlign = GetRadio(this, kFieldAlign);
  m_nTextAlign = GetRadio(this, kTextAlign);
  m_bFixed = GetCheck(this, kFixed) == BST_CHECKED;
  m_bSameColour = GetCheck(this, kSameColour) == BST_CHECKED;
  m_nAbsolute = GetCheck(this, kAbsolute) == BST_CHECKED ? 1 : 0;
  if (auto* attribute = static_cast<CComboBox*>(GetDlgItem(kAttribute))) m_nAttribute = attribute->GetCurSel();
  m_bAllColumns = GetCheck(this, kAllColumns) == BST_CHECKED;
}

void CDlgTableColSetting::WriteControls() {
  m_bWriting = true;
  SetDlgItemText(kHeading, m_strHeading);
  SetDlgItemText(kWidth, m_strWidth);
  m_bWriting = false;
  SetRadio(this, kFieldAlign, m_nFieldAlign);
  SetRadio(this, kTextAlign, m_nTextAlign);
  SetCheck(this, kFixed, m_bFixed);
  SetCheck(this, kSameColour, m_bSameColour);
  SetCheck(this, kAbsolute, m_nAbsolute);
  if (auto* attribute = static_cast<CComboBox*>(GetDlgItem(kAttribute))) attribute->SetCurSel(m_nAttribute);
  SetCheck(this, kAllColumns, m_bAllColumns);
}

// An index of -1 means the selected row, or blank controls when every column is ticked. Blank
// values then mean "leave alone" to ApplyFormat.
void CDlgTableColSetting::ShowColumnFormat(int nIndex) {
  if (nIndex == -1 && m_bAllColumns) {
    m_strHeading.Empty();
    m_strWidth.Empty();
    m_bFixed = m_bSameColour = FALSE;
    m_nBestWidth = m_nFieldAlign = m_nTextAlign = m_nAttribute = m_nAbsolute = -1;
    m_comboType.SetCurSel(-1);
    m_comboColour.SetCurSel(-1);
    WriteControls();
    return;
  }
  if (nIndex == -1) nIndex = m_listColumns.GetCurSel();
  if (nIndex < 0) return;
  CZetTableColProperty* column = GetTableColProperty((WORD)m_listColumns.GetItemData(nIndex));
  if (!column) return;
  m_strHeading = column->m_strName;
  const ColumnFormatControls controls = ControlsOfFlags(column->m_dwStyle);
  m_bFixed = controls.bFixed;
  m_bSameColour = controls.bSameColour;
  m_nAbsolute = controls.bAbsolute ? 1 : 0;
  m_btnAbsolute.EnableWindow(controls.bAbsoluteEnabled);
  m_comboType.SetCurSel(controls.nType);
  m_nAttribute = controls.nAttribute;
  m_nBestWidth = 0;
  m_strWidth.Format("%d", (int)(signed char)column->m_cType);
  m_nFieldAlign = AlignmentOfFlags(column->m_dwDataStyle);
  m_nTextAlign = AlignmentOfFlags(column->m_dwDataFormat);
  CPublicData* data = GetZetPublicData();
  // Both 0 and kNoFormat mean no colour of its own; otherwise the low 16 bits are the colour's id,
  // the form ApplyFormat writes.
  ColorProperty* colour = data && column->m_dwColor != 0 && column->m_dwColor != kNoFormat
                              ? data->GetColorEntry((short)(column->m_dwColor & 0xFFFF))
                              : nullptr;
  if (!colour || m_comboColour.SelectByObject(colour) < 0) m_comboColour.SetCurSel(0);
  WriteControls();
}

// Works straight on the catalogue records, then stores each one. The colour and type rows are read
// once, before the loop, and hold for every row.
void CDlgTableColSetting::ApplyFormat() {
  ReadControls();
  const int type = m_comboType.GetCurSel();
  const int colourAt = m_comboColour.GetCurSel();
  CLineStyleComboBox::Item* colourItem = colourAt >= 0 ? m_comboColour.GetItemRecord(colourAt) : nullptr;
  const auto* colour = colourItem ? static_cast<const ColorProperty*>(colourItem->m_pObject) : nullptr;
  std::vector<int> rows;
  if (m_bAllColumns) {
    for (int i = 0; i < m_listColumns.GetCount(); ++i) rows.push_back(i);
  } else if (m_listColumns.GetCurSel() >= 0) {
    rows.push_back(m_listColumns.GetCurSel());
  }
  // With every column the controls start blank: only what the user set there applies, and
  // each column keeps the rest of its own.
  const bool all = m_bAllColumns != FALSE;
  for (int row : rows) {
    const WORD id = (WORD)m_listColumns.GetItemData(row);
    CZetTableColProperty* column = GetTableColProperty(id);
    if (!column) continue;
    // One heading is never spread over all columns, and an empty one leaves the name as it was.
    if (!all && !m_strHeading.IsEmpty()) column->m_strName = m_strHeading;
    // Kept to what a signed char holds: "200" becomes 127, "-5" and "abc" become 0.
    if (!m_strWidth.IsEmpty()) column->m_cType = (char)std::min(127, std::max(0, std::atoi(m_strWidth)));
    column->m_dwDataStyle = FlagsOfAlignment(m_nFieldAlign, column->m_dwDataStyle);
    column->m_dwDataFormat = FlagsOfAlignment(m_nTextAlign, column->m_dwDataFormat);
    // Starts from the column's own flags, so in the every-column case an untouched control passes
    // the old value on. A box there can only switch a flag on, as unticked also means untouched.
    ColumnFormatControls controls = ControlsOfFlags(column->m_dwStyle);
    if (!all || type >= 0) controls.nType = type;
    if (!all || m_nAttribute >= 0) controls.nAttribute = m_nAttribute;
    if (!all || m_bSameColour) controls.bSameColour = m_bSameColour != FALSE;
    if (!all || m_bFixed) controls.bFixed = m_bFixed != FALSE;
    if (!all || m_nAbsolute == 1) controls.bAbsolute = m_nAbsolute == 1;
    // A column without a format keeps kNoFormat as long as the controls still equal what kNoFormat
    // shows; otherwise merely pressing OK would give it explicit flags.
    const ColumnFormatControls unset = ControlsOfFlags(kNoFormat);
    const bool stillUnset = controls.nType == unset.nType && controls.nAttribute == unset.nAttribute &&
                            !controls.bSameColour && !controls.bFixed && !controls.bAbsolute;
    if (column->m_dwStyle != kNoFormat || !stillUnset) column->m_dwStyle = FlagsOfControls(controls, column->m_dwStyle);
    // No colour row selected leaves the colour alone; row 0, which has no object, resets it to 0.
    if (colourItem) column->m_dwColor = colour ? (DWORD)(unsigned short)colour->m_wID : 0;
    WriteColumnDefinition(id, *column, jwTableColumnBase::GetMapName(id));
  }
}

// With every column ticked the button saves and the dialog stays open for another round.
void CDlgTableColSetting::OnOK() {
  ApplyFormat();
  if (m_bAllColumns) return;
  EndDialog(IDOK);
}

// Only the single-column case drops the edits; with every column ticked closing applies the
// controls once more.
void CDlgTableColSetting::OnCancel() {
  if (m_bAllColumns) {
    ApplyFormat();
    // The columns changed: the opener reads them again as after OK.
    EndDialog(IDOK);
    return;
  }
  EndDialog(IDCANCEL);
}

// The empty selection name makes FillFieldList select the first row, which ShowColumnFormat then
// loads. An empty group loads nothing.
void CDlgTableColSetting::OnSourceChange() {
  CString group;
  const int sel = m_comboSource.GetCurSel();
  if (sel >= 0) m_comboSource.GetLBText(sel, group);
  CDlgTableSetting lists(nullptr, CDlgTableSetting::s_nTemplate);
  if (lists.FillFieldList(2, &m_listColumns, group, nullptr, CString()) > 0) ShowColumnFormat(-1);
}

// ReadControls is here for the every-column tick; the other members are overwritten by
// ShowColumnFormat, so edits not yet applied to the previous column are dropped.
void CDlgTableColSetting::OnListSelChange() {
  ReadControls();
  GetDlgItem(kHeading)->EnableWindow(!m_bAllColumns);
  // The group combo stays locked when the opener supplied the columns.
  if (!m_pColumns) m_comboSource.EnableWindow(!m_bAllColumns);
  ShowColumnFormat(-1);
}

void CDlgTableColSetting::OnTypeChange() {
  m_btnAbsolute.EnableWindow(TypeAllowsAbsolute(m_comboType.GetCurSel()));
}

// Carries the typed heading into the list row only; the record changes in ApplyFormat.
void CDlgTableColSetting::OnHeadingChange() {
  ReadControls();
  const int sel = m_listColumns.GetCurSel();
  if (sel < 0) return;
  // Deleting the row loses its column id, so the id is saved first and put back. SetCurSel sends
  // no LBN_SELCHANGE, so the text being typed is not reloaded.
  const DWORD_PTR data = m_listColumns.GetItemData(sel);
  m_listColumns.DeleteString((UINT)sel);
  m_listColumns.InsertString(sel, m_strHeading);
  m_listColumns.SetItemData(sel, data);
  m_listColumns.SetCurSel(sel);
}

// ReadControls must come first, as the labels and the list state depend on the new tick.
// OnListSelChange then blanks the controls, or shows the selected column again after unticking.
void CDlgTableColSetting::OnAllColumns() {
  ReadControls();
  m_listColumns.EnableWindow(!m_bAllColumns);
  SetDlgItemText(IDOK, m_bAllColumns ? "保存" : "确定");
  SetDlgItemText(IDCANCEL, m_bAllColumns ? "关闭" : "取消");
  OnListSelChange();
}
