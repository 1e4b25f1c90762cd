// The line style dialog of a colour property.
#include "dialogs/linestyle/DlgSetLineStyle.h"

#include <evalcore/expression.h>

namespace {
constexpr int kStyleList = 1136;
constexpr int kWidthList = 1151;
}  // namespace

CDlgSetLineStyle::CDlgSetLineStyle(ColorProperty* colour, CWnd* parent)
    : CZetBaseDialog(kTemplate, parent), m_pColour(colour) {}

void CDlgSetLineStyle::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  // Ties the members to the template's list controls; no values travel here, since OnInitDialog
  // and OnOK move those themselves.
  DDX_Control(pDX, kStyleList, m_cbStyle);
  DDX_Control(pDX, kWidthList, m_cbWidth);
}

BOOL CDlgSetLineStyle::OnInitDialog() {
  // The base call runs the data exchange that attaches both combo boxes, so it comes before they
  // are given a kind, values or a selection.
  CZetBaseDialog::OnInitDialog();
  m_cbWidth.SetKind(CLineStyleComboBox::kWidth);
  m_cbStyle.SetKind(CLineStyleComboBox::kPenStyle);
  for (int w = CLineStyleComboBox::kMinWidth; w <= CLineStyleComboBox::kMaxWidth; ++w) m_cbWidth.AddValue(w);
  for (int s : CLineStyleComboBox::kPenStyles) m_cbStyle.AddValue(s);
  if (m_pColour != nullptr) {
    m_cbWidth.SelectByValue(m_pColour->m_nWidth);
    m_cbStyle.SelectByValue(m_pColour->m_nPenStyle);
  }
  return TRUE;
}

void CDlgSetLineStyle::OnOK() {
  if (m_pColour != nullptr) {
    // One variable serves both lists. It is read only when the call before it reported a
    // selection, so a width cannot slip into the pen style.
    int32_t value = 0;
    if (m_cbWidth.GetSelectedValue(value)) m_pColour->m_nWidth = value;
    if (m_cbStyle.GetSelectedValue(value)) m_pColour->m_nPenStyle = value;
  }
  CZetBaseDialog::OnOK();
}
