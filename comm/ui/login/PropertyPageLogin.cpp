// The login window: opening, the site list, the authentication round trip, the site
// choice, and the buttons around them.
#include "PropertyPageLogin.h"

#include <shellapi.h>

#include <cstring>

#include "CommApi.h"
#include "CommModule.h"
#include "ConfigHelper.h"
#include "FaceBmpMan.h"
#include "FixedField.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "KrAuthHelper.h"
#include "LoginNeighbours.h"
#include "WriteReadStandardConfig.h"
#include "res/login_res.h"

namespace {

using commfield::FieldText;
using commfield::CopyField;

// Long enough for the authenticator's own connect and answer limits to pass first; only
// an authenticator that never reports needs it.
constexpr UINT kRetryAfterMs = 60000;

// The file name is joined straight on, so the folder has to come back with its trailing separator.
CString UiConfigPath() { return CKqFilePath::GetPath(4) + "UIConfig.ini"; }




}  // namespace

// Both unified-login ids lead to one handler, so whichever of the two boxes is clicked, the same
// shared flag turns. The authentication result reaches its handler through OnCommand, which sends
// it to this window.
BEGIN_MESSAGE_MAP(CPropertyPageLogin, CZetBaseDialog)
  ON_MESSAGE(WM_LOGIN_AUTH_RESULT, &CPropertyPageLogin::OnAuthResult)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_CBN_SELCHANGE(IDC_LOGIN_SITES, &CPropertyPageLogin::OnSiteChanged)
  ON_BN_CLICKED(IDC_LOGIN_REGISTER, &CPropertyPageLogin::OnRegister)
  ON_BN_CLICKED(IDC_LOGIN_AUTO, &CPropertyPageLogin::OnAutoLogin)
  ON_BN_CLICKED(IDC_LOGIN_UNIFIED, &CPropertyPageLogin::OnUnifiedLogin)
  ON_BN_CLICKED(IDC_LOGIN_UNIFIED_SHORT, &CPropertyPageLogin::OnUnifiedLogin)
  ON_BN_CLICKED(IDC_LOGIN_SETTINGS, &CPropertyPageLogin::OnSettings)
  ON_BN_CLICKED(IDC_LOGIN_PREFERRED, &CPropertyPageLogin::OnPreferredSite)
END_MESSAGE_MAP()

CPropertyPageLogin::CPropertyPageLogin(UINT nIDTemplate, CWnd* pParent)
    : CZetBaseDialog(nIDTemplate, pParent), m_nTemplate(nIDTemplate) {}

CPropertyPageLogin::~CPropertyPageLogin() = default;

// ---- pure rules ----------------------------------------------------------------------------

int CPropertyPageLogin::MainLoginMarket(const DqtCommonalityInfo& info) {
  // The address page stores a market's own number in that market's slot and clears the others, so
  // with at most one mark set the sum is the market itself: {0,0,3,0,0,0} gives 3, and no mark
  // gives 0. A second nonzero mark would yield a wrong market.
  BYTE sum = 0;
  for (BYTE mark : info.m_cMainServer) sum = (BYTE)(sum + mark);
  return sum;
}

CString CPropertyPageLogin::EntryName(const CString& strEntry) {
  // "Main(host)" has its parenthesis at index 4 and yields "Main"; an entry without one is the
  // name already.
  int paren = strEntry.Find('(');
  return paren < 0 ? strEntry : strEntry.Left(paren);
}

bool CPropertyPageLogin::IsRegisterUrl(const CString& strValue) {
  CString value = strValue;
  value.Trim();
  CString lower = value;
  lower.MakeLower();
  // Index of the first character after the scheme, 7 or 8. It is found in the lowered copy but
  // used on the trimmed value, which works because both have the same length.
  int hostAt;
  if (lower.Left(7) == "http://")
    hostAt = 7;
  else if (lower.Left(8) == "https://")
    hostAt = 8;
  else
    return false;
  // A host must follow, and nothing the shell or a command line would read as a second
  // word or an option.
  if (value.GetLength() <= hostAt || value[hostAt] == '/' || value[hostAt] == '\\') return false;
  for (int i = 0; i < value.GetLength(); ++i) {
    // Without the unsigned cast the bytes of a GBK character would be negative where char is
    // signed, compare below the space and get the whole value refused.
    unsigned char c = (unsigned char)value[i];
    if (c <= ' ' || c == '"' || c == 0x7F) return false;
  }
  return true;
}

// ---- the automatic speed test --------------------------------------------------------------

bool CPropertyPageLogin::IsAutoTestStarted() { return CLoginAutoTest::Started(); }

void CPropertyPageLogin::StartAutoTest() {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  // The test needs the shared switch, no window still open, and no earlier start in this run; a
  // second login page therefore leaves it alone.
  if (!info.m_cFastest || CLoginAutoTest::Exists() || CLoginAutoTest::Started()) return;
  // Marked before anything is prepared, so a run that finds no server to test has still used its
  // one start.
  CLoginAutoTest::MarkStarted();
  // A missing file waits 2 seconds a server; a file without the key means no wait.
  int nWait = 2;
  CString orchidra = CKqFilePath::GetPath(4) + "Orchidra.ini";
  if (::GetFileAttributesA(orchidra) != INVALID_FILE_ATTRIBUTES) {
    nWait = 0;
    CWriteReadStandardConfig::ReadConfigInt("通讯测试时间", "自动连接测试最长等待时间", nWait, orchidra);
  }
  // The answer is 0 when no window was made, but a window that was made may also report no server.
  int nServers = CLoginAutoTest::Prepare(this, nWait);
  if (nServers < 1) {
    // Covers both of those cases: a window without servers is destroyed, and an empty slot is left
    // as it is.
    CLoginAutoTest::Discard();
    return;
  }
  // The overall limit grows with the number of servers: 5 servers at a wait of 2 give 10.
  CLoginAutoTest::Start(nServers * nWait);
}

void CPropertyPageLogin::CloseAutoTest() { CLoginAutoTest::Close(); }

// ---- opening -------------------------------------------------------------------------------

void CPropertyPageLogin::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDOK, m_btnLogin);
  // Not every template has the register button, and binding a control that is absent would fail
  // the exchange, so it is looked up first.
  if (GetDlgItem(IDC_LOGIN_REGISTER)) Zet_DDX_Control(pDX, IDC_LOGIN_REGISTER, m_btnRegister);
  Zet_DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  // The name box is bound to the shared record itself: UpdateData(TRUE) overwrites the remembered
  // user name and UpdateData(FALSE) shows it. OnLogin and RefreshControls both rely on this.
  DDX_TextBuffer(pDX, IDC_LOGIN_USER, info.m_szCommonUser, sizeof info.m_szCommonUser);
}

BOOL CPropertyPageLogin::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  SetForegroundWindow();
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The limit holds for what the user types; text set by the program is not cut by it.
  if (CWnd* edit = GetDlgItem(IDC_LOGIN_USER)) edit->SendMessage(EM_LIMITTEXT, 64);
  if (CWnd* edit = GetDlgItem(IDC_LOGIN_PASSWORD)) edit->SendMessage(EM_LIMITTEXT, 64);

  if (ConfigHelper::singleton().isNetSettingEnabled())
    if (CWnd* settings = GetDlgItem(IDC_LOGIN_SETTINGS)) settings->ShowWindow(SW_SHOW);

  // Started ahead of the picture, because the return further down for a missing picture would
  // otherwise skip the test.
  StartAutoTest();

  // An installation's own picture replaces the library's.
  m_bHasPicture = CFaceBmpMan::LoadBMPImage(m_bmpBack, CKqFilePath::GetPath(24) + "Firstlogin.bmp", nullptr);
  // m_bmpBack owns the attached handle and frees it with the page. A failed load passes null to
  // Attach, which answers FALSE, so the flag stays right.
  if (!m_bHasPicture)
    m_bHasPicture = m_bmpBack.Attach(::LoadBitmap(AfxFindResourceHandle("Firstlogin", RT_BITMAP), "Firstlogin"));
  if (!m_bHasPicture) return TRUE;

  BITMAP bm{};
  m_bmpBack.GetBitmap(&bm);
  // OnPaint copies the picture without scaling, so the window takes the picture's size; centring
  // has to follow, as it depends on that size.
  MoveWindow(0, 0, bm.bmWidth, bm.bmHeight);
  CenterWindow();

  // This also puts the remembered name into its box, which the length test below reads.
  FillSiteList();
  SyncChecks();
  // A remembered user name leaves only the password to type.
  if (GetDlgItem(IDC_LOGIN_USER)->GetWindowTextLength() > 0) {
    GetDlgItem(IDC_LOGIN_PASSWORD)->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control.
    return FALSE;
  }
  return TRUE;
}

void CPropertyPageLogin::SyncChecks() {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  CheckDlgButton(IDC_LOGIN_AUTO, info.m_cAutoLogin ? BST_CHECKED : BST_UNCHECKED);
  // Only these two layouts use the short form of the unified-login box.
  if (m_nTemplate == kLoginTemplateCompact || m_nTemplate == kLoginTemplateNarrow)
    CheckDlgButton(IDC_LOGIN_UNIFIED_SHORT, info.m_cCommonAccount ? BST_CHECKED : BST_UNCHECKED);
}

// Until the box has been filled once it may be empty, and reading it would wipe the remembered
// name from the shared record. m_bFilled holds that read back on the first call.
void CPropertyPageLogin::RefreshControls() {
  // What the user typed into the name box stays: it is taken before the box is refreshed.
  if (m_bFilled) UpdateData(TRUE);
  UpdateData(FALSE);
}

void CPropertyPageLogin::FillSiteList() {
  CComboBox* list = (CComboBox*)GetDlgItem(IDC_LOGIN_SITES);
  RefreshControls();
  // Set only after the first refresh; from here on, each refresh reads the box before writing it.
  m_bFilled = TRUE;
  if (!list) return;
  // The list is filled again after the settings sheet closes, so the old entries have to go first.
  list->ResetContent();
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  int m = MainLoginMarket(info);
  CString strDefault = LoginDefaultSiteName(info, m);
  CStringArray sections;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, app.GetProfileName());
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    DqtConnectParam record{};
    // The profile holds the sections of every market; those the lookup refuses for the main login
    // market are skipped.
    if (!app.GetDqtConnectParam(sections[i], record, (char)m)) continue;
    // Skipped sections make i run ahead of the list, so only the index AddString returns can be
    // used to select the entry. The list shows the bare site name, while the default is compared
    // with the name in the record.
    int at = list->AddString(CKqConfigBase::GetSectionSrcName(sections[i]));
    if (FieldText(record.m_szServerName, sizeof record.m_szServerName).CompareNoCase(strDefault) == 0)
      list->SetCurSel(at);
  }
  CString label = "站点：";
  // Market 6, or no main login market at all, keeps the plain label.
  if (m >= 1 && m <= 5) label = CKqConfigBase::GetSectionWord((char)m) + label;
  SetDlgItemText(IDC_LOGIN_SITE_LABEL, label);
  // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand to take over the
  // preselected site.
  OnSiteChanged();
}

void CPropertyPageLogin::OnSiteChanged() {
  CComboBox* list = (CComboBox*)GetDlgItem(IDC_LOGIN_SITES);
  int sel = list ? list->GetCurSel() : CB_ERR;
  if (sel != CB_ERR) {
    CString text;
    list->GetLBText(sel, text);
    // The preferred-site test leaves entries with an address behind the name, which is not part of
    // the section name.
    CString name = EntryName(text);
    CCommunicationDllApp& app = CommGetApp();
    int m = MainLoginMarket(app.GetSharedInfo());
    DqtConnectParam record{};
    // Only markets 1 to 6 have a stored default name, and a site must still be found in the
    // profile before it becomes the default.
    if (m >= 1 && m <= 6 && app.GetDqtConnectParam(CKqConfigBase::GetSectionName((char)m, name), record, 20))
      LoginSetDefaultSite(m, name);
  }
  RefreshControls();
}

// ---- logging in ----------------------------------------------------------------------------

void CPropertyPageLogin::OnOK() { OnLogin(); }

void CPropertyPageLogin::OnLogin() {
  // Enter reaches here as well while an attempt is under way.
  if (!m_btnLogin.IsWindowEnabled()) return;
  // Moves the typed name into the shared record, from where it is read just below. The password
  // box takes no part in the exchange and is read separately.
  UpdateData(TRUE);
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  CString user = FieldText(info.m_szCommonUser, sizeof info.m_szCommonUser);
  CString password;
  GetDlgItemText(IDC_LOGIN_PASSWORD, password);
  // The disabled button is the only sign of an attempt under way, and the test at the top depends
  // on it. Each path that ends an attempt but keeps the page open has to enable it again.
  m_btnLogin.EnableWindow(FALSE);
  // Set before the authenticator starts, so that an answer arriving at once finds a timer to stop.
  SetTimer(kLoginRetryTimer, kRetryAfterMs, nullptr);
  // Names this window as the receiver of the result, which comes back as a command and passes
  // through OnCommand. It is repeated for each attempt because OnAuthResult may have pointed the
  // helper elsewhere.
  g_authHelper.Initialize(m_hWnd);
  g_authHelper.StartAuthority(user, password);
  CKqTools::WipeText(password);
}

void CPropertyPageLogin::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kLoginRetryTimer) {
    CZetBaseDialog::OnTimer(nIDEvent);
    return;
  }
  // A window timer repeats until it is killed, and one release is enough. The attempt itself is
  // not stopped here, so a late answer is still handled by OnAuthResult.
  KillTimer(kLoginRetryTimer);
  m_btnLogin.EnableWindow(TRUE);
}

BOOL CPropertyPageLogin::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // Commands outside 51000 to 51003 take the normal route, which is how the buttons reach the
  // message map.
  if (id < kLoginCommandFirst || id > kLoginCommandLast) return CZetBaseDialog::OnCommand(wParam, lParam);
  HWND host = CommGetCommunication().GetRememberedWindow();
  // The host is served first, and SendMessage waits for it, so it has handled the result before
  // this page acts on it. If the host is this very window, sending would re-enter this method
  // without end.
  if (host && host != m_hWnd && ::IsWindow(host)) ::SendMessage(host, WM_COMMAND, wParam, lParam);
  // The command carries the outcome in lParam, while the result message expects it in wParam.
  if (id == kLoginCommandFirst) SendMessage(WM_LOGIN_AUTH_RESULT, (WPARAM)lParam, 0);
  return TRUE;
}

LRESULT CPropertyPageLogin::OnAuthResult(WPARAM wParam, LPARAM) {
  if (!wParam) {
    KillTimer(kLoginRetryTimer);
    m_btnLogin.EnableWindow(TRUE);
    return 0;
  }
  HWND host = CommGetCommunication().GetRememberedWindow();
  // The page is about to close, so later messages of the helper go to the host window, or nowhere
  // if there is none.
  g_authHelper.SetMsgWnd(host && ::IsWindow(host) ? host : nullptr);
  // Asked before the dialog ends: without a usable site the page stays open and the button comes
  // back, so the user can pick one and log in again.
  if (!TakeSiteChoice()) {
    KillTimer(kLoginRetryTimer);
    m_btnLogin.EnableWindow(TRUE);
    return 0;
  }
  KillTimer(kLoginRetryTimer);
  // The base version is called directly because this class's own OnOK would start another login.
  CZetBaseDialog::OnOK();
  // The speed test goes on after the page: its results are stored when it ends, and the
  // program's other windows answer meanwhile.
  MSG msg;
  while (CLoginAutoTest::Exists() && !CLoginAutoTest::IsDone()) {
    BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
    // GetMessage gives 0 for WM_QUIT and -1 for an error. Having taken WM_QUIT out of the queue,
    // the loop posts it again so that the outer message loop ends too.
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage((int)msg.wParam);
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  CLoginAutoTest::Close();
  return 0;
}

int CPropertyPageLogin::TakeSiteChoice() {
  // An opener that gave no record wants only the authentication, so there is nothing to choose and
  // nothing to refuse.
  if (!m_pConnectParam) return 1;
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  int m = MainLoginMarket(info);
  CComboBox* list = (CComboBox*)GetDlgItem(IDC_LOGIN_SITES);
  int sel = list ? list->GetCurSel() : CB_ERR;
  if (sel == CB_ERR) {
    // Picks the wording: a missing or empty list asks for a site to be added, a filled one for a
    // choice. Either way the login does not go on.
    bool empty = !list || list->GetCount() == 0;
    ::MessageBox(m_hWnd, empty ? "必须添加一个地址！" : "必须选择一个地址！", nullptr, MB_OK);
    if (list) list->SetFocus();
    return 0;
  }
  CString text;
  list->GetLBText(sel, text);
  DqtConnectParam record{};
  if (!app.GetDqtConnectParam(CKqConfigBase::GetSectionName((char)m, EntryName(text)), record, 20)) {
    ::MessageBox(m_hWnd, "必须添加一个地址！", nullptr, MB_OK);
    return 0;
  }
  BYTE autoSelect = 0;
  // Markets 1 to 6 use the array one index lower, so market 3 reads m_cAutoSelect[2]; market 7 has
  // a field of its own. Any other value leaves the automatic choice off.
  if (m >= 1 && m <= 6) autoSelect = info.m_cAutoSelect[m - 1];
  if (m == 7) autoSelect = info.m_cAutoSelect7;
  if (autoSelect) {
    // Filled separately so that a failed draw leaves the site from the list in force.
    DqtConnectParam random{};
    if (app.GetRandServer(random, (char)m)) record = random;
  }
  // Copied field by field, so whatever else the opener keeps in its record stays untouched.
  DqtConnectParam& out = *m_pConnectParam;
  CopyField(out.m_szServerName, sizeof out.m_szServerName, record.m_szServerName, sizeof record.m_szServerName);
  CopyField(out.m_szServerAddr, sizeof out.m_szServerAddr, record.m_szServerAddr, sizeof record.m_szServerAddr);
  out.m_nPort = record.m_nPort;
  // With the unified login on, the common account replaces the one stored with the site; address
  // and port still come from the site.
  if (info.m_cCommonAccount) {
    CopyField(out.m_szUserName, sizeof out.m_szUserName, info.m_szCommonUser, sizeof info.m_szCommonUser);
    CopyField(out.m_szPassword, sizeof out.m_szPassword, info.m_szCommonPwd, sizeof info.m_szCommonPwd);
    out.m_cAccountFlag = info.m_cCommonAccountFlag;
  } else {
    CopyField(out.m_szUserName, sizeof out.m_szUserName, record.m_szUserName, sizeof record.m_szUserName);
    CopyField(out.m_szPassword, sizeof out.m_szPassword, record.m_szPassword, sizeof record.m_szPassword);
    out.m_cAccountFlag = record.m_cAccountFlag;
  }
  memset(record.m_szPassword, 0, sizeof record.m_szPassword);
  return 1;
}

// ---- cancel and the other buttons ----------------------------------------------------------

void CPropertyPageLogin::OnCancel() {
  KillTimer(kLoginRetryTimer);
  // An answer still under way has no page to go to.
  if (g_authHelper.m_hMsgWnd == m_hWnd) g_authHelper.SetMsgWnd(nullptr);
  CZetBaseDialog::OnCancel();
  CloseAutoTest();
  // Cancelling the login ends the program; a thread without a main window ends its loop.
  CWnd* main = AfxGetMainWnd();
  // The login page can itself be the main window, and then it is going away, so the quit is posted
  // to the thread instead.
  if (main && main->GetSafeHwnd() && main->GetSafeHwnd() != m_hWnd)
    main->PostMessage(WM_QUIT);
  else
    ::PostQuitMessage(0);
}

void CPropertyPageLogin::OnRegister() {
  CString site;
  CWriteReadStandardConfig::ReadConfigString("Login", "RegisterSite", site, UiConfigPath());
  site.Trim();
  // The shell starts whatever it is given; only a web page is wanted here.
  if (!IsRegisterUrl(site)) return;
  ::ShellExecute(m_hWnd, nullptr, site, nullptr, nullptr, SW_SHOWNORMAL);
}

void CPropertyPageLogin::OnAutoLogin() {
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  // The flag is turned rather than read from the box; the two agree because SyncChecks set the box
  // from the flag.
  info.m_cAutoLogin = info.m_cAutoLogin ? 0 : 1;
  app.WriteCommonalityInfo(info);
}

void CPropertyPageLogin::OnUnifiedLogin() {
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  // Changed in memory only, unlike the automatic login; it reaches the profile with the next save
  // of the shared record.
  info.m_cCommonAccount = info.m_cCommonAccount ? 0 : 1;
}

void CPropertyPageLogin::OnSettings() {
  // Any result but 1 means the sheet has put the shared record and the profile back, so what the
  // page shows is still right.
  if (LoginOpenSettings(this, m_pConnectParam) != 1) return;
  FillSiteList();
  DqtCommonalityInfo& info = CommGetApp().GetSharedInfo();
  CheckDlgButton(IDC_LOGIN_AUTO, info.m_cAutoLogin ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_LOGIN_UNIFIED, info.m_cCommonAccount ? BST_CHECKED : BST_UNCHECKED);
}

void CPropertyPageLogin::OnPreferredSite() { LoginRunPreferredSiteTest(this); }

// ---- drawing -------------------------------------------------------------------------------

BOOL CPropertyPageLogin::OnEraseBkgnd(CDC* pDC) {
  // OnPaint covers the window with the picture; erasing first would only make it flicker.
  if (m_bHasPicture) return TRUE;
  return CZetBaseDialog::OnEraseBkgnd(pDC);
}

void CPropertyPageLogin::OnPaint() {
  // Made before the picture test on purpose: creating it validates the window, and without that
  // Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  if (!m_bHasPicture) return;
  BITMAP bm{};
  m_bmpBack.GetBitmap(&bm);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(&m_bmpBack);
  dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that DC goes, as a bitmap can be selected into only
  // one DC at a time and the next paint needs it again.
  mem.SelectObject(old);
}

HBRUSH CPropertyPageLogin::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // In these two layouts the static texts lie on the picture; a hollow brush and transparent text
  // let it show through. The brush is a stock object and must not be deleted.
  bool overPicture = m_nTemplate == kLoginTemplateFull || m_nTemplate == kLoginTemplatePlain;
  if (overPicture && m_bHasPicture && nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(HOLLOW_BRUSH);
  }
  return CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CPropertyPageLogin::PreTranslateMessage(MSG* pMsg) { return CZetBaseDialog::PreTranslateMessage(pMsg); }
