// The alarm's conditions page.
#include "alarm/HQAlarmSetPageCon.h"

#include <cstdlib>

#include "alarm/DlgHQAlarmParam.h"
#include "alarm/HqAlarmManager.h"

namespace {

// Check box and kind bit, in the page's order.
constexpr struct {
  int check;
  // Tested against and written into HqAlarmManager::m_dwMask, so it must equal the bit Evaluate
  // checks for the same kind.
  uint32_t bit;
} kKindBoxes[CHQAlarmSetPageCon::kKinds] = {
    {10131, 0x1},  {10132, 0x2},  {10133, 0x4},  {10134, 0x8},  {10135, 0x200}, {10136, 0x10},
    {10140, 0x400}, {10141, 0x100}, {10138, 0x40}, {10137, 0x20}, {10139, 0x80},
};

// The thresholds in the order OK checks them: check box, edit, field, default, message.
struct Threshold {
  int check, edit;
  // A pointer to member, so loading and saving walk one table instead of naming each threshold
  // field.
  double HqAlarmManager::*field;
  double fallback;
  const char* message;
};
// Each check box here must also stand in kKindBoxes: Validate and SaveToModel use KindIndex's
// result as an array index without testing for -1.
const Threshold kThresholdRows[CHQAlarmSetPageCon::kThresholds] = {
    {10134, 10171, &HqAlarmManager::m_dRise, 5.0, "请输入正确的涨幅数据"},
    {10135, 10172, &HqAlarmManager::m_dFall, 5.0, "请输入正确的跌幅数据"},
    {10136, 10173, &HqAlarmManager::m_dVolumeRatio, 5.0, "请输入正确的量比数据"},
    {10140, 10174, &HqAlarmManager::m_dOrderRatio, 50.0, "请输入正确的委比数据"},
    {10141, 10175, &HqAlarmManager::m_dOrderDiff, 500.0, "请输入正确的委差数据"},
    {10137, 10176, &HqAlarmManager::m_dJump, 0.1, "请输入正确的异常大笔升跌数据"},
    {10138, 10043, &HqAlarmManager::m_dBigAmount, 50.0, "请输入正确的异常大笔限值数据"},
    {10139, 10044, &HqAlarmManager::m_dBigShare, 0.1, "请输入正确的异常大笔份额数据"},
};

int KindIndex(int check) {
  for (int i = 0; i < CHQAlarmSetPageCon::kKinds; ++i)
    if (kKindBoxes[i].check == check) return i;
  return -1;
}

// Two decimals are also what gets stored, since SaveToModel parses the text again: a checked
// threshold of 1.234 is shown as "1.23" and comes back as 1.23.
CString Shown(double v) {
  CString text;
  text.Format("%.2f", v);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHQAlarmSetPageCon, CZetPropertyPage)
  ON_BN_CLICKED(kDefaults, &CHQAlarmSetPageCon::OnDefaults)
END_MESSAGE_MAP()

CHQAlarmSetPageCon::CHQAlarmSetPageCon() : CZetPropertyPage(kTemplate) {}

BOOL CHQAlarmSetPageCon::OnInitDialog() {
  CZetPropertyPage::OnInitDialog();
  // Button 8 sits 5 pixels above the page's bottom.
  if (CWnd* button = GetDlgItem(kDefaults)) {
    CRect page, r;
    GetClientRect(&page);
    button->GetWindowRect(&r);
    ScreenToClient(&r);
    // With a page bottom of 200 and a button 23 high the top becomes 200 - 5 - 23 = 172, so the
    // button ends at 195.
    button->MoveWindow(r.left, page.bottom - 5 - r.Height(), r.Width(), r.Height());
  }
  LoadFromModel();
  return TRUE;
}

void CHQAlarmSetPageCon::LoadFromModel() {
  if (!m_pModel) return;
  for (int i = 0; i < kKinds; ++i) m_bChecks[i] = (m_pModel->m_dwMask & kKindBoxes[i].bit) != 0;
  for (int i = 0; i < kThresholds; ++i) m_strTexts[i] = Shown(m_pModel->*kThresholdRows[i].field);
  ToControls();
}

void CHQAlarmSetPageCon::OnDefaults() {
  for (int i = 0; i < kKinds; ++i) m_bChecks[i] = (HqAlarmManager::kDefaultMask & kKindBoxes[i].bit) != 0;
  for (int i = 0; i < kThresholds; ++i) m_strTexts[i] = Shown(kThresholdRows[i].fallback);
  ToControls();
}

// Without a window the values stay in the two arrays, so the page can be filled before its
// controls exist.
void CHQAlarmSetPageCon::ToControls() {
  if (!m_hWnd) return;
  for (int i = 0; i < kKinds; ++i) CheckDlgButton(kKindBoxes[i].check, m_bChecks[i] ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < kThresholds; ++i) SetDlgItemText(kThresholdRows[i].edit, m_strTexts[i]);
}

// Without a window the arrays keep what they hold, so Validate and SaveToModel also work on a page
// that has no controls.
void CHQAlarmSetPageCon::FromControls() {
  if (!m_hWnd) return;
  for (int i = 0; i < kKinds; ++i) m_bChecks[i] = IsDlgButtonChecked(kKindBoxes[i].check) == BST_CHECKED;
  for (int i = 0; i < kThresholds; ++i) GetDlgItemText(kThresholdRows[i].edit, m_strTexts[i]);
}

bool CHQAlarmSetPageCon::Validate() {
  FromControls();
  for (int i = 0; i < kThresholds; ++i) {
    // The text of an unchecked kind is not tested, so leftover input there cannot block OK.
    if (!m_bChecks[KindIndex(kThresholdRows[i].check)]) continue;
    CString text = m_strTexts[i];
    // Trimmed in a copy, the same way as in SaveToModel, so the text tested is the text parsed
    // later.
    text.Trim();
    if (!IsAlarmNumber(text)) {
      MessageBox(kThresholdRows[i].message, "提示", MB_OK);
      if (CWnd* edit = GetDlgItem(kThresholdRows[i].edit)) edit->SetFocus();
      return false;
    }
  }
  return true;
}

void CHQAlarmSetPageCon::SaveToModel() {
  if (!m_pModel) return;
  FromControls();
  // Built up from zero, so a bit without a check box here does not survive a save. Rise and fall
  // alone give 0x8 | 0x200 = 0x208.
  uint32_t mask = 0;
  for (int i = 0; i < kKinds; ++i)
    if (m_bChecks[i]) mask |= kKindBoxes[i].bit;
  m_pModel->m_dwMask = mask;
  for (int i = 0; i < kThresholds; ++i) {
    // An unchecked kind keeps its earlier threshold in the model; its text was not validated and
    // is dropped.
    if (!m_bChecks[KindIndex(kThresholdRows[i].check)]) continue;
    CString text = m_strTexts[i];
    text.Trim();
    m_pModel->*kThresholdRows[i].field = std::atof(text);
  }
}
