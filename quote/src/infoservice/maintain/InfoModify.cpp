/*
 * Runs the window in which an operator reviews published news items: it lists them, shows the text
 * and attachments of the selected one, and audits, withdraws, deletes, restores, stars or returns
 * them. Requests carry the window's key, and their answers come back through WindowProc into
 * OnInfoAnswer, which sorts them by type and packet number. Index answers are filtered into
 * m_nodes and drawn by SortInfoIndexListData, which keeps list row k equal to m_nodes[k]; the
 * operations rely on that match. Selecting a row requests its content, which in turn starts the
 * attachment download. An operation changes the status bits in the listed record, sends it and
 * redraws the row; audit and return also publish a new copy of the item.
 */
#include "infoservice/maintain/InfoModify.h"

#include <CommDataManager.h>
#include <InfoRequests.h>
#include <KQuickSort.h>
#include <KqBase.h>
#include <KqBaseMainFrame.h>
#include <KqTools.h>
#include <SysbenchMessages.h>
#include <ZetFileDialogBase.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/program_statics.h"
#include "app/tables/ProgramTables.h"
#include "frame/KqChildFrame.h"
#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/toolbar/CHyperToolBar.h"
#include "info/dialogs/DLGInputInfo.h"
#include "infoservice/maintain/maintain_res.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "infoservice/publish/InfoSend.h"
#include "kr/html_view.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"

// Set by the constructor once the operator check has passed and cleared by the destructor, so
// ShowInfoModifyWindow can find an open window and use it again.
CInfoModify* CInfoModify::s_pInstance = nullptr;

namespace {

constexpr UINT kEditorNotify = 0x0363;
constexpr int kBarHeight = 28;

// High bit of a block's m_cNumber. While it is set the block is a placeholder whose data has not
// arrived, see IsHere.
constexpr uint8_t kNotFetched = 0x80;
// Together these five bits make 0x0F800000, exactly the part DoOperation clears with 0xF07FFFFF
// before it sets a new star. Changing a key here means changing that mask too.
const uint32_t kStarKeys[] = {0x00800000, 0x01000000, 0x02000000, 0x04000000, 0x08000000};
const char kCaption[] = "资讯维护";

int64_t SystemNow() { return (int64_t)CTime::GetCurrentTime().GetTime(); }
// Times used by the filter, the return note and republishing come through this pointer, so
// replacing it by SetClock moves them together.
CInfoModify::Clock g_clock = &SystemNow;

// The window owns its editor: the view must not delete itself when its window goes.
class CModifyEditor : public CHtmlEditor {
 protected:
  // Deleting is done by OnDestroy or the destructor, which call DestroyWindow first and then
  // delete the object.
  void PostNcDestroy() override {}
};

// Gives the date as one number that compares in calendar order with m_lDate: 5 March 2024 becomes
// 2024 * 10000 + 3 * 100 + 5 = 20240305.
int32_t Today() {
  const CTime now(CInfoModify::Now());
  return now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay();
}

// Same number form as Today. A missing picker, or one without a valid date, gives 0, which lies
// below every real date.
int32_t PickerDate(CWnd* picker) {
  SYSTEMTIME t{};
  if (!picker || ::SendMessage(picker->GetSafeHwnd(), DTM_GETSYSTEMTIME, 0, (LPARAM)&t) != GDT_VALID) return 0;
  return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

// The field may fill its whole width without a terminating zero, so the length is bounded by width
// before copying.
CString Trimmed(const char* field, int width) {
  CString s(field, (int)strnlen(field, (size_t)width));
  s.Trim();
  return s;
}

CString NameOf(const tagZiXunNoticeAnnexInfo* block) {
  return CString(block->m_szFileName, (int)strnlen(block->m_szFileName, sizeof block->m_szFileName));
}

// An attachment counts as present when the placeholder bit is clear and it has at least one byte.
// An m_cNumber of 0x83 still has bit 0x80 set and is therefore not here.
bool IsHere(const tagZiXunNoticeAnnexInfo* block) { return !(block->m_cNumber & kNotFetched) && block->m_nLength >= 1; }

// Returns false without writing when the path cannot be resolved to a native one; otherwise the
// result is that of the write.
bool WriteBytes(const CString& path, const char* data, size_t length) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, std::string(data, length));
}

}  // namespace

// Passing null puts the system clock back, so g_clock can be called without a check.
void CInfoModify::SetClock(Clock clock) { g_clock = clock ? clock : &SystemNow; }
int64_t CInfoModify::Now() { return g_clock(); }

// Buttons arrive with IDC_ ids and go straight to OnOperation; menu commands arrive with ID_ ids
// and are translated by OnOperationCommand. The range entries cover every number between their two
// ends, so renumbering the resource ids can send a command to another handler.
BEGIN_MESSAGE_MAP(CInfoModify, CZetBaseDialog)
  ON_BN_CLICKED(IDC_MOD_REFRESH, &CInfoModify::OnRefresh)
  ON_COMMAND(ID_MOD_REFRESH, &CInfoModify::OnRefresh)
  ON_CBN_SELCHANGE(IDC_MOD_CATEGORY, &CInfoModify::OnCategoryChanged)
  ON_COMMAND_RANGE(IDC_MOD_UPLOAD_CONTENT, IDC_MOD_SAVE_CONTENT, &CInfoModify::OnOperation)
  ON_COMMAND_RANGE(IDC_MOD_DELETE, IDC_MOD_AUDIT, &CInfoModify::OnOperation)
  ON_COMMAND_RANGE(IDC_MOD_WITHDRAW, IDC_MOD_WITHDRAW, &CInfoModify::OnOperation)
  ON_COMMAND_RANGE(IDC_MOD_RESTORE, IDC_MOD_RETURN, &CInfoModify::OnOperation)
  ON_COMMAND_RANGE(ID_MOD_DELETE, ID_MOD_DELETE_ALL, &CInfoModify::OnOperationCommand)
  ON_COMMAND_RANGE(ID_MOD_AUDIT, ID_MOD_UPLOAD_CONTENT, &CInfoModify::OnOperationCommand)
  ON_BN_CLICKED(IDC_MOD_SAVE_ATTACH, &CInfoModify::SaveSelectedAttachments)
  ON_COMMAND(ID_MOD_SAVE_ATTACH, &CInfoModify::SaveSelectedAttachments)
  ON_BN_CLICKED(IDC_MOD_DOWNLOAD_ATTACH, &CInfoModify::StartAttachmentDownload)
  ON_COMMAND(ID_MOD_DOWNLOAD_ATTACH, &CInfoModify::StartAttachmentDownload)
  ON_COMMAND(IDC_MOD_UPLOAD_LIST, &CInfoModify::OnNothing)
  ON_COMMAND(ID_MOD_UPLOAD_LIST, &CInfoModify::OnNothing)
  ON_COMMAND_RANGE(IDC_MOD_DELETE_ATTACH, IDC_MOD_UPLOAD_ATTACH, &CInfoModify::OnOperationCommand)
  ON_COMMAND(ID_MOD_ADD_ATTACH, &CInfoModify::OnNothing)
  ON_COMMAND(ID_MOD_DELETE_ATTACH, &CInfoModify::OnNothing)
  ON_COMMAND(ID_MOD_CLEAR_ATTACH, &CInfoModify::OnNothing)
  ON_COMMAND(ID_MOD_UPLOAD_ATTACH, &CInfoModify::OnNothing)
  ON_COMMAND(ID_MOD_EXIT, &CInfoModify::OnExit)
  ON_COMMAND(ID_MOD_TOGGLE_BAR, &CInfoModify::ToggleToolBar)
  ON_COMMAND_RANGE(33372, 33402, &CInfoModify::OnEditorToolCommand)
  ON_BN_CLICKED(IDC_MOD_BY_DATE, &CInfoModify::OnDateClicked)
  ON_BN_CLICKED(IDC_MOD_BY_KEYWORD, &CInfoModify::OnKeywordClicked)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_MOD_TITLES, &CInfoModify::OnColumnClickTitles)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_MOD_TITLES, &CInfoModify::OnCustomDrawTitles)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &CInfoModify::OnListNotify)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CInfoModify::CInfoModify(CWnd* parent, void* owner)
    : CZetBaseDialog(IDD_INFO_MODIFY, parent),
      m_attachments(InfoAttachmentOptions{false, true, true}),
      m_key(this) {
  EmptyInfoSignRecord(m_firstSign);
  EmptyInfoSignRecord(m_secondSign);
  // Without operator rights the object stays without a window, which ShowInfoModifyWindow detects
  // by the missing handle. Otherwise the instance and the notification are registered before
  // Create, because OnInitDialog runs inside Create and already sends requests whose answers must
  // find this window.
  if (CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser() == 0) return;
  m_pOwnerSlot = owner;
  s_pInstance = this;
  RegisterNotifyWindow(this);
  CZetBaseDialog::Create(IDD_INFO_MODIFY, parent);
}

// The order matters: notifications stop first, then the attachment list lets go of its current
// record, and only afterwards are the nodes holding the records removed. The editor is still here
// only if OnDestroy has not already deleted it.
CInfoModify::~CInfoModify() {
  UnregisterNotifyWindow(this);
  if (s_pInstance == this) s_pInstance = nullptr;
  m_attachments.SetCurrentItem(nullptr, &m_nodes);
  m_attachments.ClearAttachments();
  if (m_pEditor) {
    if (m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
    delete m_pEditor;
    m_pEditor = nullptr;
  }
  delete m_pToolBar;
  delete m_pCurrent;
  m_nodes.RemoveAllNodes();
}

// Falls back to this window when the owner is null or has no handle, and to the standard caption
// when none is given. Returns the button id, which callers compare with IDYES.
int CInfoModify::ShowMessage(const CString& text, UINT style, CWnd* owner, const CString& caption) {
  CWnd* over = owner && owner->GetSafeHwnd() ? owner : this;
  return ::MessageBoxA(over->GetSafeHwnd(), text, caption.IsEmpty() ? CString(kCaption) : caption, style);
}

bool CInfoModify::Connected() const {
  CCommDataManager* manager = GetCommDataManager();
  CCommunicationDllConnect* c = manager ? manager->GetCommByID((short)GetCurMainSrvType()) : nullptr;
  return c != nullptr && c->IsConnect();
}

// Must follow the column order built in OnInitDialog: with the star column the user name is column
// 5, without it the name moves up to 4.
int CInfoModify::UserColumn() const { return g_nInfoServiceFlag != 0 ? 5 : 4; }

// Asks for grades, departments, categories and operators. OnTextAnswer tells the four answers
// apart by their action line and fills separate tables, so they may arrive in any order.
void CInfoModify::RequestBaseData() {
  SendTextRequest(BuildGetRankInfoText(-1), m_key.Get());
  SendTextRequest("Action=getdepartment\r\n", m_key.Get());
  SendTextRequest("Action=getservicedetail\r\n", m_key.Get());
  SendTextRequest("Action=getoperator\r\n", m_key.Get());
}

BOOL CInfoModify::OnInitDialog() {
  if (CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser() == 0) return TRUE;
  CZetBaseDialog::OnInitDialog();
  const SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
  // Must run before the columns are built, because it sets g_nInfoServiceFlag, which decides
  // whether there is a star column, and m_nRights, which the controls depend on.
  TakeUser();
  if (auto* plain = static_cast<CEdit*>(GetDlgItem(IDC_MOD_PLAIN))) plain->SetLimitText(0x100000);
  {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const CSize a = dc.GetTextExtent("A");
    // Column widths are multiples of this letter width. If measuring gives 0, the member keeps its
    // earlier value and the columns do not collapse.
    if (a.cx > 0) m_nLetterWidth = a.cx;
    dc.SelectObject(old);
  }
  if (auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_MOD_ROLE))) {
    role->ResetContent();
    role->AddString("责任编辑");
  }
  m_titles.SubclassDlgItem(IDC_MOD_TITLES, this);
  m_attachList.SubclassDlgItem(IDC_MOD_ATTACHMENTS, this);
  m_placeholder.SubclassDlgItem(IDC_MOD_EDITOR, this);
  m_titles.SetType(21);
  m_attachList.SetType(22);
  m_titles.SetExtendedStyle(m_titles.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_attachList.SetExtendedStyle(m_attachList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  const int w = m_nLetterWidth;
  struct Column {
    const char* title;
    int width;
  };
  // The order here is a contract with ColumnText and UserColumn, which address columns by number.
  // The star column has to sit between the department and the user name.
  std::vector<Column> columns = {{"标题列表", 50 * w}, {"审核状态", 8 * w}, {"删除状态", 8 * w}, {"营业部", 16 * w}};
  if (g_nInfoServiceFlag != 0) columns.push_back({"星级", 10 * w});
  columns.push_back({"用户名称", 12 * w});
  // Holds one entry for each title column. Its size also serves as the column count in sorting, in
  // UpdateRow and in OnColumnClickTitles.
  m_sortDirections.RemoveAll();
  // The titles take what the other columns leave of the list.
  CRect listRect;
  m_titles.GetClientRect(&listRect);
  int others = 0;
  for (size_t i = 1; i < columns.size(); ++i) others += columns[i].width;
  // With w = 8 and no stars the other columns take 64 + 64 + 128 + 96 = 352. A list 900 wide gives
  // the titles 900 - 352 - 4 = 544; one 700 wide would give 344, so the minimum of 400 is used and
  // the list scrolls.
  columns[0].width = std::max(columns[0].width, (int)listRect.Width() - others - 4);
  for (size_t i = 0; i < columns.size(); ++i) {
    m_titles.InsertColumn((int)i, columns[i].title, LVCFMT_LEFT, columns[i].width);
    m_sortDirections.Add(0);
  }
  CRect client;
  m_attachList.GetClientRect(&client);
  m_attachList.InsertColumn(0, "附件列表", LVCFMT_LEFT, std::max(40, (int)client.Width() - 30 - (8 * w + 10)));
  m_attachList.InsertColumn(1, "删除状态", LVCFMT_LEFT, 8 * w + 10);
  m_attachments.Bind(&m_attachList, nullptr, this, m_key.Get());
  m_starMap.RemoveAll();
  // Maps each star bit to its position in the box and its text: 0x00800000 gets position 0 and the
  // text for one star, 0x08000000 position 4 and the text for five.
  for (int i = 0; i < 5; ++i) {
    tagZXSrvInfoValue v(i, kr::quote::tables::StarText(i + 1));
    m_starMap.SetAt((long)kStarKeys[i], v);
  }
  tagZXSrvInfoValue own;
  // Takes the highest star bit among the user's own attributes; a user without a matching bit gets
  // position 0.
  const int ownStar = m_starMap.Lookup((long)GetTopGradeBit((uint32_t)check.m_nUserAttribute & kGradeBits), own) ? own.nOrder : 0;
  FillComboFromMap(m_starMap, static_cast<CComboBox*>(GetDlgItem(IDC_MOD_STAR_LIST)), ownStar, FALSE);
  // Without the star service the star controls vanish as well, matching the missing column.
  if (g_nInfoServiceFlag == 0)
    for (int id : {IDC_MOD_STAR, IDC_MOD_STAR_LIST})
      if (CWnd* c = GetDlgItem(id)) c->ShowWindow(SW_HIDE);
  RequestBaseData();
  m_pToolBar = new CHyperToolBar;
  // The bar is created hidden and stays so until ToggleToolBar shows it; the editor meanwhile
  // covers the bar's strip too.
  m_pToolBar->CreateEx(this, TBSTYLE_FLAT, 0x5000A034 & ~WS_VISIBLE, CRect(0, 0, 0, 0), 0xE800);
  kr::web::InstallHtmlView();
  m_pEditor = new CModifyEditor;
  // On failure the pointer goes back to null, since the other methods test m_pEditor before using
  // it. The tool bar already made is left to the destructor.
  if (!m_pEditor->Create(&m_placeholder, this, this, TRUE, FALSE, TRUE)) {
    delete m_pEditor;
    m_pEditor = nullptr;
    ShowMessage("Error creating CHtmlEditor", MB_OK | MB_ICONSTOP, nullptr, "Error");
    EndDialog(0);
    return TRUE;
  }
  m_pToolBar->CreateToolBar(468, m_pEditor, &m_placeholder, TRUE);
  CRect place;
  m_placeholder.GetWindowRect(&place);
  ScreenToClient(&place);
  // The bar takes the top 28 pixels of the placeholder and m_editorRect is what remains. For a
  // placeholder from 100 to 500 the bar covers 100 to 128 and the editor, while the bar is shown,
  // 128 to 500.
  m_barRect = CRect(0, place.top, m_pToolBar->GetBarWidth() + 12, place.top + kBarHeight);
  m_editorRect = place;
  m_editorRect.top += kBarHeight;
  m_pToolBar->SetBarFont(GetFont(), TRUE);
  // A reviewer reads the item as published: the bar offers no switch into edit mode.
  m_pToolBar->SetCommandEnable(33393, FALSE);
  m_pToolBar->SetWindowPos(nullptr, m_barRect.left, m_barRect.top, m_barRect.Width(), m_barRect.Height(),
                           SWP_NOZORDER | SWP_HIDEWINDOW);
  // The editor browses: a reviewer reads the text, the publication carries it unchanged.
  if (m_pEditor->GetSafeHwnd()) m_pEditor->MoveEditor(place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER);
  UpdateData(FALSE);
  CenterWindow();
  return TRUE;
}

// Copies the current login into the window. It runs at creation and again when the existing window
// is reopened. EnableControls comes last because it reads the m_nRights set just before.
void CInfoModify::TakeUser() {
  const SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
  SetWindowText(CString(kCaption) + "    账号:[" +
                GetCommUserName(GetCommDataManager() ? GetCommDataManager()->GetCommByID(1) : nullptr) + "]" +
                "名称[" + InfoServiceUserName() + "]");
  m_nOperator = check.m_nSender;
  m_nDepartment = check.m_nSalesDepartment;
  m_nRights = (uint32_t)check.IsOperatorUser();
  g_nInfoServiceFlag = InfoServiceFlag();
  EnableControls(TRUE);
}

// Works in layers: the first loop sets the common controls, then the rights narrow some of them
// again, so the later calls must stay behind it. A user with only kRightAudit, for instance, gets
// the audit and return controls but not the restore or keyword ones.
void CInfoModify::EnableControls(BOOL enable) {
  auto set = [&](int id, BOOL on) {
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(on);
  };
  for (int id : {IDC_MOD_CATEGORY, IDC_MOD_REFRESH, IDC_MOD_WITHDRAW, IDC_MOD_AUDIT, IDC_MOD_DELETE, IDC_MOD_DELETE_ALL,
                 IDC_MOD_UPLOAD_LIST, IDC_MOD_ONLY_NEW, IDC_MOD_BY_DATE, IDC_MOD_SHOW_VOID, IDC_MOD_AUDITOR,
                 IDC_MOD_BY_AUDITOR, IDC_MOD_BY_PUBLISHER, IDC_MOD_PUBLISHER, IDC_MOD_BY_GRADE, IDC_MOD_GRADE})
    set(id, enable);
  // The date pickers need both an enabled window and a ticked date box; OnDateClicked applies the
  // same rule when the box changes.
  const BOOL dates = enable && IsDlgButtonChecked(IDC_MOD_BY_DATE) == BST_CHECKED;
  set(IDC_MOD_DATE_FROM, dates);
  set(IDC_MOD_DATE_TO, dates);
  const uint32_t rights = m_nRights;
  const bool head = (rights & kRightHeadOffice) != 0;
  for (int id : {IDC_MOD_RESTORE, IDC_MOD_KEYWORD, IDC_MOD_BY_KEYWORD}) set(id, head ? enable : FALSE);
  // Any one of the three rights is enough here. StateTest checks the rights again for the
  // operation itself, so an enabled button does not yet mean it is allowed.
  const bool reviewer = (rights & (kRightHeadOffice | kRightAudit | kRightDelete)) != 0;
  for (int id : {IDC_MOD_RETURN, IDC_MOD_AUDIT, IDC_MOD_WITHDRAW, IDC_MOD_STAR, IDC_MOD_STAR_LIST, IDC_MOD_ROLE,
                 IDC_MOD_NAME})
    set(id, reviewer ? enable : FALSE);
  const bool keeper = (rights & (kRightHeadOffice | kRightDelete)) != 0;
  set(IDC_MOD_SHOW_DELETED, keeper ? enable : FALSE);
  // Choosing a department takes both rights and a login at headquarters. For others the box is
  // ticked and locked, which makes PassesFilter compare against the selected department.
  if (keeper && head && CKqBaseMainFrame::m_sSrvCheckInfo.IsHeadQuarters()) {
    set(IDC_MOD_BY_DEPARTMENT, enable);
    set(IDC_MOD_DEPARTMENT, enable);
  } else {
    // Everybody else sees one department only.
    CheckDlgButton(IDC_MOD_BY_DEPARTMENT, BST_CHECKED);
    set(IDC_MOD_BY_DEPARTMENT, FALSE);
    set(IDC_MOD_DEPARTMENT, FALSE);
  }
}

void CInfoModify::OnDateClicked() {
  const BOOL on = IsDlgButtonChecked(IDC_MOD_BY_DATE) == BST_CHECKED;
  for (int id : {IDC_MOD_DATE_FROM, IDC_MOD_DATE_TO})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(on);
}

void CInfoModify::OnKeywordClicked() {
  UpdateData(TRUE);
  // Switching the search off needs no question. When switching it on, any answer but Yes clears
  // the box again, and PassesFilter, which reads the box, then ignores the keyword.
  if (IsDlgButtonChecked(IDC_MOD_BY_KEYWORD) != BST_CHECKED) return;
  if (ShowMessage("此操作可能比较耗时,建议在非交易时间查询.是否查询?", MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) != IDYES)
    CheckDlgButton(IDC_MOD_BY_KEYWORD, BST_UNCHECKED);
}

// Empty text does not go to SetHtml but runs action 0x100D through the tool bar, so emptying the
// editor needs the bar to exist.
void CInfoModify::SetEditorContent(const CString& text) {
  if (text.IsEmpty()) {
    if (m_pToolBar) m_pToolBar->ExecuteAction(0x100D);
    return;
  }
  if (m_pEditor) m_pEditor->GetDocument().SetHtml(text);
}

void CInfoModify::ToggleToolBar() {
  static unsigned s_toggles = 1;
  const bool show = (s_toggles++ % 2) == 1;
  if (!m_pToolBar || !m_pEditor) return;
  m_pToolBar->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // Without the bar the editor starts at the bar's top and gains its height; the bottom edge stays
  // put. With the strip at 100 to 128 and a bottom of 500, the height changes between 372 and 400.
  const int top = show ? m_editorRect.top : m_barRect.top;
  m_pEditor->MoveEditor(m_editorRect.left, top, m_editorRect.Width(), m_editorRect.bottom - top, SWP_NOZORDER);
}

bool CInfoModify::ToolBarShown() const { return m_pToolBar && m_pToolBar->IsWindowVisible(); }

void CInfoModify::OnEditorToolCommand(UINT id) {
  if (m_pToolBar) m_pToolBar->OnToolCommand(id);
}

// Closing only hides the window. List, tables and instance survive, and ShowInfoModifyWindow
// brings the same window back.
void CInfoModify::OnCancel() { ShowWindow(SW_HIDE); }

// Runs after the window is gone. The owner's pointer is zeroed first so that it does not keep
// pointing at a deleted object. The object must have been made with new, and nothing may touch its
// members after this.
void CInfoModify::PostNcDestroy() {
  if (m_pOwnerSlot) *static_cast<void**>(m_pOwnerSlot) = nullptr;
  delete this;
}

// The editor is taken down while its parent still exists. Setting the pointer to null keeps the
// destructor from deleting it a second time.
void CInfoModify::OnDestroy() {
  if (m_pEditor) {
    if (m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
    delete m_pEditor;
    m_pEditor = nullptr;
  }
  CZetBaseDialog::OnDestroy();
}

LRESULT CInfoModify::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The test against 0 matters because WM_NULL is 0 too: while g_nNotifyMessage is unset, such a
  // message would otherwise be read as an answer.
  if (message == g_nNotifyMessage && g_nNotifyMessage != 0)
    return OnInfoAnswer(reinterpret_cast<const CNI_ReceiveData*>(lParam));
  // The message is not consumed: after the bar has seen it, it still goes on to the base class.
  if (message == kEditorNotify && m_pToolBar) m_pToolBar->OnEditorNotify((UINT)wParam);
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

// The order of the tests is the order of precedence: void (0x4), deleted (0x2), returned (0x8),
// audited (0x1). Status 5, audited and void, gets the void colour and not the audited one.
COLORREF CInfoModify::StatusColor(int32_t s) {
  if (s == 0) return RGB(63, 127, 255);
  if (s & 0x4) return RGB(200, 200, 0);
  if (s & 0x2) return RGB(200, 0, 200);
  if (s & 0x8) return RGB(255, 0, 0);
  if (s & 0x1) return RGB(0, 255, 100);
  return RGB(0, 127, 255);
}

void CInfoModify::OnCustomDrawTitles(NMHDR* notify, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(notify);
  *result = CDRF_DODEFAULT;
  // The list draws single items through this handler only if it asks for that in the first stage.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
    return;
  }
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return;
  const int row = (int)draw->nmcd.dwItemSpec;
  const auto* node = reinterpret_cast<const tagZiXunInfoIndexNode*>(m_titles.GetItemData(row));
  draw->clrTextBk = RGB(255, 255, 255);
  // The item data is the node stored by SortInfoIndexListData. A row without a record passes -1,
  // which has all bits set and so gets the colour for 0x4.
  draw->clrText = StatusColor(node && node->record ? InfoIndexField::Status(*node->record) : -1);
}

// Gives the text of one cell. SortInfoIndexListData uses the same text as its key, so rows sort by
// what the column shows.
CString CInfoModify::ColumnText(const InfoIndex& r, int column) const {
  const int32_t status = InfoIndexField::Status(r);
  if (column == 1) return AuditStateText(status);
  // Deletion and return share this column; the return text shows only when the void text is empty.
  if (column == 2) {
    const CString v = VoidStateText(status);
    return v.IsEmpty() ? ReturnStateText(status) : v;
  }
  if (column == 3) return FindNameByKey((uint32_t)InfoIndexField::Department(r), m_departMap);
  // Has to come before the test for column 4: without the star column, 4 is the user name, and the
  // star branch must not catch it.
  if (column == UserColumn()) return FindNameByKey(GetInfoOperator(&r.m_cReserved0[0] + 199, 0), m_operatorMap);
  if (column == 4) {
    tagZXSrvInfoValue v;
    // Items without a star bit, or with one missing from the map, show an empty cell.
    if (!m_starMap.Lookup((long)GetTopGradeBit((uint32_t)InfoIndexField::LevelGrades(r) & kGradeBits), v)) return CString();
    // The star texts are padded to one width; the column shows the stars alone.
    CString stars = v.strName;
    stars.TrimRight();
    return stars;
  }
  return FormatInfoDateTime(&r);
}

// ---- answers ------------------------------------------------------------------------------

LRESULT CInfoModify::OnInfoAnswer(const CNI_ReceiveData* record) {
  // Lets through complete records of at least 8 bytes, so the type can be read from the first two.
  // Returns 1 when the answer was meant for this window and taken, 0 otherwise.
  if (!record || record->m_lKind != kCommComplete || !record->m_pData || record->m_nReceived < 8) return 0;
  const BYTE* p = record->m_pData;
  uint16_t type = 0;
  std::memcpy(&type, p, 2);
  // Handled before any check of the key, as this is not an answer to a request of this window.
  // While hidden the window does nothing, and its list stays as it was until the next refresh.
  if (type == kInfoPublish) {
    // Anybody's publication may change what this list shows.
    if (IsWindowVisible()) OnRefresh();
    return 0;
  }
  if (type == 0x0C0A) {
    long n = 0;
    const char* payload = InfoAnswerPayload(record, m_key.Get(), n);
    if (!payload) return 0;
    OnTextAnswer(payload, n);
    return 1;
  }
  if (type != 0x0501 && type != kInfoCategoryIndex && type != kInfoItemContent && type != kInfoItemAttachment) return 0;
  uint8_t index = 0;
  int32_t n = 0;
  const char* data = InfoItemAnswerData(record, m_key.Get(), index, n);
  if (!data) return 0;
  if (type == kInfoItemAttachment) {
    // Answers whose packet number differs from the latest request are dropped, here and in the two
    // branches below. If m_cContentPacket is 8, a late text with number 7 cannot replace that of
    // the item now open.
    if (index != m_attachments.PacketIndex()) return 0;
    const auto* head = reinterpret_cast<const InfoRequestPacket*>(p);
    const CString path(head->m_szFile, (int)strnlen(head->m_szFile, sizeof head->m_szFile));
    m_attachments.OnAttachmentData(path, data, n);
    // Comes after the received data has been handed over, so the download goes on from the updated
    // list.
    m_attachments.ContinueDownload();
    return 1;
  }
  if (type == kInfoItemContent) {
    if (index != m_cContentPacket) return 0;
    OnContentData(data, n);
    return 1;
  }
  if (index != m_cIndexPacket) return 0;
  // In a request for all categories the packets share one number, so several answers can pass the
  // test above and each adds its records.
  ++m_nIndexAnswers;
  OnIndexListData(data, n);
  return 1;
}

void CInfoModify::OnTextAnswer(const char* payload, long length) {
  CStringArray lines;
  SplitStringToArray(CString(payload, (int)length), lines, "\r\n");
  CHqDataBuffer buffer;
  // Needs four lines, since the action is read from the first and the data from the fourth, and an
  // errorno of at least 1. Anything else is dropped without a message.
  if (lines.GetSize() < 4 || GetKeyValueLong("errorno", buffer, lines) < 1) return;
  // Splitting removed the line end; it is put back so the line compares equal to the action
  // strings below.
  const CString action = lines[0] + "\r\n";
  CString actionLine;
  CStringArray keys, values;
  ParseActionAnswer(lines[3], actionLine, keys, values);
  auto combo = [&](int id) { return static_cast<CComboBox*>(GetDlgItem(id)); };
  tagZXSrvInfoValue v;
  if (action.CompareNoCase("Action=getrankinfo\r\n") == 0) {
    BuildRankTables(m_gradeMap, m_rangeTable, m_feeTable, keys, values);
    FillComboFromMap(m_gradeMap, combo(IDC_MOD_GRADE), -1, FALSE);
    // Preselects the user's own entry if the map knows it. This relies on nOrder being the
    // position in the box.
    if (m_gradeMap.Lookup((long)GetTopLowBit(m_nRights), v) && combo(IDC_MOD_GRADE)) combo(IDC_MOD_GRADE)->SetCurSel(v.nOrder);
  } else if (action.CompareNoCase("Action=getdepartment\r\n") == 0) {
    FillComboFromAnswer(m_departMap, keys, values, combo(IDC_MOD_DEPARTMENT), FALSE);
    if (m_departMap.Lookup((long)m_nDepartment, v) && combo(IDC_MOD_DEPARTMENT)) combo(IDC_MOD_DEPARTMENT)->SetCurSel(v.nOrder);
  } else if (action.CompareNoCase("Action=getservicedetail\r\n") == 0) {
    BuildServiceMaps(m_serviceGradeMap, m_categoryMap, m_serviceGrades, keys, values);
    CComboBox* categories = combo(IDC_MOD_CATEGORY);
    FillComboFromMap(m_categoryMap, categories, 0, FALSE);
    if (categories) {
      // Puts the entry for all categories in front, which moves the real ones to positions from 1
      // on. Its item data of 0 makes the build step in RequestIndexList refuse it as a category.
      categories->InsertString(0, "所有资讯");
      categories->SetItemData(0, 0);
      categories->SetCurSel(0);
    }
    SaveCategoryList(m_categoryMap);
  } else if (action.CompareNoCase("Action=getoperator\r\n") == 0) {
    // One answer fills both the publisher and the auditor box, and in both the logged-in operator
    // is preselected when listed.
    for (int id : {IDC_MOD_PUBLISHER, IDC_MOD_AUDITOR}) {
      FillComboFromAnswer(m_operatorMap, keys, values, combo(id), FALSE);
      if (m_operatorMap.Lookup((long)m_nOperator, v) && combo(id)) combo(id)->SetCurSel(v.nOrder);
    }
  }
}

// ---- the item list ------------------------------------------------------------------------

void CInfoModify::ResetSignatures() {
  EmptyInfoSignRecord(m_firstSign);
  EmptyInfoSignRecord(m_secondSign);
}

// Shows role and name when the second signature is valid and its type is not 0xFF, otherwise
// empties both. A role missing from the box gives -1 from FindStringExact, and SetCurSel(-1)
// clears the selection. Republish later reads these two controls back.
void CInfoModify::ShowSecondSignature() {
  auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_MOD_ROLE));
  const bool signed_ = IsInfoSignRecord(&m_secondSign) && m_secondSign.m_cType != 0xFF;
  if (role) role->SetCurSel(role->FindStringExact(-1, signed_ ? Trimmed(m_secondSign.m_szRole, 20) : CString()));
  SetDlgItemText(IDC_MOD_NAME, signed_ ? Trimmed(m_secondSign.m_szName, 40) : CString());
}

void CInfoModify::ClearOpenItem() {
  SetEditorContent("");
  m_attachments.ClearAttachments();
}

// The rows go first because their item data points at the nodes, then the attachment list lets go
// of its record, and only then are the nodes removed. Another order would leave pointers to freed
// records behind.
void CInfoModify::OnRefresh() {
  m_titles.DeleteAllItems();
  m_attachments.SetCurrentItem(nullptr, &m_nodes);
  m_nodes.RemoveAllNodes();
  m_titles.SetFocus();
  ClearOpenItem();
  auto* categories = static_cast<CComboBox*>(GetDlgItem(IDC_MOD_CATEGORY));
  RequestIndexList(categories ? categories->GetCurSel() : -1);
}

// Takes a position in the category box, not a category number. Position 0 and -1, no selection,
// both mean all categories. Returns false when there is no connection, no box or nothing to
// request.
bool CInfoModify::RequestIndexList(int category) {
  if (!Connected()) {
    ShowMessage("没有连接网络！");
    return false;
  }
  auto* categories = static_cast<CComboBox*>(GetDlgItem(IDC_MOD_CATEGORY));
  if (!categories) {
    ::MessageBoxA(GetSafeHwnd(), "找不到栏目列表!", "", MB_OK);
    return false;
  }
  // A new number per request lets OnInfoAnswer drop answers that still belong to the previous
  // list.
  m_cIndexPacket = GetPacketIndex(1);
  m_nIndexAnswers = 0;
  // Turns one position into a packet. The item data is the category number, and a position without
  // usable data gives false. The buffer from GetInfoRequestData is copied and then freed here.
  auto build = [&](int position, std::vector<uint8_t>& out) {
    DWORD_PTR data = 0;
    if (!GetComboItemData(categories, data, position) || data == 0 || data == (DWORD_PTR)CB_ERR) return false;
    CString number;
    number.Format("%u", (unsigned)data);
    short length = 0;
    char* packet = GetInfoRequestData(nullptr, m_cIndexPacket, length, kInfoCategoryIndex, "", (long)m_key.Get(),
                                      nullptr, kCategorySection, number, kCategoryFile);
    const bool made = packet && length > 0;
    if (made) out.assign(packet, packet + length);
    delete[] packet;
    return made;
  };
  if (category >= 1) {
    std::vector<uint8_t> one;
    if (!build(category, one)) return false;
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendData(one.data(), (int)one.size(), 1, 0);
    return true;
  }
  // Builds one packet per category from position 1 on and sends them as a single composite;
  // categories that give no packet are left out.
  std::vector<std::vector<uint8_t>> requests;
  for (int i = 1; i < categories->GetCount(); ++i) {
    std::vector<uint8_t> one;
    if (build(i, one)) requests.push_back(std::move(one));
  }
  if (requests.empty()) return false;
  SendCompositeInfoRequest(requests);
  return true;
}

// Adds to m_nodes instead of replacing it, since the categories answer one by one; OnRefresh
// emptied it beforehand. The open item is cleared because the sort rebuilds the rows and selects
// the first one.
bool CInfoModify::OnIndexListData(const char* data, int32_t length) {
  ResetSignatures();
  ClearOpenItem();
  // A lambda without captures, as AppendIndexRecords takes a plain function pointer; the window
  // travels as its context.
  auto keep = [](const InfoIndex& r, void* self) { return static_cast<CInfoModify*>(self)->PassesFilter(r); };
  if (AppendIndexRecords(data, length, keep, this, m_nodes) < 0) return false;
  SortInfoIndexListData(0, 1);
  return true;
}

// Expects 16 leading bytes and then records of 256 bytes. A length of 528 holds (528 - 16) / 256 =
// 2 records; 500 leaves a remainder and 16 holds none, so both return -1 and add nothing.
// Otherwise returns how many were added, which can be 0 when the filter rejects them.
int AppendIndexRecords(const char* data, int32_t length, bool (*keep)(const InfoIndex&, void*), void* context,
                       CZiXunInfoIndexArray& nodes) {
  if (!data || length <= 16 || (length - 16) % 256 != 0) return -1;
  const int count = (length - 16) / 256;
  int added = 0;
  for (int i = 0; i < count; ++i) {
    InfoIndex record;
    std::memcpy(&record, data + 16 + 256 * i, sizeof record);
    if (InfoIndexField::ItemId(record) == -1 || (keep && !keep(record, context))) continue;
    // The node gets i, the position within this answer, counted with the skipped records.
    nodes.Add(new tagZiXunInfoIndexNode(InfoIndexField::ItemId(record), &record, i));
    ++added;
  }
  return added;
}

// False when the box is missing or nothing is selected. In PassesFilter a ticked condition without
// a choice therefore filters nothing.
bool CInfoModify::ComboData(int id, DWORD_PTR& data) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
  return combo && combo->GetCurSel() >= 0 && GetComboItemData(combo, data, -1);
}

// An item stays only if it passes each condition in turn. The controls are read when the answer
// arrives, so a changed filter shows its effect with the next index answer.
bool CInfoModify::PassesFilter(const InfoIndex& r) {
  auto checked = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
  const int32_t status = InfoIndexField::Status(r);
  if (checked(IDC_MOD_ONLY_NEW) && (status & 0x1)) return false;
  if ((status & 0x2) && !checked(IDC_MOD_SHOW_DELETED)) return false;
  if ((status & 0x4) && !checked(IDC_MOD_SHOW_VOID)) return false;
  // Without the date box just today's items pass. With it both ends count: from 20240301 to
  // 20240305 keeps an item of 20240305 and drops one of 20240306.
  if (!checked(IDC_MOD_BY_DATE)) {
    if (r.m_lDate != Today()) return false;
  } else if (r.m_lDate < PickerDate(GetDlgItem(IDC_MOD_DATE_FROM)) || r.m_lDate > PickerDate(GetDlgItem(IDC_MOD_DATE_TO))) {
    return false;
  }
  DWORD_PTR data = 0;
  // Start of the operator data in the record: slot 0 is the publisher, slot 1 the auditor that
  // AuditSelected writes.
  const void* from = &r.m_cReserved0[0] + 199;
  if (checked(IDC_MOD_BY_PUBLISHER) && ComboData(IDC_MOD_PUBLISHER, data) && GetInfoOperator(from, 0) != (uint32_t)data)
    return false;
  if (checked(IDC_MOD_BY_AUDITOR) && ComboData(IDC_MOD_AUDITOR, data) && GetInfoOperator(from, 1) != (uint32_t)data)
    return false;
  if (checked(IDC_MOD_BY_GRADE) && ComboData(IDC_MOD_GRADE, data) &&
      ((uint32_t)InfoIndexField::LevelGrades(r) & (uint32_t)data) == 0)
    return false;
  const int32_t department = InfoIndexField::Department(r);
  if (checked(IDC_MOD_BY_DEPARTMENT)) {
    if (ComboData(IDC_MOD_DEPARTMENT, data) && department != (int32_t)data) return false;
  } else {
    // With the department box clear a headquarters user sees every department. Others see
    // headquarters items and those of departments that IsSalesDepartmentNum accepts.
    const SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
    if (!check.IsHeadQuarters() && !check.IsHeadQuarters(department) && !check.IsSalesDepartmentNum(department))
      return false;
  }
  if (checked(IDC_MOD_BY_KEYWORD)) {
    CString keyword;
    GetDlgItemText(IDC_MOD_KEYWORD, keyword);
    // An empty keyword lets everything through. Find distinguishes upper and lower case and looks
    // at no more than the 64 bytes of the title.
    if (!keyword.IsEmpty() && Trimmed(r.m_szTitle, 64).Find(keyword) < 0 &&
        CString(r.m_szTitle, (int)strnlen(r.m_szTitle, 64)).Find(keyword) < 0)
      return false;
  }
  return true;
}

// Sorts m_nodes by the text of one column and rebuilds the list from it, which restores the rule
// that row k shows m_nodes[k]. A descending value of 1 sorts downwards, any other upwards; an
// empty list is left alone.
void CInfoModify::SortInfoIndexListData(int column, int descending) {
  if (column < 0 || m_nodes.GetSize() == 0) return;
  const INT_PTR n = m_nodes.GetSize();
  std::vector<InfoSortKey> keys((size_t)n);
  const int columns = (int)m_sortDirections.GetSize();
  const int keyColumn = column < std::max(columns, 1) ? column : 0;
  // Each key carries the node's present index beside its text, so the sort moves small keys and
  // the nodes can be put in order afterwards.
  for (INT_PTR i = 0; i < n; ++i) BuildInfoSortKey(keys[(size_t)i], (int32_t)i, ColumnText(*m_nodes[i]->record, keyColumn));
  KQuickSort sort;
  sort.m_records = keys.data();
  sort.m_recordSize = (short)sizeof(InfoSortKey);
  // Skips the index at the front of InfoSortKey so that the comparison starts at the text.
  sort.m_keyOffset = 4;
  sort.m_keyType = 64;
  sort.m_low = 0;
  sort.m_high = (int)n - 1;
  if (descending == 1) QuickSortDescend2(&sort);
  else QuickSortAscend2(&sort);
  // A separate array is needed, because writing into m_nodes straight away would overwrite nodes
  // not yet read. For nodes A, B, C and sorted indexes 2, 0, 1 the rows become C, A, B.
  std::vector<tagZiXunInfoIndexNode*> rows((size_t)n);
  for (INT_PTR k = 0; k < n; ++k) rows[(size_t)k] = m_nodes[keys[(size_t)k].m_nValue];
  m_titles.DeleteAllItems();
  for (INT_PTR k = 0; k < n; ++k) {
    tagZiXunInfoIndexNode* node = rows[(size_t)k];
    m_nodes[k] = node;
    // Image 1 marks items with attachments. The node pointer stored as item data is what
    // OnCustomDrawTitles reads.
    const int row = m_titles.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, (int)k, ColumnText(*node->record, 0), 0, 0,
                                        InfoItemAnnexCount(*node->record) > 0 ? 1 : 0, (LPARAM)node);
    for (int c = 1; c < columns; ++c) m_titles.SetItemText(row, c, ColumnText(*node->record, c));
  }
  m_titles.SetFocus();
  if (m_titles.GetItemCount() > 0) {
    m_titles.EnsureVisible(0, FALSE);
    m_titles.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

void CInfoModify::OnColumnClickTitles(NMHDR* notify, LRESULT* result) {
  *result = 0;
  const int columns = (int)m_sortDirections.GetSize();
  if (columns == 0) return;
  // Keeps the column within the array of directions, whatever subitem the list reports.
  const int column = std::max(0, std::min(reinterpret_cast<NMLISTVIEW*>(notify)->iSubItem, columns - 1));
  // The stored value is the direction to use now, and is flipped for the next click. A first click
  // finds 0 and sorts upwards, a second finds 1 and sorts downwards; the other columns go back to
  // 0, so they start upwards again.
  SortInfoIndexListData(column, m_sortDirections[column] == 1 ? 1 : 0);
  const BYTE next = m_sortDirections[column] ? 0 : 1;
  for (int i = 0; i < columns; ++i) m_sortDirections[i] = 0;
  m_sortDirections[column] = next;
  *result = 1;
}

// For code 22 the value is the number of an attachment to fetch. Code 24 or a value of 0 means the
// selection is gone; otherwise the value is a node pointer to be opened.
LRESULT CInfoModify::OnListDataSelMsg(WPARAM code, LPARAM value) {
  if (code == 22) {
    m_attachments.RequestAttach((int)value);
    return 0;
  }
  // When the focus merely moved to the attachment list the item stays open, or its attachments
  // could not be picked.
  if (code == 24 && ::GetFocus() == m_attachList.GetSafeHwnd()) return 0;
  if (code == 24 || value == 0) {
    delete m_pCurrent;
    m_pCurrent = nullptr;
    m_attachments.SetCurrentItem(nullptr, &m_nodes);
    return 0;
  }
  const auto* node = reinterpret_cast<const tagZiXunInfoIndexNode*>(value);
  bool listed = false;
  // A refresh may have removed the node since the message was sent, so the pointer is only
  // compared until it is found in m_nodes; dereferencing it earlier could read freed memory.
  for (INT_PTR i = 0; i < m_nodes.GetSize() && !listed; ++i) listed = m_nodes[i] == node;
  if (!listed || !node->record) return 0;
  ResetSignatures();
  // The signatures have just been emptied, so this clears role and name until the new content
  // arrives.
  ShowSecondSignature();
  ClearOpenItem();
  delete m_pCurrent;
  m_pCurrent = nullptr;
  // Kept as a copy because a refresh removes the node's record. Null stands for an item without
  // attachments: OnContentData then adds no placeholders and AuditSelected skips its check for
  // missing ones.
  if (InfoItemAnnexCount(*node->record) >= 1) m_pCurrent = new InfoIndex(*node->record);
  m_attachments.SetCurrentItem(node->record, &m_nodes);
  if (!m_pCurrent) m_attachments.SetCurrentItem(nullptr, &m_nodes);
  m_cContentPacket = GetPacketIndex(1);
  CString id;
  id.Format("%u", (unsigned)node->id);
  short length = 0;
  char* packet = GetInfoRequestData(nullptr, m_cContentPacket, length, kInfoItemContent, "", (long)m_key.Get(),
                                    node->record, kCategorySection, id, "");
  if (packet && length > 0)
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendUnit(packet, length, 1, 1);
  // The packet belongs to this method and is freed whether or not there was a frame to send it.
  delete[] packet;
  return 0;
}

// Splits the answer into text, attachments and both signatures. Placeholders must be in the list
// before the download starts, and the parsed annexes are freed after they were used. The plain
// field keeps the text that SaveContent writes to disk.
void CInfoModify::OnContentData(const char* data, int32_t length) {
  if (!data || length < 1) return;
  m_attachments.ClearAttachments();
  CString text;
  CInfoAnnexArray annexes;
  ParseInfoContent(m_pCurrent, data, length, text, &annexes, &m_firstSign, &m_secondSign);
  if (m_pCurrent) {
    m_attachments.AddPlaceholders(annexes);
    StartAttachmentDownload();
  }
  FreeInfoAnnexes(annexes);
  ShowSecondSignature();
  SetDlgItemText(IDC_MOD_PLAIN, text);
  SetEditorContent(text);
}

void CInfoModify::StartAttachmentDownload() { m_attachments.StartAttachmentDownload(); }

// Reduces a received name to a bare file name, so that joined to a folder it cannot lead
// elsewhere. The later of both separators counts: "a\b/c.txt" gives "c.txt". An empty name, a dot
// name, a colon or a control character gives the numbered fallback instead.
CString PlainAttachmentName(const CString& name, int n) {
  CString leaf = name;
  const int cut = std::max(leaf.ReverseFind('\\'), leaf.ReverseFind('/'));
  if (cut >= 0) leaf = leaf.Mid(cut + 1);
  bool bad = leaf.IsEmpty() || leaf == "." || leaf == ".." || leaf.Find(':') >= 0;
  // The cast keeps bytes of Chinese characters, negative as plain char, from counting as control
  // characters.
  for (int i = 0; i < leaf.GetLength() && !bad; ++i) bad = (unsigned char)leaf[i] < 0x20 || leaf[i] == 0x7F;
  if (!bad) return leaf;
  CString fallback;
  fallback.Format("附件%d", n);
  return fallback;
}

void CInfoModify::SaveSelectedAttachments() {
  if (m_attachList.GetSelectedCount() == 0) return;
  const bool several = m_attachList.GetSelectedCount() > 1;
  CString folder;
  bool sameFolder = false;
  // A row in the list and the attachment with the same index belong together; the loop stops at
  // the shorter of the two.
  for (int row = 0; row < m_attachList.GetItemCount() && row < m_attachments.GetCount(); ++row) {
    if (!(m_attachList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) continue;
    const tagZiXunNoticeAnnexInfo* block = m_attachments.At(row);
    if (!IsHere(block)) {
      ShowMessage("请先下载数据，然后才能保存！！");
      continue;
    }
    const CString name = PlainAttachmentName(NameOf(block), row + 1);
    CString path;
    if (sameFolder) {
      path = folder + name;
    } else {
      CZetFileDialogBase dialog(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "All files(*.*)|*.*|", this);
      const bool chosen = dialog.DoModal() == IDOK;
      if (chosen) path = dialog.GetPathName();
      // With several files selected the question about reusing the settings comes even after a
      // cancelled dialog, but then its answer has no effect. For the files that follow, Yes skips
      // the dialog.
      if (several && ShowMessage("检测到可能需要保存多个文件，是否使用相同设置？",
                                 MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES && chosen) {
        // Cuts behind the last separator: "D:\x\a.txt" gives "D:\x\". Without a separator the
        // result is empty and the current folder is used.
        folder = path.Left(std::max(path.ReverseFind('\\'), path.ReverseFind('/')) + 1);
        if (folder.IsEmpty()) folder = ".\\";
        sameFolder = true;
      }
      if (!chosen) continue;
    }
    // The attachment's bytes lie directly behind the block's header in the same allocation.
    WriteBytes(path, reinterpret_cast<const char*>(block) + sizeof *block, block->m_nLength);
  }
}

// ---- operations ---------------------------------------------------------------------------

void CInfoModify::OnOperation(UINT id) { DoOperation(id); }

// Translates menu ids into the button ids that DoOperation knows.
void CInfoModify::OnOperationCommand(UINT id) {
  switch (id) {
    case ID_MOD_AUDIT: DoOperation(IDC_MOD_AUDIT); break;
    case ID_MOD_WITHDRAW: DoOperation(IDC_MOD_WITHDRAW); break;
    case ID_MOD_DELETE: DoOperation(IDC_MOD_DELETE); break;
    case ID_MOD_DELETE_ALL: DoOperation(IDC_MOD_DELETE_ALL); break;
    case ID_MOD_UPLOAD_CONTENT: DoOperation(IDC_MOD_UPLOAD_CONTENT); break;
    case ID_MOD_SAVE_CONTENT: DoOperation(IDC_MOD_SAVE_CONTENT); break;
    default: break;  // the attachment buttons of the publishing window do nothing here
  }
}

bool CInfoModify::RowSelected(int row) const {
  return (m_titles.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// Redraws the cells from column 1 on after a change of status; a row without a node or record is
// ignored.
void CInfoModify::UpdateRow(int row) {
  const auto* node = row >= 0 && row < m_nodes.GetSize() ? m_nodes[row] : nullptr;
  if (!node || !node->record) return;
  for (int c = 1; c < (int)m_sortDirections.GetSize(); ++c) m_titles.SetItemText(row, c, ColumnText(*node->record, c));
}

namespace {
enum class Test { Audit, Withdraw, Delete, Restore };
}

// Decides whether an operation may run on an item, refusing with a message or asking for
// confirmation as it goes. Rights of 0 mean those of the present login. Rights come first, then
// the void bit, which blocks all four operations. With status 1 an audit is refused silently, a
// withdrawal allowed and a deletion asked about.
static bool StateTest(CInfoModify& w, const InfoIndex* r, uint32_t rights, Test test) {
  if (!r) return false;
  if (rights == 0) rights = (uint32_t)CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser();
  const bool keeping = test == Test::Delete || test == Test::Restore;
  const uint32_t allowed = kRightHeadOffice | (keeping ? kRightDelete : kRightAudit);
  auto no = [&](const char* text) {
    w.ShowMessage(text, MB_OK, nullptr, kCaption);
    return false;
  };
  if ((rights & allowed) == 0) return no("您没有此权限！！");
  const int32_t s = InfoIndexField::Status(*r);
  if (s & 0x4) return no("不能操作已作废信息！！");
  auto ask = [&](const char* text) {
    return w.ShowMessage(text, MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2, nullptr, kCaption) == IDYES;
  };
  if (test == Test::Delete) {
    // Already deleted: there is nothing to do, so it is passed over without a message.
    if (s & 0x2) return false;
    return (s & 0x1) ? ask("正在删除已审核信息！！确认是否继续？") : true;
  }
  if (test == Test::Restore) return (s & 0x2) ? ask("正在恢复已删除信息！！确认是否继续？") : false;
  if (s & 0x2) return no("不能操作已删除信息！！");
  if (s & 0x8) return no("不能操作已退回信息！！");
  // Audit needs the audited bit clear, withdrawal needs it set; the remaining case is refused
  // silently.
  return test == Test::Audit ? (s & 0x1) == 0 : (s & 0x1) != 0;
}

bool CInfoModify::CanAudit(const InfoIndex* r, uint32_t rights) { return StateTest(*this, r, rights, Test::Audit); }
bool CInfoModify::CanWithdraw(const InfoIndex* r, uint32_t rights) { return StateTest(*this, r, rights, Test::Withdraw); }
bool CInfoModify::CanDelete(const InfoIndex* r, uint32_t rights) { return StateTest(*this, r, rights, Test::Delete); }
bool CInfoModify::CanRestore(const InfoIndex* r, uint32_t rights) { return StateTest(*this, r, rights, Test::Restore); }

void CInfoModify::DoOperation(UINT id) {
  if (id == IDC_MOD_UPLOAD_CONTENT) {
    ShowMessage("不能修改发布内容！请确定操作！");
    return;
  }
  // At least one row must be selected, for deleting everything too.
  if (m_titles.GetSelectedCount() == 0) return;
  const int rows = std::min(m_titles.GetItemCount(), (int)m_nodes.GetSize());
  // Runs the action on the selected rows, or on every row when all is set. The number of rows is
  // the smaller of list and nodes, so m_nodes[row] exists.
  auto each = [&](bool all, auto&& act) {
    for (int row = 0; row < rows; ++row)
      if (all || RowSelected(row)) act(row, *m_nodes[row]->record, m_nodes[row]->extra);
  };
  // Callers change the record before this, since the record itself is what is sent. The row is
  // redrawn at once, without waiting for an answer.
  auto send = [&](int row, InfoIndex& r, int32_t extra) {
    SendInfoItemOperation(&r, extra, 0);
    UpdateRow(row);
  };
  switch (id) {
    case IDC_MOD_DELETE:
    case IDC_MOD_DELETE_ALL:
      if (id == IDC_MOD_DELETE_ALL &&
          ShowMessage("是否清空所有数据?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, nullptr, "提示") != IDYES)
        return;
      each(id == IDC_MOD_DELETE_ALL, [&](int row, InfoIndex& r, int32_t extra) {
        if (!CanDelete(&r, 0)) return;
        // Adds the deleted bit and keeps the others: an audited item goes from 1 to 3, and
        // restoring it takes 3 back to 1.
        InfoIndexField::SetInt(r, 203, InfoIndexField::Status(r) | 0x2);
        send(row, r, extra);
      });
      break;
    case IDC_MOD_WITHDRAW:
      each(false, [&](int row, InfoIndex& r, int32_t extra) {
        if (!CanWithdraw(&r, 0)) return;
        InfoIndexField::SetInt(r, 203, InfoIndexField::Status(r) & ~0x1);
        send(row, r, extra);
      });
      break;
    case IDC_MOD_RESTORE:
      each(false, [&](int row, InfoIndex& r, int32_t extra) {
        if (!CanRestore(&r, 0)) return;
        InfoIndexField::SetInt(r, 203, InfoIndexField::Status(r) & ~0x2);
        send(row, r, extra);
      });
      break;
    case IDC_MOD_STAR: {
      DWORD_PTR star = 0;
      if (!ComboData(IDC_MOD_STAR_LIST, star)) return;
      each(false, [&](int row, InfoIndex& r, int32_t extra) {
        // A star can be given only while the item could still be audited, so audited, deleted,
        // returned and void ones are passed over.
        if (!CanAudit(&r, 0)) return;
        // Replaces the star bits and leaves the rest. Grades of 0x01000003 with star 0x04000000
        // become 0x00000003 after the mask and 0x04000003 after the choice is added.
        InfoIndexField::SetInt(r, 207, (int32_t)(((uint32_t)InfoIndexField::LevelGrades(r) & 0xF07FFFFFu) | (uint32_t)star));
        send(row, r, extra);
      });
      break;
    }
    case IDC_MOD_AUDIT: AuditSelected(); break;
    case IDC_MOD_RETURN: ReturnMarked(); break;
    case IDC_MOD_SAVE_CONTENT: SaveContent(); break;
    default: break;
  }
}

void CInfoModify::AuditSelected() {
  const int rows = std::min(m_titles.GetItemCount(), (int)m_nodes.GetSize());
  for (int row = 0; row < rows; ++row) {
    if (!RowSelected(row)) continue;
    InfoIndex& r = *m_nodes[row]->record;
    if (!CanAudit(&r, 0)) continue;
    // Publishing again carries the attachments along, so they must all have arrived. The download
    // is merely started here, which is why the method returns: the operator has to audit again
    // once it has finished.
    if (m_pCurrent) {
      bool missing = false;
      for (INT_PTR i = 0; i < m_attachments.GetCount() && !missing; ++i) missing = !IsHere(m_attachments.At(i));
      if (missing) {
        if (ShowMessage("操作需要下载所有的附件，请确认是否需要自动下载？", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                        nullptr, "提示") == IDYES)
          StartAttachmentDownload();
        return;
      }
    }
    if (ShowMessage("请确认附件是否全部下载完成？", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, nullptr, "提示") != IDYES)
      continue;
    // 5 is 0x4 + 0x1: the listed item becomes void and audited, while Republish issues a new copy
    // with status 1.
    InfoIndexField::SetInt(r, 203, 5);
    // The auditor has to be entered before Republish, which takes over the record's bytes from
    // this same place.
    SetInfoOperator(&r.m_cReserved0[0] + 199, (uint32_t)m_nOperator, 1);
    SendInfoItemOperation(&r, m_nodes[row]->extra, 0);
    UpdateRow(row);
    Republish(r, 1);
  }
}

// Works on the one marked row, not on the whole selection. Nothing is changed until the reason has
// been entered and the last question answered with Yes.
void CInfoModify::ReturnMarked() {
  const int row = m_titles.GetSelectionMark();
  if (m_titles.GetItemCount() == 0 || row < 0 || row >= m_nodes.GetSize()) return;
  InfoIndex& r = *m_nodes[row]->record;
  if (!CanAudit(&r, 0)) return;
  // This only starts the download; the later question is where the operator confirms that it has
  // finished.
  if (m_pCurrent && InfoItemAnnexCount(*m_pCurrent) >= 1 &&
      ShowMessage("退回需要下载所有的附件，请确认是否需要自动下载？", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, nullptr,
                  "提示") == IDYES)
    StartAttachmentDownload();
  CDLGInputInfo input(this);
  if (input.ShowInputInfo("退回资讯原因", "资讯退回信息", "[退回理由]\r\n", 0) != IDOK) return;
  if (ShowMessage("请确认附件是否全部下载完成？", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, nullptr, "提示") != IDYES)
    return;
  CString note;
  note.Format("信息被[%s][%s]退回：\r\n",
              (LPCSTR)GetCommUserName(GetCommDataManager() ? GetCommDataManager()->GetCommByID(1) : nullptr),
              (LPCSTR)InfoServiceUserName());
  note += input.m_strText;
  // The reason travels as one more attachment: a block with the text directly behind its header
  // and its length given at creation.
  tagZiXunNoticeAnnexInfo* block = NewAnnexBlock((uint32_t)note.GetLength());
  std::strncpy(block->m_szFileName, CString("资讯退回信息") + ".txt", 79);
  const uint64_t now = (uint64_t)Now();
  // Takes the lower four bytes of the time in seconds, as the field holds no more.
  std::memcpy(&block->m_nIdOrTimeLow, &now, 4);
  // With the placeholder bit clear the note counts as present, like a finished download.
  block->m_cNumber = 0;
  std::memcpy(reinterpret_cast<char*>(block) + sizeof *block, (LPCSTR)note, (size_t)note.GetLength());
  // Must come before Republish, which sends what the attachment list holds at that moment.
  m_attachments.AppendBlock(block);
  // 12 is 0x8 + 0x4: the listed item becomes returned and void, while the new copy goes out as 8,
  // returned.
  InfoIndexField::SetInt(r, 203, 12);
  SendInfoItemOperation(&r, m_nodes[row]->extra, 0);
  UpdateRow(row);
  Republish(r, 8);
}

// Builds a new record from zeros and takes over only the title and the 48 bytes with operators and
// grades. At most kPublishSlots attachments go along.
std::vector<uint8_t> BuildRepublishPayload(const InfoIndex& listed, int32_t status, const CString& content,
                                           const CInfoAttachmentList& attachments, int64_t now) {
  const int n = (int)std::min<INT_PTR>(attachments.GetCount(), kPublishSlots);
  InfoIndex record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.m_szTitle, listed.m_szTitle, sizeof record.m_szTitle);
  std::memcpy(&record.m_cReserved0[0] + 199, &listed.m_cReserved0[0] + 199, 48);
  // Set after the copy above, so that the given status stands and not the listed one.
  InfoIndexField::SetInt(record, 203, status);
  std::vector<InfoPublishAttachment> sent((size_t)n);
  for (int i = 0; i < n; ++i) {
    sent[(size_t)i].block = attachments.At(i);
    // Each attachment gets its own second, and the record is stamped after them: with now = 1000
    // and three attachments the ids start from 1000, 1001 and 1002 and the stamp is 1003.
    sent[(size_t)i].id = CInfoAttachmentList::NextAttachmentId(now + i);
    // Slot i of the record must name the same id as block i, as this is what ties the attachment
    // to the item.
    record.SetAnnexId(i, sent[(size_t)i].id);
  }
  StampInfoRecord(record, CTime(now + n));
  return BuildPublishPayload(record, content, sent.data(), n);
}

// Sends the text from the editor, followed by the first signature if the item had one, then the
// second as it stands in the role and name controls. The second is left out unless both are
// filled.
void CInfoModify::Republish(const InfoIndex& listed, int32_t status) {
  CString content = m_pEditor ? m_pEditor->GetDocument().GetDocumentHtml() : CString();
  if (IsInfoSignRecord(&m_firstSign)) content += InfoSignRecordText(m_firstSign);
  auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_MOD_ROLE));
  CString roleText, name;
  if (role && role->GetCurSel() >= 0) role->GetLBText(role->GetCurSel(), roleText);
  GetDlgItemText(IDC_MOD_NAME, name);
  if (!roleText.IsEmpty() && !name.IsEmpty()) {
    InfoSignRecord sign;
    BuildInfoSignRecord(sign, 2, roleText, name);
    content += InfoSignRecordText(sign);
  }
  const std::vector<uint8_t> payload = BuildRepublishPayload(listed, status, content, m_attachments, Now());
  SendInfoPacket(kInfoPublish, payload.data(), (int32_t)payload.size());
}

void CInfoModify::SaveContent() {
  const int row = m_titles.GetSelectionMark();
  if (row < 0 || row >= m_nodes.GetSize() || !m_nodes[row]->record) return;
  // The title serves as the proposed file name and passes through ExchangeFileName first.
  CString name = Trimmed(m_nodes[row]->record->m_szTitle, 64);
  CKqTools::ExchangeFileName(name);
  CZetFileDialogBase dialog(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  CString text;
  // Writes the text that OnContentData put into the plain field, not the contents of the editor.
  GetDlgItemText(IDC_MOD_PLAIN, text);
  WriteBytes(dialog.GetPathName() + ".txt", text, (size_t)text.GetLength());
}

// ---- opening ------------------------------------------------------------------------------

void ShowInfoModifyWindow(CWnd* parent) {
  if (CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser() == 0) {
    ::MessageBoxA(parent ? parent->GetSafeHwnd() : nullptr, "对不起，您没有权限使用该功能！！", "", MB_OK);
    return;
  }
  CInfoModify* w = CInfoModify::Instance();
  if (!w) {
    w = new CInfoModify(parent, nullptr);
    // The constructor itself calls Create. No handle afterwards means there is no window, so the
    // object is freed here.
    if (!w->GetSafeHwnd()) {
      delete w;
      return;
    }
  }
  else {
    // Another login since: the caption, the rights and the controls are the user's now.
    w->TakeUser();
  }
  w->ShowWindow(SW_SHOWNORMAL);
  // Asked for on every opening, so a window that was hidden gets its tables and preselected
  // entries for the present login.
  w->RequestBaseData();
}

namespace {
// The constant exists so that the lambda runs during static initialisation. It puts the opening
// function into the slot, through which other code can open the window without naming it.
const bool g_modifySlotFilled = [] {
  InfoModifyDialogSlot() = &ShowInfoModifyWindow;
  return true;
}();
}  // namespace
