// The advanced page: the library's network settings and connection options, edited in
// the shared record; the sheet decides whether the edits stay.
#include "PropertyPageSetting.h"

#include <win/ras_api.h>

#include "CommModule.h"
#include "KqTools.h"
#include "PageWindow.h"
#include "dialogs/DlgProxy.h"
#include "res/pages_res.h"

using namespace commpages;

// Shows the shared record's connection options in a dialog and writes changes straight back into
// that record. OnInitDialog fills the controls from it; the click handlers of the option boxes
// then store their flag at once and enable or grey the controls that depend on it. The choices in
// the two lists and the ask-line box wait for the saving pass of DoDataExchange, which OnApply
// forces for a page that has a window. ApplyBrowserSettings serves both the first display and
// later clicks on the browser box.
IMPLEMENT_DYNAMIC(CPropertyPageSetting, CPropertyPage)

BEGIN_MESSAGE_MAP(CPropertyPageSetting, CPropertyPage)
  ON_BN_CLICKED(IDC_SETTING_BROWSER, &CPropertyPageSetting::OnBrowserSettings)
  ON_BN_CLICKED(IDC_SETTING_USE_DIAL, &CPropertyPageSetting::OnUseDial)
  ON_BN_CLICKED(IDC_SETTING_USE_PROXY, &CPropertyPageSetting::OnUseProxy)
  ON_BN_CLICKED(IDC_SETTING_RECONNECT, &CPropertyPageSetting::OnReconnect)
  ON_BN_CLICKED(IDC_SETTING_FASTEST, &CPropertyPageSetting::OnFastest)
  ON_BN_CLICKED(IDC_SETTING_UNIFIED, &CPropertyPageSetting::OnUnifiedLogin)
  ON_BN_CLICKED(IDC_SETTING_PROXY, &CPropertyPageSetting::OnProxyList)
  ON_BN_CLICKED(IDC_SETTING_SPEED_TEST, &CPropertyPageSetting::OnSpeedTest)
END_MESSAGE_MAP()

namespace {
// The same record the sheet reloads, writes or puts back, so an edit here reaches its other
// readers before OK is pressed.
DqtCommonalityInfo& Shared() { return CommGetApp().GetSharedInfo(); }
constexpr int kMaxDialEntries = 10;
// The position in this array is the value kept in the record: choosing the third entry stores 2.
// Reordering would change the meaning of saved records, and the range check in OnInitDialog counts
// on three entries.
const char* const kLineKinds[] = {"电信宽带", "网通宽带", "其他"};
}  // namespace

CPropertyPageSetting::CPropertyPageSetting() : CPropertyPage(IDD_SETTING) {}
CPropertyPageSetting::~CPropertyPageSetting() = default;

BOOL CPropertyPageSetting::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  return CreatePageWindow(*this, lpszTemplateName, pParentWnd);
}

void CPropertyPageSetting::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SETTING_DIAL_LIST, m_comboDial);
  DDX_Control(pDX, IDC_SETTING_LINE, m_comboLine);
  DqtCommonalityInfo& info = Shared();
  // A reference into the record, so the assignment further down stores the choice. Being signed, a
  // byte of 0xFF reads as -1 and fails the range check.
  signed char& line = reinterpret_cast<signed char&>(ByteAt(info, kLineKindOffset));
  if (!pDX->m_bSaveAndValidate) {
    // The base OnInitDialog comes through here before this page has added the line kinds, so the
    // bound on GetCount matters; OnInitDialog selects again once the list is filled.
    if (line >= 0 && line < m_comboLine.GetCount()) m_comboLine.SetCurSel(line);
    return;
  }
  int dial = m_comboDial.GetCurSel();
  // With nothing selected GetCurSel gives -1, and the entry name already in the record stays.
  if (dial >= 0) {
    CString entry;
    m_comboDial.GetLBText(dial, entry);
    SetField(info.m_szDialEntry, sizeof info.m_szDialEntry, entry);
  }
  info.m_cUseDial = (BYTE)(IsDlgButtonChecked(IDC_SETTING_USE_DIAL) == BST_CHECKED);
  info.m_cUseProxy = (BYTE)(IsDlgButtonChecked(IDC_SETTING_USE_PROXY) == BST_CHECKED);
  int sel = m_comboLine.GetCurSel();
  line = (signed char)(sel >= 0 ? sel : 0);
  ByteAt(info, kAskLineOffset) = (BYTE)(IsDlgButtonChecked(IDC_SETTING_ASK_LINE) == BST_CHECKED);
}

// The base call comes first because its data exchange attaches the two combo members used below.
BOOL CPropertyPageSetting::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  DqtCommonalityInfo& info = Shared();
  auto check = [&](int id, BYTE flag) { CheckDlgButton(id, flag ? BST_CHECKED : BST_UNCHECKED); };
  auto enable = [&](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };

  // The box has to be set before ApplyBrowserSettings, which copies its state back into the
  // record.
  check(IDC_SETTING_BROWSER, info.m_cUseIESetting);
  ApplyBrowserSettings();

  // The stored flags show even where the browser settings have disabled the boxes.
  check(IDC_SETTING_USE_DIAL, info.m_cUseDial);
  enable(IDC_SETTING_DIAL_LIST, info.m_cUseDial != 0);
  if (g_RasAPI.m_pfn[0]) {
    auto enumEntries = reinterpret_cast<decltype(&RasEnumEntriesA)>(g_RasAPI.m_pfn[0]);
    RASENTRYNAMEA entries[kMaxDialEntries] = {};
    // RasEnumEntries needs the structure size in the first element. It fails when the buffer is
    // too small, so with more than ten entries nothing is added to the list.
    entries[0].dwSize = sizeof(RASENTRYNAMEA);
    DWORD bytes = sizeof entries, count = 0;
    if (enumEntries(nullptr, nullptr, entries, &bytes, &count) == 0) {
      CString stored = FieldText(info.m_szDialEntry, sizeof info.m_szDialEntry);
      stored.Trim();
      int chosen = -1;
      for (DWORD i = 0; i < count && i < (DWORD)kMaxDialEntries; ++i) {
        int at = m_comboDial.AddString(entries[i].szEntryName);
        CString name(entries[i].szEntryName);
        name.Trim();
        // Case and outer blanks do not count, and the first match wins: a stored " office " picks
        // "Office".
        if (chosen < 0 && name.CompareNoCase(stored) == 0) chosen = at;
      }
      // Without a match the first entry is selected, and the next save puts its name into the
      // record.
      if (m_comboDial.GetCount() > 0) m_comboDial.SetCurSel(chosen >= 0 ? chosen : 0);
    }
  }

  check(IDC_SETTING_USE_PROXY, info.m_cUseProxy);
  if (info.m_cUseProxy) enable(IDC_SETTING_PROXY, true);

  check(IDC_SETTING_RECONNECT, info.m_cAutoReconnect);
  check(IDC_SETTING_FASTEST, info.m_cFastest);
  check(IDC_SETTING_UNIFIED, ByteAt(info, kUnifiedLoginOffset));
  enable(IDC_SETTING_FASTEST, info.m_cAutoReconnect != 0);
  GetDlgItem(IDC_SETTING_UNIFIED)->ShowWindow(SW_HIDE);

  m_comboLine.ResetContent();
  for (const char* kind : kLineKinds) m_comboLine.AddString(kind);
  signed char line = (signed char)ByteAt(info, kLineKindOffset);
  // A stored value outside 0 to 2 leaves nothing selected, which the next save turns into 0, the
  // first kind.
  if (line >= 0 && line <= 2) m_comboLine.SetCurSel(line);
  check(IDC_SETTING_ASK_LINE, ByteAt(info, kAskLineOffset));
  return TRUE;
}

// A page without a window has no controls to read, so the record keeps its values. A failed
// exchange returns FALSE, which keeps the sheet open.
BOOL CPropertyPageSetting::OnApply() {
  // A page never left since it was shown has not handed its lists over yet.
  if (m_hWnd && !UpdateData(TRUE)) return FALSE;
  return CPropertyPage::OnApply();
}

void CPropertyPageSetting::ApplyBrowserSettings() {
  DqtCommonalityInfo& info = Shared();
  bool browser = IsDlgButtonChecked(IDC_SETTING_BROWSER) == BST_CHECKED;
  info.m_cUseIESetting = (BYTE)browser;
  GetDlgItem(IDC_SETTING_USE_DIAL)->EnableWindow(!browser);
  GetDlgItem(IDC_SETTING_USE_PROXY)->EnableWindow(!browser);
  if (!browser) {
    GetDlgItem(IDC_SETTING_PROXY)->EnableWindow(IsDlgButtonChecked(IDC_SETTING_USE_PROXY) == BST_CHECKED);
    GetDlgItem(IDC_SETTING_DIAL_LIST)->EnableWindow(IsDlgButtonChecked(IDC_SETTING_USE_DIAL) == BST_CHECKED);
    return;
  }
  // What the system itself would do; the library's own flags stay as they are.
  int noNetAutodial = 0;
  CString entry;
  bool dial = CKqTools::UseAutoDial(noNetAutodial, entry) != 0;
  CheckDlgButton(IDC_SETTING_USE_DIAL, dial ? BST_CHECKED : BST_UNCHECKED);
  // The system's entry is selected only if the list holds that whole name; otherwise the selection
  // stays as it was.
  int at = entry.IsEmpty() ? CB_ERR : m_comboDial.FindStringExact(-1, entry);
  if (at != CB_ERR) m_comboDial.SetCurSel(at);
  m_comboDial.EnableWindow(FALSE);
  ProxyInfo proxy;
  CheckDlgButton(IDC_SETTING_USE_PROXY, CKqTools::GetIEDefaultProxy(proxy, 0xFFFF) ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(IDC_SETTING_PROXY)->EnableWindow(FALSE);
}

void CPropertyPageSetting::OnBrowserSettings() { ApplyBrowserSettings(); }

void CPropertyPageSetting::OnUseDial() {
  bool on = IsDlgButtonChecked(IDC_SETTING_USE_DIAL) == BST_CHECKED;
  Shared().m_cUseDial = (BYTE)on;
  m_comboDial.EnableWindow(on);
}

void CPropertyPageSetting::OnUseProxy() {
  bool on = IsDlgButtonChecked(IDC_SETTING_USE_PROXY) == BST_CHECKED;
  Shared().m_cUseProxy = (BYTE)on;
  GetDlgItem(IDC_SETTING_PROXY)->EnableWindow(on);
}

void CPropertyPageSetting::OnReconnect() {
  bool on = IsDlgButtonChecked(IDC_SETTING_RECONNECT) == BST_CHECKED;
  Shared().m_cAutoReconnect = (BYTE)on;
  // Only the box is greyed; the stored fastest flag is kept for when reconnecting is turned on
  // again.
  GetDlgItem(IDC_SETTING_FASTEST)->EnableWindow(on);
}

void CPropertyPageSetting::OnFastest() {
  Shared().m_cFastest = (BYTE)(IsDlgButtonChecked(IDC_SETTING_FASTEST) == BST_CHECKED);
}

void CPropertyPageSetting::OnUnifiedLogin() {
  ByteAt(Shared(), kUnifiedLoginOffset) = (BYTE)(IsDlgButtonChecked(IDC_SETTING_UNIFIED) == BST_CHECKED);
}

void CPropertyPageSetting::OnProxyList() {
  PMODlgProxyList list(nullptr);
  list.DoModal();
}

void CPropertyPageSetting::OnSpeedTest() {}
