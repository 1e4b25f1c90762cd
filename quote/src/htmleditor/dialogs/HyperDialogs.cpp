// The table, horizontal-line and paragraph property dialogs.
#include "htmleditor/dialogs/HyperDialogs.h"

#include "htmleditor/dialogs/hyper_dialogs_res.h"

// Carries the settings of three property dialogs between their controls and public members, which
// the caller sets before opening and reads after OK. Text is kept as typed, and choices are kept
// as list positions, so the order in which the lists are filled gives the numbers their meaning.
// Most values travel by the dialog data exchange, but the table's rules and the paragraph's line
// height are moved by hand. The colour helper stands apart from the dialogs and works on any text.
CString NormalizeHtmlColor(CString text) {
  text.Remove('#');
  if (text.IsEmpty()) return CString();
  CString digits = text.Left(6);
  bool any = false;
  for (int i = 0; i < digits.GetLength(); ++i) {
    const char c = digits[i];
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
      any = true;
    else
      digits.SetAt(i, '0');
  }
  // Without this, a text such as "zz", by now "00", would turn into black. "#12x" has digits, so
  // it passes as "120" and is padded to "#120000".
  if (!any) return CString();
  while (digits.GetLength() < 6) digits += '0';
  return "#" + digits;
}

// ---- the table ----
IMPLEMENT_DYNCREATE(CHyperTableProperties, CZetBaseDialog)

CHyperTableProperties::CHyperTableProperties(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

// The rules box is only attached here; its choice is set in OnInitDialog and read in OnOK.
void CHyperTableProperties::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_HYPER_TABLE_BORDER, m_strBorderWidth);
  DDX_Text(pDX, IDC_HYPER_TABLE_BORDERCOLOR, m_strBorderColor);
  DDX_Text(pDX, IDC_HYPER_TABLE_BGCOLOR, m_strBgColor);
  DDX_Text(pDX, IDC_HYPER_TABLE_PADDING, m_strCellPadding);
  DDX_Text(pDX, IDC_HYPER_TABLE_SPACING, m_strCellSpacing);
  DDX_Text(pDX, IDC_HYPER_WIDTH, m_strWidth);
  DDX_Text(pDX, IDC_HYPER_TABLE_HEIGHT, m_strHeight);
  Zet_DDX_Control(pDX, IDC_HYPER_TABLE_RULES, m_RulesBox);
  DDX_Text(pDX, IDC_HYPER_TABLE_ROWS, m_strRows);
  DDX_Text(pDX, IDC_HYPER_TABLE_COLUMNS, m_strColumns);
}

BOOL CHyperTableProperties::OnInitDialog() {
  // The base call runs the exchange that attaches m_RulesBox, so the box can be filled only
  // afterwards.
  CZetBaseDialog::OnInitDialog();
  for (const char* rule : {"所有的线和边框", "水平线和边框", "垂直线和边框", "仅仅边框"}) m_RulesBox.AddString(rule);
  if (CWnd* rows = GetDlgItem(IDC_HYPER_TABLE_ROWS)) rows->EnableWindow(m_bSizeEditable);
  if (CWnd* columns = GetDlgItem(IDC_HYPER_TABLE_COLUMNS)) columns->EnableWindow(m_bSizeEditable);
  // Comes after the entries are added, since an empty box has nothing to select; -1 leaves it
  // without a choice.
  m_RulesBox.SetCurSel(m_nRules);
  return TRUE;
}

void CHyperTableProperties::OnOK() {
  // GetCurSel gives -1 when nothing is chosen, the same value the field starts with.
  m_nRules = m_RulesBox.GetCurSel();
  CZetBaseDialog::OnOK();
}

// ---- the horizontal line ----
IMPLEMENT_DYNCREATE(CHyperHrProperties, CZetBaseDialog)

CHyperHrProperties::CHyperHrProperties(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

void CHyperHrProperties::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_HYPER_WIDTH, m_strWidth);
  DDX_Text(pDX, IDC_HYPER_HR_COLOR, m_strColor);
  DDX_Text(pDX, IDC_HYPER_HR_SIZE, m_strSize);
  DDX_CBIndex(pDX, IDC_HYPER_HR_SHADING, m_nShading);
}

BOOL CHyperHrProperties::OnInitDialog() {
  // The box holds its entries before the exchange picks one.
  if (CComboBox* box = (CComboBox*)GetDlgItem(IDC_HYPER_HR_SHADING)) {
    // The order fixes the meaning of m_nShading: the first entry is 0, the second 1.
    box->AddString("阴影");
    box->AddString("无阴影");
  }
  return CZetBaseDialog::OnInitDialog();
}

// ---- the paragraph ----
IMPLEMENT_DYNAMIC(CHyperParagraphProp, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CHyperParagraphProp, CZetBaseDialog)
ON_CBN_SELCHANGE(IDC_HYPER_PARA_PRESET, &CHyperParagraphProp::OnPresetChange)
ON_CBN_DROPDOWN(IDC_HYPER_PARA_PRESET, &CHyperParagraphProp::OnPresetDropDown)
ON_CBN_CLOSEUP(IDC_HYPER_PARA_PRESET, &CHyperParagraphProp::OnPresetCloseUp)
END_MESSAGE_MAP()

CHyperParagraphProp::CHyperParagraphProp(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

// The line height's text is not exchanged, only its edit is attached. UpdateData therefore never
// overwrites m_strLineHeight, and the preset handlers can call it freely.
void CHyperParagraphProp::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_HYPER_PARA_BEFORE, m_strSpaceBefore);
  DDX_Text(pDX, IDC_HYPER_PARA_AFTER, m_strSpaceAfter);
  DDX_Text(pDX, IDC_HYPER_PARA_LEFT, m_strLeftIndent);
  DDX_Text(pDX, IDC_HYPER_PARA_RIGHT, m_strRightIndent);
  DDX_CBIndex(pDX, IDC_HYPER_PARA_ALIGN, m_nAlign);
  DDX_Text(pDX, IDC_HYPER_PARA_FIRST, m_strFirstIndent);
  DDX_Text(pDX, IDC_HYPER_PARA_LETTERS, m_strLetterSpacing);
  DDX_CBIndex(pDX, IDC_HYPER_PARA_PRESET, m_nLinePreset);
  Zet_DDX_Control(pDX, IDC_HYPER_PARA_LINEHEIGHT, m_LineHeightEdit);
}

BOOL CHyperParagraphProp::OnInitDialog() {
  // Both lists are filled before the base call, because its exchange selects by index and needs
  // the entries to be there.
  if (CComboBox* align = (CComboBox*)GetDlgItem(IDC_HYPER_PARA_ALIGN))
    for (const char* a : {"默认", "左对齐", "右对齐", "居中对齐", "两端对齐"}) align->AddString(a);
  if (CComboBox* preset = (CComboBox*)GetDlgItem(IDC_HYPER_PARA_PRESET))
    for (const char* p : {"多倍行距", "默认", "单倍行距", "1.5 倍行距", "2 倍行距"}) preset->AddString(p);
  CZetBaseDialog::OnInitDialog();
  CRect edit;
  // The edit is attached by the base call above, so measuring and filling it have to wait until
  // here.
  m_LineHeightEdit.GetWindowRect(&edit);
  SendDlgItemMessage(IDC_HYPER_PARA_PRESET, CB_SETDROPPEDWIDTH, (WPARAM)edit.Width());
  ShowLineHeight();
  return TRUE;
}

// Goes one way, from member to edit; OnOK does the reverse.
void CHyperParagraphProp::ShowLineHeight() { m_LineHeightEdit.SetWindowText(m_strLineHeight); }

void CHyperParagraphProp::OnPresetChange() {
  // Brings the new choice into m_nLinePreset, which the switch below depends on.
  UpdateData(TRUE);
  switch (m_nLinePreset) {
    case 1: m_strLineHeight.Empty(); break;
    case 2: m_strLineHeight = "1"; break;
    case 3: m_strLineHeight = "1.5"; break;
    case 4: m_strLineHeight = "2"; break;
    default: break;  // "多倍行距": the height typed stays
  }
  ShowLineHeight();
  // The presets are shortcuts, not a lasting state: the choice is cleared once its height is in
  // the edit, and the UpdateData below then leaves m_nLinePreset at -1.
  SendDlgItemMessage(IDC_HYPER_PARA_PRESET, CB_SETCURSEL, (WPARAM)-1);
  m_LineHeightEdit.SetFocus();
  UpdateData(TRUE);
}

void CHyperParagraphProp::OnPresetDropDown() {
  UpdateData(TRUE);
  // Dropping the earlier choice lets the same preset be picked again as a new change.
  SendDlgItemMessage(IDC_HYPER_PARA_PRESET, CB_SETCURSEL, (WPARAM)-1);
  ShowLineHeight();
  m_LineHeightEdit.SetFocus();
  UpdateData(TRUE);
}

void CHyperParagraphProp::OnPresetCloseUp() {
  UpdateData(TRUE);
  // The box and the edit are handed the same stored height, and the focus then goes to the edit
  // for typing.
  SetDlgItemText(IDC_HYPER_PARA_PRESET, m_strLineHeight);
  ShowLineHeight();
  m_LineHeightEdit.SetFocus();
  UpdateData(TRUE);
}

void CHyperParagraphProp::OnOK() {
  UpdateData(TRUE);
  // A height typed by hand reaches the member only here, as the exchange above does not carry it.
  // The dialog is then closed directly, without the base class's OnOK.
  m_LineHeightEdit.GetWindowText(m_strLineHeight);
  EndDialog(IDOK);
}
