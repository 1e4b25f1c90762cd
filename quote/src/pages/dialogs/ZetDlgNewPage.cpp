// The page dialog: its modes, the name box, the pinyin shortcut, the checks of OK in their
// order, and deleting a user page in the open mode.
#include "pages/dialogs/ZetDlgNewPage.h"

#include <StockManager.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "pages/dialogs/ClosePageForDelete.h"
#include "pages/dialogs/page_dialog_res.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageNames.h"
#include "settings/IniReaders.h"

// Lets the user name a page and set its options, with one dialog resource serving the four modes,
// so m_nMode must be set before the dialog is shown. OnInitDialog rebuilds the name box for the
// mode and then fills it, with the current name for properties or a list of stored pages for
// opening. Typing a name refills the shortcut, and choosing from the list shows that page's
// shortcut and description. OnOK leaves the checked result in m_pageDefine, while OnDelete changes
// the page table at once, so a later Cancel does not undo it.
IMPLEMENT_DYNAMIC(CZetDlgNewPage, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CZetDlgNewPage, CZetBaseDialog)
  ON_CBN_EDITCHANGE(IDC_PAGE_NAME, &CZetDlgNewPage::OnNameEditChange)
  ON_CBN_SELCHANGE(IDC_PAGE_NAME, &CZetDlgNewPage::OnNameSelChange)
  ON_BN_CLICKED(IDC_PAGE_DELETE, &CZetDlgNewPage::OnDelete)
END_MESSAGE_MAP()

namespace {
constexpr const char* kTitle = "提示";
constexpr int kShortcutLimit = 6;

// The name of the page the active page frame shows; empty without one.
CString ActivePageName() {
  CKqChildFrame* frame = GetActiveChildFrame();
  return frame ? frame->GetPageDefine()->m_strName : CString();
}
}  // namespace

CZetDlgNewPage::CZetDlgNewPage(CWnd* pParent) : CZetBaseDialog(IDD_NEW_PAGE, pParent) {}

CZetDlgNewPage::~CZetDlgNewPage() = default;

UINT CZetDlgNewPage::IconOfMode(int nMode) {
  switch (nMode) {
    case kSaveAs: return IDI_PAGE_SAVEAS;
    case kOpen: return IDI_PAGE_OPEN;
    default: return IDI_PAGE_NEW;
  }
}

void CZetDlgNewPage::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_PAGE_NAME, m_cmbName);
  Zet_DDX_Control(pDX, IDC_PAGE_ICON, m_stIcon);
  DDX_Text(pDX, IDC_PAGE_SHORTCUT, m_pageDefine.m_strShortcut);
  DDX_Text(pDX, IDC_PAGE_DESCRIPTION, m_pageDefine.m_strDescription);
  DDX_Check(pDX, IDC_PAGE_NO_OVERWRITE, m_pageDefine.m_bNoOverwrite);
  DDX_Check(pDX, IDC_PAGE_NO_RESIZE, m_pageDefine.m_bNoResize);
  DDX_Text(pDX, IDC_PAGE_FIXED_TAB, m_pageDefine.m_strFixedTabName);
}

BOOL CZetDlgNewPage::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  // Must follow the base call, which attaches m_cmbName to the resource's control, and precede any
  // text or list entry, since the box's window is destroyed and made again.
  RecreateNameBox();
  if (m_nMode == kNewPage || m_nMode == kOpen) {
    CRect rc;
    GetWindowRect(&rc);
    SetWindowPos(nullptr, 0, 0, rc.Width(), kShortHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_stIcon.SetIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IconOfMode(m_nMode))));
  if (m_nMode == kProperties) {
    // Without the flag, an edit notification set off by SetWindowText would replace the page's
    // saved shortcut with initials worked out from its name.
    m_bSettingName = true;
    m_cmbName.SetWindowText(m_pageDefine.m_strName);
    m_bSettingName = false;
    // OnOK compares with this to tell a rename from a name left alone; otherwise the page's own
    // table entry would count as a clash.
    m_strOldName = m_pageDefine.m_strName;
  }
  if (m_nMode == kOpen) {
    SendDlgItemMessage(IDC_PAGE_SHORTCUT, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessage(IDC_PAGE_DESCRIPTION, EM_SETREADONLY, TRUE, 0);
    FillPageList();
  }
  m_cmbName.SetFocus();
  m_cmbName.SetEditSel(0, -1);
  SendDlgItemMessage(IDC_PAGE_SHORTCUT, EM_LIMITTEXT, kShortcutLimit, 0);
  // FALSE keeps the focus set above; TRUE would let the dialog manager choose the focused control.
  return FALSE;
}

void CZetDlgNewPage::RecreateNameBox() {
  // The resource's place in the dialog's client coordinates, measured from the client
  // origin on the screen.
  CRect rc;
  m_cmbName.GetWindowRect(&rc);
  CPoint origin(0, 0);
  ClientToScreen(&origin);
  rc.OffsetRect(-origin.x, -origin.y);
  // A combo box's type is fixed at creation, hence a new window; reusing IDC_PAGE_NAME keeps the
  // message map entries working.
  m_cmbName.DestroyWindow();
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_UPPERCASE | CBS_SORT | CBS_AUTOHSCROLL;
  if (m_nMode == kNewPage || m_nMode == kSaveAs || m_nMode == kProperties) {
    style |= CBS_SIMPLE;
  } else {
    style |= m_nMode == kOpen ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
    rc.bottom += kDropDownExtra;
  }
  m_cmbName.Create(style, rc, this, IDC_PAGE_NAME);
  m_cmbName.SetFont(GetFont());
}

void CZetDlgNewPage::FillPageList() {
  CKqPageInfoSetting* table = GetPageInfoSetting();
  CStringArray sections;
  ReadIniSectionNames(table->GetProfileName(), sections);
  const CString active = ActivePageName();
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    PageDefine define;
    // Any nonzero result passes here, so m_bShowInMainMenu decides what is listed; ShowChosenPage
    // is stricter and fills the fields only for a result of 1.
    if (!PageDefine::ReadFromIni(table, sections[i], &define) || !define.m_bShowInMainMenu) continue;
    if (!active.IsEmpty() && sections[i].CompareNoCase(active) == 0) continue;
    // The box has CBS_SORT, so AddString places the name alphabetically and not in the order of
    // the sections.
    m_cmbName.AddString(sections[i]);
  }
  if (m_cmbName.GetCount() > 0) {
    // SetCurSel sends no CBN_SELCHANGE, so the fields are filled by a direct call.
    m_cmbName.SetCurSel(0);
    ShowChosenPage();
    if (CWnd* del = GetDlgItem(IDC_PAGE_DELETE)) del->ShowWindow(SW_SHOW);
  } else if (CWnd* ok = GetDlgItem(IDOK)) {
    // OnOK accepts the open mode without testing for an empty name, so OK is disabled when there
    // is nothing to choose.
    ok->EnableWindow(FALSE);
  }
}

CString CZetDlgNewPage::NameText() {
  CString name;
  if (m_nMode == kOpen) {
    int sel = m_cmbName.GetCurSel();
    if (sel >= 0) m_cmbName.GetLBText(sel, name);
  } else {
    m_cmbName.GetWindowText(name);
  }
  return name;
}

void CZetDlgNewPage::ShowChosenPage() {
  const int sel = m_cmbName.GetCurSel();
  if (sel < 0) return;
  CString name;
  m_cmbName.GetLBText(sel, name);
  PageDefine define;
  if (PageDefine::ReadFromIni(GetPageInfoSetting(), name, &define) != 1) return;
  SetDlgItemText(IDC_PAGE_SHORTCUT, define.m_strShortcut);
  SetDlgItemText(IDC_PAGE_DESCRIPTION, define.m_strDescription);
}

// Each edit of the name overwrites the shortcut, even one typed by hand, and clearing the name
// clears it too.
void CZetDlgNewPage::OnNameEditChange() {
  if (m_bSettingName) return;
  CString name;
  m_cmbName.GetWindowText(name);
  if (name.IsEmpty()) {
    SetDlgItemText(IDC_PAGE_SHORTCUT, "");
    return;
  }
  char initials[32] = {};
  CStockManager::WordToPYJC(name, initials, sizeof initials);
  SetDlgItemText(IDC_PAGE_SHORTCUT, initials);
}

void CZetDlgNewPage::OnNameSelChange() { ShowChosenPage(); }

void CZetDlgNewPage::Refuse(const CString& text, int nFocusId) {
  MessageBox(text, kTitle, MB_OK | MB_ICONEXCLAMATION);
  if (CWnd* field = nFocusId == IDC_PAGE_NAME ? &m_cmbName : GetDlgItem(nFocusId)) field->SetFocus();
}

// UpdateData comes first because the shortcut check reads m_pageDefine. The name is stored before
// the checks, so m_pageDefine counts only once the dialog has ended with IDOK. The open mode
// leaves early, as its name was picked from the list.
void CZetDlgNewPage::OnOK() {
  if (!UpdateData(TRUE)) return;
  const CString name = NameText();
  m_pageDefine.m_strName = name;
  if (m_nMode == kOpen) {
    CZetBaseDialog::OnOK();
    return;
  }
  if (name.IsEmpty()) {
    Refuse("页面名称不能为空，请输入。", IDC_PAGE_NAME);
    return;
  }
  if (HasForbiddenPageNameChar(name)) {
    Refuse(CString("页面名称不能包含下列任何字符之一:\r") + kForbiddenPageNameChars, IDC_PAGE_NAME);
    return;
  }
  if (m_pageDefine.m_strShortcut.IsEmpty()) {
    Refuse("键盘精灵不能为空，请输入。", IDC_PAGE_SHORTCUT);
    return;
  }
  CString systemNames;
  if (IsSystemPageName(name, &systemNames)) {
    Refuse("\r\n1、抱歉！\" " + name + " \"是系统页面名称，请换一个名称。\r\n\r\n2、" + systemNames, IDC_PAGE_NAME);
    return;
  }
  if (m_nMode == kProperties) {
    // The comparison ignores case: changing "Abc" to "ABC" is no rename and skips the look-up,
    // which would find the page itself.
    if (name.CompareNoCase(m_strOldName) != 0) {
      PageDefine existing;
      if (PageDefine::ReadFromIni(GetPageInfoSetting(), name, &existing)) {
        CString text;
        text.Format("页面 [%s] 已经存在,请换个名称。", name.GetString());
        AfxMessageBox(text);
        return;
      }
    }
    CZetBaseDialog::OnOK();
    return;
  }
  // A new page or a save-as is refused only for a name that is open now; one that exists merely in
  // the page table passes, and the caller has to reckon with that.
  if (FindOpenPageByName(name)) {
    Refuse("该页面已经打开,无法产生", IDC_PAGE_NAME);
    return;
  }
  CZetBaseDialog::OnOK();
}

void CZetDlgNewPage::OnDelete() {
  const int sel = m_cmbName.GetCurSel();
  if (sel < 0) return;
  CString name;
  m_cmbName.GetLBText(sel, name);
  // Asked and checked before anything is closed: a No, or a page that may not be deleted,
  // leaves the open page as it was.
  if (MessageBox("您确定删除页面\" " + name + " \"吗？", kTitle, MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
  PageDefine define;
  const int read = PageDefine::ReadFromIni(GetPageInfoSetting(), name, &define);
  if (define.m_bNoOverwrite) {
    MessageBox("系统页面，不能删除!", kTitle, MB_OK);
    return;
  }
  if (!ClosePageForDelete(name)) {
    MessageBox("当前页面不能删除!", kTitle, MB_OK);
    return;
  }
  // Uses the definition read before DeletePage, because the shortcut belongs to the entry about to
  // go.
  if (read == 1) {
    PageShortcutItem item(define.m_strShortcut, name);
    UpdatePageShortcut(&item, 1);
  }
  if (GetPageInfoSetting()->DeletePage(name) != 1) return;
  // The list entry goes only after the table reports success, so a failed deletion stays visible
  // in the list.
  m_cmbName.DeleteString((UINT)sel);
  if (m_cmbName.GetCount() > 0) {
    m_cmbName.SetCurSel(0);
    ShowChosenPage();
    return;
  }
  m_cmbName.Invalidate();
  if (CWnd* del = GetDlgItem(IDC_PAGE_DELETE)) del->EnableWindow(FALSE);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  SetDlgItemText(IDC_PAGE_SHORTCUT, "");
  SetDlgItemText(IDC_PAGE_DESCRIPTION, "");
}
