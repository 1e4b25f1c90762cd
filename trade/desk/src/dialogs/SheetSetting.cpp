/*
 * Builds the settings sheet, whose pages are chosen from a tree instead of tabs. Two pages are
 * plain sets of check boxes, driven by tables that tie a control to a stored key and handled alike
 * by CPageSwitches. The third edits the shared TradeOptions object and saves it. Values are read
 * when a page is initialised and written in its OnApply.
 */
#include "dialogs/SheetSetting.h"

#include <cstdlib>
#include <vector>

#include "app/resource.h"
#include "dealboard/core/profile_db.h"
#include "dialogs/ConfirmDialog.h"
#include "views/TradeOptions.h"

using dealboard::PROFILE_COMMON;
using dealboard::UserStore;

namespace {
// The control ids repeat in the table below; that works because each page looks them up in its own
// dialog.
const SettingSwitch kTrade[] = {
    {1030, "sec_trade_control", "confirm_open"},    {1031, "sec_trade_control", "confirm_close"},
    {1032, "sec_trade_control", "confirm_cancel"},  {1033, "sec_trade_control", "dbclick_cancel"},
    {1034, "sec_trade_control", "confirm_moneyin"}, {1035, "sec_trade_control", "confirm_moneyout"},
};
// Each event has two neighbouring controls, an even id for the alert and the next odd one for the
// sound, and the two are stored in different sections.
const SettingSwitch kAlerts[] = {
    {1030, "sec_message_alert", "alert_ordersuccess"},  {1031, "sec_message_sound", "sound_ordersuccess"},
    {1032, "sec_message_alert", "alert_orderfailed"},   {1033, "sec_message_sound", "sound_orderfailed"},
    {1034, "sec_message_alert", "alert_ordertraded"},   {1035, "sec_message_sound", "sound_ordertraded"},
    {1036, "sec_message_alert", "alert_cancelsuccess"}, {1037, "sec_message_sound", "sound_cancelsuccess"},
    {1038, "sec_message_alert", "alert_cancelfailed"},  {1039, "sec_message_sound", "sound_cancelfailed"},
};
}  // namespace

bool ParseLockMinutes(const CString& text, int& minutes) {
  const char* s = text;
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  // The whole text must be one number: "15" passes, while "", "15m", "0" and "100001" fail. A
  // number too large for long comes back as the limit of long and fails the upper bound. On
  // failure minutes keeps its value.
  if (!*s || *end || v < 1 || v > 100000) return false;
  minutes = (int)v;
  return true;
}

CPageSwitches::CPageSwitches(UINT nTemplate, const SettingSwitch* switches, int count)
    : CXTPPropertyPage(nTemplate), m_switches(switches), m_nCount(count) {}

BOOL CPageSwitches::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The 1 passed last makes a switch with no stored value show as checked.
  for (int i = 0; i < m_nCount; ++i)
    CheckDlgButton(m_switches[i].control,
                   UserStore().GetInt(PROFILE_COMMON, m_switches[i].section, m_switches[i].key, 1) ? BST_CHECKED
                                                                                                  : BST_UNCHECKED);
  return TRUE;
}

// All boxes are gathered first and handed over in one SetValues call, unchecked ones as "0", so
// the default of 1 cannot bring them back.
BOOL CPageSwitches::OnApply() {
  std::vector<dealboard::CProfileDB::Entry> entries;
  for (int i = 0; i < m_nCount; ++i)
    entries.push_back({m_switches[i].section, m_switches[i].key,
                       IsDlgButtonChecked(m_switches[i].control) == BST_CHECKED ? "1" : "0"});
  UserStore().SetValues(PROFILE_COMMON, entries);
  return CPropertyPage::OnApply();
}

// The count has to match the table's length: a larger one reads past its end, a smaller one leaves
// switches unhandled.
CPageSettingTrade::CPageSettingTrade() : CPageSwitches(IDD_SETTING_TRADE, kTrade, 6) {}
CPageSettingAlerts::CPageSettingAlerts() : CPageSwitches(IDD_SETTING_ALERTS, kAlerts, 10) {}

CPageSettingUI::CPageSettingUI() : CXTPPropertyPage(IDD_SETTING_UI) {}

BOOL CPageSettingUI::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const TradeOptions& o = GetTradeOptions();
  auto* minutes = (CComboBox*)GetDlgItem(IDC_UI_MINUTES);
  for (const char* m : {"1", "2", "5", "10", "15", "30"}) minutes->AddString(m);
  CString text;
  text.Format("%u", (unsigned)o.m_nLockMinutes);
  // The value need not be among the choices: 7 minutes simply appears as text.
  minutes->SetWindowText(text);
  CheckDlgButton(IDC_UI_LOCK, o.m_bAutoLock ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_UI_BALLOON, o.m_bShowBalloon ? BST_CHECKED : BST_UNCHECKED);
  auto* fill = (CComboBox*)GetDlgItem(IDC_UI_FILL);
  fill->AddString("最新价");
  fill->AddString("对手价");
  // Index 1 is the second string added above, and OnApply tests for the same index, so the two
  // strings must keep their order.
  fill->SetCurSel(o.m_bFillCounterPrice ? 1 : 0);
  return TRUE;
}

BOOL CPageSettingUI::OnApply() {
  TradeOptions& o = GetTradeOptions();
  CString text;
  GetDlgItemText(IDC_UI_MINUTES, text);
  int minutes = o.m_nLockMinutes;
  // A text that is no whole number would lock after any pause: the old value stays.
  if (!ParseLockMinutes(text, minutes))
    ShowAlert("自动锁定的分钟数须为不小于1的整数，保留原值", "系统设置", nullptr, this);
  // ParseLockMinutes writes only on success, so after a rejected text this puts the old value
  // back, and the other options are still applied.
  o.m_nLockMinutes = minutes;
  o.m_bAutoLock = IsDlgButtonChecked(IDC_UI_LOCK) == BST_CHECKED;
  o.m_bShowBalloon = IsDlgButtonChecked(IDC_UI_BALLOON) == BST_CHECKED;
  o.m_bFillCounterPrice = ((CComboBox*)GetDlgItem(IDC_UI_FILL))->GetCurSel() == 1;
  o.Save();
  return CPropertyPage::OnApply();
}

CSheetTreeNavigator::CSheetTreeNavigator(CSheetSetting* sheet)
    : CXTPPropertyPageTreeNavigator(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS),
      m_sheet(sheet) {}

// The two group entries have no page of their own. The alerts page is given no parent and so
// stands at the top level between them.
BOOL CSheetTreeNavigator::CreateTree() {
  HTREEITEM trade = InsertItem("交易控制", nullptr);
  InsertItem("常规", &m_sheet->m_trade, trade);
  InsertItem("信息提示", &m_sheet->m_alerts);
  HTREEITEM display = InsertItem("显示", nullptr);
  InsertItem("常规", &m_sheet->m_ui, display);
  GetTree().Expand(trade, TVE_EXPAND);
  GetTree().Expand(display, TVE_EXPAND);
  return TRUE;
}

// The navigator receives the sheet's address so that CreateTree can reach the page members; the
// pages are added before it is attached.
CSheetSetting::CSheetSetting(CWnd* pParent) : CXTPPropertySheet("系统设置", pParent), m_navigator(this) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(&m_trade);
  AddPage(&m_alerts);
  AddPage(&m_ui);
  SetNavigator(&m_navigator);
}
