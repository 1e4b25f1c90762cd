// The drawn line's pen page and ratio page.
#include "dialogs/drawing/LinePropertyPages.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Control ids of the pen page. Ids are looked up among one page's own children, so the ratio page
// below can use some of the same numbers.
constexpr int kWidthList = 1151;
constexpr int kColourList = 1135;
constexpr int kStyleList = 1136;
constexpr int kLeftCheck = 1125;
constexpr int kRightCheck = 1127;
constexpr int kOpenLabel = 1141;
constexpr int kTextLabel = 10315;
constexpr int kTextEdit = 10346;
// The ratio page has two parallel runs of kRatios ids: check 1125 + i belongs to edit 1140 + i, so
// checks end at 1136 and edits at 1151. Both runs must stay unbroken in the template.
constexpr int kFirstCheck = 1125;
constexpr int kFirstEdit = 1140;

// An item the template lacks is passed over, so callers need not know which controls a page has.
void EnableItem(CWnd* page, int id, BOOL enable) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(enable);
}

}  // namespace

// The list offers the colours in this order, and each entry's value is the COLORREF itself, which
// OnApply stores straight into the pen.
const CLineStylePage::NamedColour CLineStylePage::kColours[16] = {
    {"黑色", RGB(0, 0, 0)},         {"蓝色", RGB(0, 0, 255)},       {"藏青色", RGB(0, 255, 255)},
    {"绿色", RGB(0, 255, 0)},       {"粉红色", RGB(255, 0, 255)},   {"红色", RGB(255, 0, 0)},
    {"黄色", RGB(255, 255, 0)},     {"白色", RGB(255, 255, 255)},   {"深蓝色", RGB(0, 0, 128)},
    {"深青色", RGB(0, 128, 128)},   {"深绿色", RGB(0, 128, 0)},     {"深粉红色", RGB(128, 0, 128)},
    {"深红色", RGB(128, 0, 0)},     {"褐色", RGB(128, 128, 0)},     {"灰色", RGB(128, 128, 128)},
    {"亮灰色", RGB(192, 192, 192)},
};

// ---- the pen page ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLineStylePage, CZetPropertyPage)
  ON_BN_CLICKED(1125, &CLineStylePage::OnLeft)
  ON_BN_CLICKED(1127, &CLineStylePage::OnRight)
END_MESSAGE_MAP()

CLineStylePage::CLineStylePage() : CZetPropertyPage(kTemplate) {}

// LOGPEN keeps its width in a POINT of which GDI uses only x; y is carried along so that GetPen
// returns the record unchanged. The controls are not touched: a pen set after OnInitDialog does
// not show in the lists.
void CLineStylePage::SetPen(const LOGPEN& pen) {
  m_nPenStyle = pen.lopnStyle;
  m_nPenWidth = (UINT)pen.lopnWidth.x;
  m_nPenReserved = (UINT)pen.lopnWidth.y;
  m_lPenColour = pen.lopnColor;
}

LOGPEN CLineStylePage::GetPen() const {
  LOGPEN pen{};
  pen.lopnStyle = m_nPenStyle;
  pen.lopnWidth.x = (LONG)m_nPenWidth;
  pen.lopnWidth.y = (LONG)m_nPenReserved;
  pen.lopnColor = m_lPenColour;
  return pen;
}

void CLineStylePage::DoDataExchange(CDataExchange* pDX) {
  CZetPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, kWidthList, m_cbWidth);
  DDX_Control(pDX, kColourList, m_cbColour);
  DDX_Control(pDX, kStyleList, m_cbStyle);
}

BOOL CLineStylePage::OnInitDialog() {
  CZetPropertyPage::OnInitDialog();
  m_cbWidth.SetKind(CLineStyleComboBox::kWidth);
  m_cbColour.SetKind(CLineStyleComboBox::kColour);
  m_cbStyle.SetKind(CLineStyleComboBox::kPenStyle);
  // Each list gets its kind first, then its values, and only then the selection, which is made by
  // value and not by index.
  for (int w = CLineStyleComboBox::kMinWidth; w <= CLineStyleComboBox::kMaxWidth; ++w) m_cbWidth.AddValue(w);
  m_cbWidth.SelectByValue((int32_t)m_nPenWidth);
  for (const NamedColour& c : kColours) m_cbColour.AddValue((int32_t)c.colour, c.name);
  m_cbColour.SelectByValue((int32_t)m_lPenColour);
  for (int s : CLineStyleComboBox::kPenStyles) m_cbStyle.AddValue(s);
  m_cbStyle.SelectByValue((int32_t)m_nPenStyle);

  CheckDlgButton(kLeftCheck, m_bLeftOpen ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRightCheck, m_bRightOpen ? BST_CHECKED : BST_UNCHECKED);
  // A disabled check still shows its state and is still read by OnApply, so the open flags survive
  // a page that may not change them.
  for (int id : {kLeftCheck, kRightCheck, kOpenLabel}) EnableItem(this, id, m_bAllowOpen);
  for (int id : {kTextEdit, kTextLabel}) EnableItem(this, id, m_bAllowText);
  if (m_bAllowText) SetDlgItemText(kTextEdit, m_strText);
  return TRUE;
}

// The members follow each click at once, before OnApply.
void CLineStylePage::OnLeft() { m_bLeftOpen = IsDlgButtonChecked(kLeftCheck) == BST_CHECKED; }
void CLineStylePage::OnRight() { m_bRightOpen = IsDlgButtonChecked(kRightCheck) == BST_CHECKED; }

BOOL CLineStylePage::OnApply() {
  m_bLeftOpen = IsDlgButtonChecked(kLeftCheck) == BST_CHECKED;
  m_bRightOpen = IsDlgButtonChecked(kRightCheck) == BST_CHECKED;
  int32_t value = 0;
  // The three lists are read in turn; the first without a selection ends the call, and the members
  // of the later ones keep their values.
  if (!m_cbWidth.GetSelectedValue(value)) return FALSE;
  m_nPenWidth = (UINT)value;
  if (!m_cbStyle.GetSelectedValue(value)) return FALSE;
  m_nPenStyle = (UINT)value;
  if (!m_cbColour.GetSelectedValue(value)) return FALSE;
  m_lPenColour = (COLORREF)value;
  // With no text edit in the template, m_strText keeps what it held.
  if (GetDlgItem(kTextEdit) != nullptr) GetDlgItemText(kTextEdit, m_strText);
  return TRUE;
}

// The base closes the page only once every list gave a value.
void CLineStylePage::OnOK() {
  if (OnApply()) CZetPropertyPage::OnOK();
}

// ---- the ratio page -------------------------------------------------------------------------

CLineStatPage::CLineStatPage() : CZetPropertyPage(kTemplate) {}

void CLineStatPage::DoDataExchange(CDataExchange* pDX) {
  CZetPropertyPage::DoDataExchange(pDX);
  // The ratios are exchanged by hand because 0 stands for a level that is off and has to show as
  // an empty edit, not as a number.
  for (int i = 0; i < kRatios; ++i) {
    const int edit = kFirstEdit + i;
    if (!pDX->m_bSaveAndValidate) {
      CString text;
      // Six decimals are shown and read back: 0.23606798 appears as "0.236068" and is that after
      // the next apply.
      if (m_dRatios[i] > 0) text.Format("%lf", m_dRatios[i]);
      SetDlgItemText(edit, text);
      continue;
    }
    CString text;
    GetDlgItemText(edit, text);
    // atof takes the leading number and gives 0 without one, so "0.5x" is 0.5 and "x" is 0. A
    // negative entry also becomes 0, which keeps every ratio at 0 or above.
    const double v = text.IsEmpty() ? 0.0 : std::atof(text);
    m_dRatios[i] = v < 0 ? 0.0 : v;
  }
}

BOOL CLineStatPage::OnInitDialog() {
  CZetPropertyPage::OnInitDialog();
  for (int i = 0; i < kRatios; ++i) {
    // The check has no member of its own: a ratio above 0 is what ticks it and leaves its edit
    // enabled.
    if (m_dRatios[i] > 0)
      CheckDlgButton(kFirstCheck + i, BST_CHECKED);
    else
      EnableItem(this, kFirstEdit + i, FALSE);
  }
  return TRUE;
}

BOOL CLineStatPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // One range test serves all twelve checks in place of a message map entry for each. Id 1128 is
  // check 3 and leads to edit 1143.
  if (HIWORD(wParam) == BN_CLICKED && id >= kFirstCheck && id < kFirstCheck + kRatios) {
    const int edit = kFirstEdit + (id - kFirstCheck);
    if (IsDlgButtonChecked(id) == BST_CHECKED) {
      EnableItem(this, edit, TRUE);
      if (CWnd* w = GetDlgItem(edit)) w->SetFocus();
    } else {
      // The text must go, not just the access to it: DoDataExchange reads disabled edits too, and
      // only an empty one gives the 0 that turns the level off.
      SetDlgItemText(edit, "");
      EnableItem(this, edit, FALSE);
    }
    return TRUE;
  }
  return CZetPropertyPage::OnCommand(wParam, lParam);
}

// UpdateData(TRUE) runs DoDataExchange in its saving direction over all the edits.
BOOL CLineStatPage::OnApply() { return UpdateData(TRUE); }

void CLineStatPage::OnOK() {
  if (OnApply()) CZetPropertyPage::OnOK();
}
