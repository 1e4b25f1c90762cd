// The colour and font scheme pages.
#include "settings/pages/DlgColorSetting.h"

#include <afxcmn.h>

#include "PublicData.h"
#include "frame/services/ShellServices.h"
#include "settings/ControlColors.h"
#include "settings/TemplateFile.h"
#include "settings/pages/settings_pages_res.h"
#include "settings/sheet/SystemSetProSheet.h"

// Handed to SetStyle by OnRestoreDefaults as it stands at that moment.
int64_t g_dwDefaultStyle = 0x615712FA;

namespace {
CPublicData* Data() { return GetZetPublicData(); }

// The height is printed as stored in LOGFONT, so a font defined by character height shows a
// negative number, such as " Title ( Arial,-16. ) ". Without a readable font only the name is
// shown.
CString FontRowLabel(const FontProperty& f) {
  LOGFONT lf{};
  CString s;
  if (f.m_pFont && f.m_pFont->GetLogFont(&lf))
    s.Format(" %s ( %s,%i. ) ", (LPCTSTR)f.m_strName, lf.lfFaceName, (int)lf.lfHeight);
  else
    s.Format(" %s ", (LPCTSTR)f.m_strName);
  return s;
}
}  // namespace

// Selects the first item that begins with the text, ignoring case, and returns its index or
// CB_ERR. The search starts at item 1 and wraps to 0 last: with 3 items the order is 1, 2, 0. An
// empty combo box never enters the loop.
int SelectItemBeginning(CComboBox* pCombo, const CString& text) {
  if (!pCombo) return CB_ERR;
  const int n = pCombo->GetCount();
  for (int k = 1; k <= n; ++k) {
    const int i = k % n;
    CString item;
    pCombo->GetLBText(i, item);
    if (item.GetLength() >= text.GetLength() && item.Left(text.GetLength()).CompareNoCase(text) == 0) {
      pCombo->SetCurSel(i);
      return i;
    }
  }
  return CB_ERR;
}

BEGIN_MESSAGE_MAP(CDlgColorSetting, CKqPropertyPageBase)
  ON_CBN_SELCHANGE(IDC_SCHEME_LIST, &CDlgColorSetting::OnSelChangeScheme)
  ON_BN_CLICKED(IDC_SAVE_SCHEME, &CDlgColorSetting::OnSaveScheme)
  ON_BN_CLICKED(IDC_SAVE_SCHEME_AS, &CDlgColorSetting::OnSaveSchemeAs)
  ON_BN_CLICKED(IDC_DELETE_SCHEME, &CDlgColorSetting::OnDeleteScheme)
  ON_BN_CLICKED(IDC_RESTORE_DEFAULTS, &CDlgColorSetting::OnRestoreDefaults)
  ON_MESSAGE(2028, &CDlgColorSetting::OnListColour)
  ON_MESSAGE(2029, &CDlgColorSetting::OnListColour)
  ON_MESSAGE(2025, &CDlgColorSetting::OnListResultOne)
  ON_MESSAGE(2026, &CDlgColorSetting::OnListResultZero)
  ON_MESSAGE(2030, &CDlgColorSetting::OnListResultZero)
END_MESSAGE_MAP()

CDlgColorSetting::CDlgColorSetting(UINT nIDTemplate, CWnd* pParent, int nMode)
    : CKqPropertyPageBase(nIDTemplate, pParent), m_nMode(nMode) {}

void CDlgColorSetting::RecordScheme(const CString& name) {
  if (CPublicData* pub = Data()) {
    // Bit 1 of the mode decides: a page that shows colours records a colour scheme, any other a
    // font scheme.
    if (m_nMode & 1) pub->SaveColorAndKeyTemp(name, "", "");
    else pub->SaveColorAndKeyTemp("", name, "");
  }
}

BOOL CDlgColorSetting::OnInitDialog() {
  CKqPropertyPageBase::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_SETTING_LIST, this);
  CString colour, font, key;
  if (CPublicData* pub = Data()) pub->GetColorAndKeyTemp(colour, font, key);
  CString current = (m_nMode & 1) ? colour : font;
  CStringArray names;
  GetTemplateNames(names, FileKind());
  CComboBox* schemes = Schemes();
  for (INT_PTR i = 0; schemes && i < names.GetSize(); ++i) schemes->AddString(names[i]);
  if (schemes && schemes->GetCount() > 0) {
    if (!current.IsEmpty()) {
      SelectItemBeginning(schemes, current);
    } else {
      // With no remembered name the first scheme is used, and its text is read back so that
      // FillList loads the scheme the combo box shows.
      schemes->SetCurSel(0);
      schemes->GetLBText(0, current);
    }
  } else {
    // With no scheme to choose, FillList gets an empty name and shows the live settings without
    // loading anything.
    current.Empty();
  }
  m_strScheme = current;
  FillList(current, FALSE);
  CenterWindow(GetParent());
  return TRUE;
}

// Works in two stages. A name loads that scheme into the live settings, then the method calls
// itself with an empty name, which rebuilds the rows from those settings. Callers that have
// already changed the live settings pass the empty name directly.
void CDlgColorSetting::FillList(const CString& strName, BOOL bRefresh) {
  if (!m_wndList.GetSafeHwnd()) return;
  if (!strName.IsEmpty()) {
    // Bit 8 is masked out, so a mode of 9 loads as 1 and the display switches are not part of the
    // load.
    LoadColorSchemeByKind(strName, m_nMode & ~8, nullptr);
    if (bRefresh) RefreshSettingFrames();
    FillList("", FALSE);
    if (m_wndList.GetCount() > 0) m_wndList.SetCurSel(0);
    return;
  }
  // The rows go before the records they stand for are freed; RemoveAllItems leaves the rows to its
  // caller.
  m_wndList.ResetContent();
  m_wndList.RemoveAllItems();
  CPublicData* pub = Data();
  if (!pub) return;
  // Runs on through all three blocks, so the colours come first, then the fonts, then the
  // switches, without gaps.
  int at = 0;
  if (m_nMode & 1) {
    CColorPropertyArray* colours = pub->GetColorProperty();
    for (INT_PTR i = 0; i < colours->GetSize(); ++i) {
      ColorProperty* c = colours->GetAt(i);
      CKqListBox::ListData row;
      row.nKind = CKqListBox::kColour;
      // Rows carry the entry's id, not its place in the array; the same holds for the font and
      // setting rows.
      row.nIndex = c->m_wID;
      row.dwValue = c->m_lColor;
      row.strText.Format(" %s ", (LPCTSTR)c->m_strName);
      m_wndList.InsertItem(at++, row);
    }
  }
  if (m_nMode & 2) {
    CFontPropertyArray* fonts = pub->GetFontProperty();
    // Colour entry 4 serves as the background of the font samples; if it is missing, they get 0,
    // which is black.
    ColorProperty* back = pub->GetColorProperty((short)4);
    for (INT_PTR i = 0; i < fonts->GetSize(); ++i) {
      FontProperty* f = fonts->GetAt(i);
      if (!f->m_pFont) continue;
      CKqListBox::ListData row;
      row.nKind = CKqListBox::kFont;
      row.nIndex = f->m_wID;
      row.dwValue = back ? back->m_lColor : 0;
      row.strText = FontRowLabel(*f);
      m_wndList.InsertItem(at++, row);
    }
  }
  if (m_nMode & 8) {
    CSettingPropertyArray* settings = pub->GetSettingProperty();
    for (INT_PTR i = 0; i < settings->GetSize(); ++i) {
      ZetSettingProperty* s = settings->GetAt(i);
      // Value settings get no row in this list.
      if (s->m_cType == 2) continue;
      CKqListBox::ListData row;
      row.nKind = CKqListBox::kSetting;
      row.nSubKind = s->m_cType;
      row.nIndex = s->m_nID;
      row.dwValue = (DWORD)s->m_lKey;
      row.strText.Format(" %s ", (LPCTSTR)s->m_strName);
      m_wndList.InsertItem(at++, row);
    }
  }
}

void CDlgColorSetting::OnSelChangeScheme() {
  CComboBox* schemes = Schemes();
  if (!schemes) return;
  const int sel = schemes->GetCurSel();
  if (sel == CB_ERR) return;
  // The text still shown is the scheme being left; the list holds its edits.
  CString oldName = m_strScheme, newName;
  schemes->GetLBText(sel, newName);
  // Must come before the load below, which overwrites the live settings. Picking the same scheme
  // again skips the save and reloads what is stored.
  if (oldName != newName) SaveColorScheme(oldName, &m_wndList, 1);
  if (newName.IsEmpty()) return;
  LoadColorSchemeByKind(newName, m_nMode, nullptr);
  RefreshSettingFrames();
  m_strScheme = newName;
  RecordScheme(newName);
  // The scheme is already loaded, so only the rows are rebuilt.
  FillList("", FALSE);
}

void CDlgColorSetting::OnSaveScheme() {
  CString name;
  if (CComboBox* schemes = Schemes()) schemes->GetWindowText(name);
  if (!name.IsEmpty()) SaveColorScheme(name, &m_wndList, 1);
  else OnSaveSchemeAs();
}

// Asks until the name is new or the user gives up; an empty answer ends it without saving.
void CDlgColorSetting::OnSaveSchemeAs() {
  CComboBox* schemes = Schemes();
  for (;;) {
    const CString name =
        DoPublicInputDialog("方案另存为", (m_nMode & 1) ? "色彩方案名称：" : "字体方案名称：", "", nullptr, 0, this, 64);
    if (name.IsEmpty()) return;
    bool exists = false;
    for (int i = 0; schemes && i < schemes->GetCount(); ++i) {
      CString item;
      schemes->GetLBText(i, item);
      // Case is ignored because the name becomes a section of an ini file, and section names there
      // do not distinguish case.
      if (item.CompareNoCase(name) == 0) exists = true;
    }
    if (exists) {
      CString text;
      text.Format("命名为：\"%s\"的摸板已经存在，重新输入新的名字吗？", (LPCTSTR)name);
      if (MessageBox(text, "提示", MB_YESNO | MB_ICONINFORMATION) == IDYES) continue;
      return;
    }
    // The index returned by AddString is selected, which holds even if the combo box sorts its
    // items.
    if (schemes) schemes->SetCurSel(schemes->AddString(name));
    SaveColorScheme(name, &m_wndList, 1);
    m_strScheme = name;
    return;
  }
}

// After confirmation the scheme's whole section is removed from the template file, by writing a
// null key. The live settings are not touched.
void CDlgColorSetting::OnDeleteScheme() {
  CComboBox* schemes = Schemes();
  const int sel = schemes ? schemes->GetCurSel() : CB_ERR;
  if (sel == CB_ERR) return;
  CString name;
  schemes->GetLBText(sel, name);
  if (name.IsEmpty()) return;
  CString text;
  text.Format("您确定删除命名为：\"%s\"的摸板吗？", (LPCTSTR)name);
  if (MessageBox(text, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  ::WritePrivateProfileString(name, nullptr, nullptr, TemplateFile::GetTemplateFilePath(FileKind()));
  schemes->DeleteString((UINT)sel);
  schemes->SetCurSel(0);
}

// Copies default values into the live entries, matched by id, instead of replacing the entries, so
// pointers to them remain valid. Defaults without a live counterpart are passed over.
void CDlgColorSetting::OnRestoreDefaults() {
  CPublicData* pub = Data();
  if (pub && (m_nMode & 1)) {
    CColorPropertyArray* defaults = pub->GetDefColorProperty();
    for (INT_PTR i = 0; i < defaults->GetSize(); ++i) {
      ColorProperty* d = defaults->GetAt(i);
      if (ColorProperty* live = pub->GetColorProperty((short)d->m_wID)) {
        live->m_nPenStyle = d->m_nPenStyle;
        live->m_nWidth = d->m_nWidth;
        live->m_lColor = d->m_lColor;
      }
    }
    CSettingPropertyArray* settings = pub->GetDefSettingProperty();
    for (INT_PTR i = 0; i < settings->GetSize(); ++i) {
      ZetSettingProperty* d = settings->GetAt(i);
      if (ZetSettingProperty* live = pub->GetSettingProperty(d->m_nID)) live->m_strValue = d->m_strValue;
    }
  }
  if (pub && (m_nMode & 2)) {
    CFontPropertyArray* defaults = pub->GetDefFontProperty();
    for (INT_PTR i = 0; i < defaults->GetSize(); ++i) {
      FontProperty* d = defaults->GetAt(i);
      FontProperty* live = pub->GetFontProperty((short)d->m_wID);
      LOGFONT lf{};
      if (!live || !live->m_pFont || !d->m_pFont || !d->m_pFont->GetLogFont(&lf)) continue;
      // The replacement is created before the old font is deleted, so a failure leaves the entry
      // with a working font. It is a separate object, since sharing the default's CFont would have
      // two owners delete it.
      auto* font = new CFont;
      if (!font->CreateFontIndirect(&lf)) {
        delete font;
        continue;
      }
      delete live->m_pFont;
      live->m_pFont = font;
    }
    ApplyTipLook();
  }
  // The empty name matters: naming a scheme would load it over the defaults just restored.
  FillList("", FALSE);
  if (CPropertySheet* sheet = GetSheet()) {
    if (auto* own = dynamic_cast<CSystemSetProSheet*>(sheet)) {
      for (UINT id : {294u, 10102u}) {
        CPropertyPage* page = own->GetPage(id);
        // Posted rather than sent, so the other pages restore themselves after this handler has
        // returned. Pages whose window was not created yet are left alone.
        if (page && page->GetSafeHwnd()) page->PostMessage(WM_COMMAND, IDC_RESTORE_DEFAULTS);
      }
    }
  }
  if (pub) pub->SetStyle(g_dwDefaultStyle);
  RefreshSettingFrames();
}

void CDlgColorSetting::OnOK() {
  AfxGetApp()->BeginWaitCursor();
  CString name;
  if (CComboBox* schemes = Schemes()) schemes->GetWindowText(name);
  // Without a scheme name nothing is written to a template file, but the steps below still apply
  // the live settings.
  if (!name.IsEmpty()) SaveColorScheme(name, &m_wndList, 1);
  m_wndList.SendMessage(2030);
  ApplyControlColors();
  if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd())) main->Invalidate(TRUE);
  RefreshSettingFrames();
  AfxGetApp()->EndWaitCursor();
  CKqPropertyPageBase::OnOK();
}

// Undoes edits by loading the stored scheme over the live settings. If that load reports -1, or
// there is no scheme to return to, the defaults are restored instead.
void CDlgColorSetting::OnCancel() {
  if (m_wndList.GetSafeHwnd() && Schemes() && !m_strScheme.IsEmpty()) {
    if (LoadColorSchemeByKind(m_strScheme, m_nMode & ~8, nullptr) == -1) OnRestoreDefaults();
    else RefreshSettingFrames();
    RecordScheme(m_strScheme);
  } else {
    OnRestoreDefaults();
  }
  CKqPropertyPageBase::OnCancel();
}

// Serves both 2028 and 2029: the colour arrives in wParam and is passed to the list for its
// current row.
LRESULT CDlgColorSetting::OnListColour(WPARAM wParam, LPARAM) {
  m_wndList.SetCurrentColor((COLORREF)wParam);
  return 1;
}
LRESULT CDlgColorSetting::OnListResultOne(WPARAM, LPARAM) { return 1; }
LRESULT CDlgColorSetting::OnListResultZero(WPARAM, LPARAM) { return 0; }
