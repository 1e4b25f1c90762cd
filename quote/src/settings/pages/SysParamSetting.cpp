// The basic and advanced parameter pages.
#include "settings/pages/SysParamSetting.h"

#include <afx/cmn/hot_key_ctrl.h>

#include <cstdlib>

#include "KqFilePath.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "frame/MainFrame.h"
#include "settings/TemplateFile.h"
#include "settings/lists/KqListBox.h"
#include "settings/pages/DlgColorSetting.h"

namespace {

enum class ControlKind { None, Edit, DropList, Check, HotKey };

// The control id alone decides how a value is shown and read, so a new control must take an id
// from the range of its kind: 26187 is a drop-down list, 26207 a check box. An id outside the
// ranges gives None, which LoadValues skips and ReadValue refuses.
ControlKind KindOf(int id) {
  if (id >= 26165 && id <= 26185) return ControlKind::Edit;
  if (id >= 26186 && id <= 26206) return ControlKind::DropList;
  if (id >= 26207 && id <= 26227) return ControlKind::Check;
  if (id >= 26228 && id <= 26238) return ControlKind::HotKey;
  return ControlKind::None;
}

// The template's items of the lists that come filled.
const char* const kGridLines[] = {"1,横向表格线", "2,纵向表格线", "3,纵横表格线", "4,无表格线"};
const char* const kMultiCharts[] = {"1*2", "1*3", "1*4", "2*1", "2*2", "3*1", "3*2",
                                    "3*3", "3*4", "4*1", "4*2", "4*3", "4*4"};
const char* const kWindowStyles[] = {"1,单窗口风格", "2,多窗口风格"};

// A list that already has items keeps them, and an id the page's template lacks is passed over,
// since one class serves several templates.
template <size_t N>
void Fill(CWnd* page, int id, const char* const (&items)[N]) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
  if (!combo || combo->GetCount() > 0) return;
  for (const char* s : items) combo->AddString(s);
}

}  // namespace

CSysParamSetting::CSysParamSetting(UINT nIDTemplate, CWnd* pParent) : CKqPropertyPageBase(nIDTemplate, pParent) {}
CSysParamSetting::CSysParamSetting(CWnd* pParent) : CKqPropertyPageBase(294, pParent) {}

// The lists are filled before LoadValues, which can only select items that are already there.
BOOL CSysParamSetting::OnInitDialog() {
  CKqPropertyPageBase::OnInitDialog();
  Fill(this, 26187, kMultiCharts);
  for (int id : {26188, 26189, 26190}) Fill(this, id, kGridLines);
  Fill(this, 26194, kWindowStyles);
  LoadValues();
  return TRUE;
}

// A zero lParam means the command came without a control handle. A click on the button itself
// carries its handle and goes on to the base class.
BOOL CSysParamSetting::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 1221 && lParam == 0) {
    LoadValues();
    return TRUE;
  }
  return CKqPropertyPageBase::OnCommand(wParam, lParam);
}

// Walks all the shared settings and shows those of type 2 whose key is the id of a control on this
// page. Entries without such a control are passed over.
void CSysParamSetting::LoadValues() {
  CPublicData* pub = GetZetPublicData();
  if (!pub || !m_hWnd) return;
  CSettingPropertyArray* settings = pub->GetSettingProperty();
  CWnd* focus = nullptr;
  for (INT_PTR i = 0; i < settings->GetSize(); ++i) {
    ZetSettingProperty* s = settings->GetAt(i);
    if (s->m_cType != 2) continue;
    CWnd* ctl = GetDlgItem((int)s->m_lKey);
    if (!ctl) continue;
    switch (KindOf((int)s->m_lKey)) {
      case ControlKind::Edit: ctl->SetWindowText(s->m_strValue); break;
      case ControlKind::DropList: {
        auto* combo = static_cast<CComboBox*>(ctl);
        combo->SetWindowText(s->m_strValue);
        CString shown;
        combo->GetWindowText(shown);
        // When the combo still shows no text, the stored value is tried as the beginning of an
        // item, so "1" finds "1,横向表格线". Without a match the selection is cleared, which makes
        // ReadValue hand back the stored value.
        if (shown.IsEmpty() && SelectItemBeginning(combo, s->m_strValue) == CB_ERR) combo->SetCurSel(-1);
        break;
      }
      case ControlKind::Check: static_cast<CButton*>(ctl)->SetCheck(atoi(s->m_strValue)); break;
      case ControlKind::HotKey: {
        const long v = atol(s->m_strValue);
        // The low byte is the virtual key and bits 16 to 23 are the modifiers. Ctrl+F5 is stored
        // as 131188, which is 2 * 65536 + 116, and splits into 116 and 2.
        static_cast<CHotKeyCtrl*>(ctl)->SetHotKey((WORD)(v & 0xFF), (WORD)((v >> 16) & 0xFF));
        break;
      }
      case ControlKind::None: continue;
    }
    // The entry is matched by pointer, so m_pFocusEntry has to point into this same settings
    // array.
    if (s == m_pFocusEntry) focus = ctl;
  }
  if (focus) GotoDlgCtrl(focus);
}

// Accepts numbers from the minimum to 65535 and puts the fallback text in place of others: "50" in
// 26176 becomes "800". Text without a leading number reads as 0, which is below every minimum.
// "12abc" reads as 12 and stays as typed.
void CSysParamSetting::ValidateNumbers() {
  const struct {
    int id, minimum;
    const char* fallback;
  } rules[] = {{26175, 1, "10"}, {26176, 100, "800"}, {26165, 1, "1"}, {26170, 1, "10"}};
  for (const auto& r : rules) {
    CWnd* ctl = GetDlgItem(r.id);
    if (!ctl) continue;
    CString text;
    ctl->GetWindowText(text);
    const long n = atol(text);
    if (n < r.minimum || n >= 65536) ctl->SetWindowText(r.fallback);
  }
}

bool CSysParamSetting::ReadValue(const ZetSettingProperty& entry, CString& value) {
  CWnd* ctl = GetDlgItem((int)entry.m_lKey);
  if (!ctl) return false;
  switch (KindOf((int)entry.m_lKey)) {
    case ControlKind::Edit: ctl->GetWindowText(value); return true;
    case ControlKind::DropList: {
      auto* combo = static_cast<CComboBox*>(ctl);
      const int sel = combo->GetCurSel();
      // A value no item begins with (a hand-edited file, an old default) stays as it was
      // until the user picks an item.
      if (sel == CB_ERR) value = entry.m_strValue;
      else combo->GetLBText(sel, value);
      return true;
    }
    case ControlKind::Check: value.Format("%i", static_cast<CButton*>(ctl)->GetCheck()); return true;
    case ControlKind::HotKey: {
      WORD vk = 0, mods = 0;
      static_cast<CHotKeyCtrl*>(ctl)->GetHotKey(vk, mods);
      // This is the packing that LoadValues takes apart, so the two must change together.
      value.Format("%d", (int)mods * 65536 + (int)vk);
      return true;
    }
    case ControlKind::None: return false;
  }
  return false;
}

// Numbers are corrected in the controls first, because ReadValue takes the values from there. Each
// value then goes to the shared entry and the template, and the frames are refreshed after the
// loop, when all entries are up to date.
void CSysParamSetting::OnOK() {
  ValidateNumbers();
  CPublicData* pub = GetZetPublicData();
  if (pub && m_hWnd) {
    CSettingPropertyArray* settings = pub->GetSettingProperty();
    const CString profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
    for (INT_PTR i = 0; i < settings->GetSize(); ++i) {
      ZetSettingProperty* s = settings->GetAt(i);
      CString value;
      // Entries that have no control on this page fail ReadValue and keep their values, so one
      // page does not overwrite the settings of another.
      if (s->m_cType != 2 || !ReadValue(*s, value)) continue;
      s->m_strValue = value;
      if (s->m_lKey == 26170)
        if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("多日线天数", "多日线天数", atoi(value));
      if (s->m_lKey == 26178)
        CWriteReadStandardConfig::WriteSectionInt("通讯测试时间", "自动连接测试最长等待时间", atol(value), profile);
      SaveSettingToTemplate(s, 8, value);
    }
  }
  RefreshSettingFrames();
  if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) main->ApplySettings();
  CKqPropertyPageBase::OnOK();
}

// Edits stay in the controls until OnOK copies them, so there is no shared value to put back here.
void CSysParamSetting::OnCancel() {
  RefreshSettingFrames();
  CKqPropertyPageBase::OnCancel();
}
