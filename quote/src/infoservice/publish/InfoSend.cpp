/*
 * Runs the window in which an operator writes, publishes, rereads and voids information items.
 * Opening it asks for departments, ranks and services; the services fill the category list, and a
 * refresh, by button or by timer, then asks for the index of each category. Answers come back
 * through WindowProc to OnInfoAnswer, which sorts them by type and drops those whose packet number
 * is out of date. Index data becomes nodes in m_nodes, and the title list merely points at them,
 * so the rows must be cleared before the nodes are freed. Choosing a row requests its content,
 * which fills the editor, signature and attachments; submitting packs the same controls into a
 * record.
 */
#include "infoservice/publish/InfoSend.h"

#include <CommDataManager.h>
#include <InfoRequests.h>
#include <KQuickSort.h>
#include <KqBase.h>
#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <SysbenchMessages.h>
#include <WriteReadStandardConfig.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/program_statics.h"
#include "app/tables/ProgramTables.h"
#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/toolbar/CHyperToolBar.h"
#include "infoservice/protocol/ServiceRequest.h"
#include "infoservice/publish/publish_res.h"
#include "kr/html_view.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"

CInfoSend* CInfoSend::s_pInstance = nullptr;

namespace {

constexpr UINT kEditorNotify = 0x0363;
constexpr UINT_PTR kRefreshTimer = 0x5E4D;
constexpr UINT kRefreshMs = 30000;
constexpr int kSavedTitleLimit = 20;
constexpr char kTitleSection[] = "SendInfoSaveTitle";
constexpr char kTitleKey[] = "SaveTitle";
constexpr char kTitleSeparator[] = ";,?.";
// Five neighbouring single bits, lowest first. They are the keys of m_starMap, and an item's grade
// is looked up there by its masked bits.
const uint32_t kStarKeys[] = {0x00800000, 0x01000000, 0x02000000, 0x04000000, 0x08000000};

// The window owns its editor: the view must not delete itself when its window goes.
class CSendEditor : public CHtmlEditor {
 protected:
  void PostNcDestroy() override {}
};

CString OrchidraFile() { return CKqFilePath::GetPath(4) + "Orchidra.ini"; }

int32_t StatusOf(const tagZiXunInfoIndexNode* node) {
  return node && node->record ? InfoIndexField::Status(*node->record) : 0;
}

// The field may fill its whole width without a terminating zero, so the length is bounded by width
// before the text is copied.
CString Trimmed(const char* field, int width) {
  CString s(field, (int)strnlen(field, (size_t)width));
  s.Trim();
  return s;
}

}  // namespace

// Buttons and menu entries have separate ids but share handlers, so both ways into an action
// behave alike.
BEGIN_MESSAGE_MAP(CInfoSend, CZetBaseDialog)
  ON_COMMAND(IDC_SEND_SUBMIT, &CInfoSend::OnSubmit)
  ON_COMMAND(ID_SEND_SUBMIT, &CInfoSend::OnSubmit)
  ON_COMMAND(IDC_SEND_CLEAR, &CInfoSend::OnClearContent)
  ON_COMMAND(ID_SEND_CLEAR, &CInfoSend::OnClearContent)
  ON_COMMAND(IDC_SEND_EXPORT, &CInfoSend::OnExportContent)
  ON_COMMAND(ID_SEND_EXPORT, &CInfoSend::OnExportContent)
  ON_COMMAND(IDC_SEND_IMPORT, &CInfoSend::OnNothing)
  ON_COMMAND(ID_SEND_IMPORT, &CInfoSend::OnNothing)
  ON_COMMAND(ID_SEND_SAVE_ATTACH, &CInfoSend::OnNothing)
  ON_COMMAND(IDC_SEND_MAINTAIN, &CInfoSend::OnOpenMaintenance)
  ON_COMMAND(ID_SEND_MAINTAIN, &CInfoSend::OnOpenMaintenance)
  ON_COMMAND(IDC_SEND_ADD_ATTACH, &CInfoSend::OnAddAttachment)
  ON_COMMAND(ID_SEND_ADD_ATTACH, &CInfoSend::OnAddAttachment)
  ON_COMMAND(IDC_SEND_DELETE_ATTACH, &CInfoSend::OnDeleteAttachments)
  ON_COMMAND(ID_SEND_DELETE_ATTACH, &CInfoSend::OnDeleteAttachments)
  ON_COMMAND(IDC_SEND_DELETE_ALL, &CInfoSend::OnDeleteAllAttachments)
  ON_COMMAND(ID_SEND_DELETE_ALL, &CInfoSend::OnDeleteAllAttachments)
  ON_COMMAND(ID_SEND_TOGGLE_BAR, &CInfoSend::ToggleToolBar)
  ON_COMMAND(ID_SEND_EXIT, &CInfoSend::OnExit)
  ON_BN_CLICKED(IDC_SEND_REFRESH, &CInfoSend::OnRefresh)
  ON_BN_CLICKED(IDC_SEND_VOID, &CInfoSend::VoidSelectedItem)
  ON_BN_CLICKED(IDC_SEND_AUTO_REFRESH, &CInfoSend::OnAutoRefresh)
  ON_CBN_KILLFOCUS(IDC_SEND_TITLE, &CInfoSend::OnTitleKillFocus)
  ON_COMMAND_RANGE(33372, 33402, &CInfoSend::OnEditorToolCommand)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_SEND_TITLES, &CInfoSend::OnColumnClickTitles)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_SEND_ATTACHMENTS, &CInfoSend::OnColumnClickAttachments)
  ON_MESSAGE(WM_ZETLIST_NOTIFY, &CInfoSend::OnListDataSelMsg)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CInfoSend::CInfoSend(CWnd* parent, void* owner)
    : CZetBaseDialog(IDD_INFO_SEND, parent), m_pOwnerSlot(owner), m_attachments(InfoAttachmentOptions{}), m_key(this) {
  EmptyInfoSignRecord(m_publisherSign);
  EmptyInfoSignRecord(m_secondSign);
  // A user without operator rights gets an object with no window and no registration.
  // ShowInfoSendDialog recognises that by the missing handle and deletes it.
  if (CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser() == 0) return;
  s_pInstance = this;
  RegisterNotifyWindow(this);
  CZetBaseDialog::Create(IDD_INFO_SEND, parent);
}

CInfoSend::~CInfoSend() {
  UnregisterNotifyWindow(this);
  if (s_pInstance == this) s_pInstance = nullptr;
  StopTimer();
  m_attachments.ClearAttachments();
  // Normally OnDestroy has already taken the editor down and cleared the pointer; this covers an
  // object deleted without passing through it. The editor has to be deleted by its owner because
  // its own PostNcDestroy does nothing.
  if (m_pEditor) {
    if (m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
    delete m_pEditor;
    m_pEditor = nullptr;
  }
  delete m_pToolBar;
  ForgetNodes();
  delete m_pSelection;
}

int CInfoSend::Box(const CString& text, UINT style) { return MessageBox(text, "提示", style); }

bool CInfoSend::Connected() const {
  CCommDataManager* manager = GetCommDataManager();
  CCommunicationDllConnect* c = manager ? manager->GetCommByID((short)GetCurMainSrvType()) : nullptr;
  return c != nullptr && c->IsConnect();
}

BOOL CInfoSend::OnInitDialog() {
  if (CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser() == 0) return FALSE;
  CZetBaseDialog::OnInitDialog();
  const SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + "    账号:[" + GetCommUserName(GetCommDataManager() ? GetCommDataManager()->GetCommByID(1)
                                                                                 : nullptr) +
                "]" + "名称[" + InfoServiceUserName() + "]");
  if (auto* title = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_TITLE))) title->LimitText(63);
  LoadSavedTitles();
  if (auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_ROLE))) {
    role->ResetContent();
    role->AddString("作者");
    role->AddString("编辑");
  }
  m_nSender = check.m_nSender;
  m_nDepartment = check.m_nSalesDepartment;
  m_nOperatorBits = (uint32_t)check.IsOperatorUser();
  // These three answers arrive later through OnTextAnswer. Until the service answer has come the
  // category list is empty, and a refresh has nothing to ask for.
  SendTextRequest("Action=getdepartment\r\n", m_key.Get());
  SendTextRequest(BuildGetRankInfoText(-1), m_key.Get());
  SendTextRequest("Action=getservicedetail\r\n", m_key.Get());
  g_nInfoServiceFlag = InfoServiceFlag();
  if (CWnd* depart = GetDlgItem(IDC_SEND_DEPARTMENT)) depart->EnableWindow(FALSE);
  m_starMap.RemoveAll();
  for (int i = 0; i < 5; ++i) {
    tagZXSrvInfoValue v(i, kr::quote::tables::StarText(i + 1));
    // The map's order doubles as the position in the grade list, so i = 0 with the lowest bit
    // shows the text for one star. ChooseNode relies on this when it selects a grade by nOrder.
    m_starMap.SetAt((long)kStarKeys[i], v);
  }
  tagZXSrvInfoValue own;
  // A user whose top grade has no entry in the map falls back to the first position.
  const int ownGrade = m_starMap.Lookup((long)GetTopGradeBit(0), own) ? own.nOrder : 0;
  FillComboFromMap(m_starMap, static_cast<CComboBox*>(GetDlgItem(IDC_SEND_GRADE)), ownGrade, FALSE);
  if (g_nInfoServiceFlag == 0)
    for (int id : {IDC_SEND_GRADE_LABEL, IDC_SEND_GRADE})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  {
    // Column widths are counted in letters, so the width of an "A" in the dialog's own font is
    // measured first. The old font goes back into the device context before that is released.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const CSize a = dc.GetTextExtent("A");
    if (a.cx > 0) m_nLetterWidth = a.cx;
    dc.SelectObject(old);
  }
  m_attachList.SubclassDlgItem(IDC_SEND_ATTACHMENTS, this);
  m_titles.SubclassDlgItem(IDC_SEND_TITLES, this);
  m_returnedLabel.SubclassDlgItem(IDC_SEND_RETURNED, this);
  if (GetDlgItem(1002)) m_returnedText.SubclassDlgItem(1002, this);
  if (GetDlgItem(11042)) m_secondText.SubclassDlgItem(11042, this);
  m_placeholder.SubclassDlgItem(IDC_SEND_EDITOR, this);
  // Binding comes after the subclassing above, since it hands over the list and, if the dialog has
  // it, the text control. The key lets attachment requests be answered to this window.
  m_attachments.Bind(&m_attachList, m_returnedText.GetSafeHwnd() ? &m_returnedText : nullptr, this, m_key.Get());
  m_attachments.ClearAttachments();
  m_attachList.SetExtendedStyle(m_attachList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // OnListDataSelMsg tests for this same number, 22, to pass a message on to the attachments;
  // changing one means changing the other.
  m_attachList.SetType(22);
  CRect client;
  m_attachList.GetClientRect(&client);
  m_attachList.InsertColumn(0, "附件列表", LVCFMT_LEFT, std::max(40, client.Width() - 30));
  m_titles.SetExtendedStyle(m_titles.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_titles.SetType(21);
  m_sortDirections.RemoveAll();
  const struct {
    const char* name;
    int letters;
  } columns[] = {{"标题列表", 50}, {"审核状态", 12}, {"退回状态", 12}, {"有效状态", 12}, {"营业部", 14}};
  // The titles take what the state columns leave of the list.
  m_titles.GetClientRect(&client);
  int others = 0;
  // With letters 6 pixels wide the four state columns take (12 + 12 + 12 + 14) * 6 = 300. In a
  // list 700 wide the title column then gets 700 - 300 - 4 = 396, and never less than its own 50
  // letters, here also 300.
  for (int i = 1; i < 5; ++i) others += columns[i].letters * m_nLetterWidth;
  for (int i = 0; i < 5; ++i) {
    const int width = columns[i].letters * m_nLetterWidth;
    m_titles.InsertColumn(i, columns[i].name, LVCFMT_LEFT, i == 0 ? std::max(width, client.Width() - others - 4) : width);
    m_sortDirections.Add(0);
  }
  m_pToolBar = new CHyperToolBar;
  m_pToolBar->CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 0xE800);
  // The editor's page needs the program's HTML engine, whichever window comes first.
  kr::web::InstallHtmlView();
  m_pEditor = new CSendEditor;
  // If the editor can't be made the pointer is cleared at once, because the other methods test it
  // before each use.
  if (!m_pEditor->Create(&m_placeholder, this, this, TRUE, FALSE, TRUE)) {
    delete m_pEditor;
    m_pEditor = nullptr;
    MessageBox("Error creating CHtmlEditor", "Error", MB_OK | MB_ICONERROR);
    EndDialog(0);
    return TRUE;
  }
  m_pToolBar->CreateToolBar(468, m_pEditor, &m_placeholder, TRUE);
  // The placeholder's rectangle is kept in client coordinates as the editor's home position. The
  // tool bar sits in the band of m_nBarBand pixels right above it, and ToggleToolBar computes from
  // the same rectangle.
  m_placeholder.GetWindowRect(&m_editorRect);
  ScreenToClient(&m_editorRect);
  m_pToolBar->SetWindowPos(nullptr, 0, m_editorRect.top - m_nBarBand, m_pToolBar->GetBarWidth() + 12, m_nBarBand,
                           SWP_NOZORDER | SWP_SHOWWINDOW);
  m_pToolBar->SetBarFont(GetFont(), TRUE);
  CheckDlgButton(IDC_SEND_AUTO_REFRESH, BST_CHECKED);
  CenterWindow();
  // The timer starts here only if the window is already visible. ShowAgain calls this once more
  // after showing it, so a window still hidden at this point gets its timer then.
  OnAutoRefresh();
  return TRUE;
}

void CInfoSend::LoadSavedTitles() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_TITLE));
  CString value;
  const CString file = OrchidraFile();
  // A key that was never written reads as missing: it is written empty for next time.
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(kTitleSection, keys, file);
  bool known = false;
  for (INT_PTR i = 0; i < keys.GetSize() && !known; ++i) known = keys[i].CompareNoCase(kTitleKey) == 0;
  if (!known) {
    CWriteReadStandardConfig::WriteConfigString(kTitleSection, kTitleKey, "", file);
    return;
  }
  CWriteReadStandardConfig::ReadConfigString(kTitleSection, kTitleKey, value, file);
  m_savedTitles.RemoveAll();
  SplitStringToArray(value, m_savedTitles, kTitleSeparator);
  int shown = 0;
  // The index moves on only when an entry is kept, since removal shifts the next one into its
  // place. Empty entries and those past the limit of 20 are dropped. m_savedTitles keeps the
  // quoted form, while the list shows the bare text.
  for (INT_PTR i = 0; i < m_savedTitles.GetSize();) {
    if (shown >= kSavedTitleLimit || m_savedTitles[i].IsEmpty()) {
      m_savedTitles.RemoveAt(i);
      continue;
    }
    CString copy = m_savedTitles[i];
    if (copy.Left(1) == "\"") copy = copy.Mid(1);
    if (copy.Right(1) == "\"") copy = copy.Left(copy.GetLength() - 1);
    copy.Trim();
    if (copy.IsEmpty()) {
      m_savedTitles.RemoveAt(i);
      continue;
    }
    if (combo) combo->AddString(copy);
    ++shown;
    ++i;
  }
}

// Moves the current title to the front of the history, so that a repeated title appears once and
// the oldest one falls off at 20. An empty title leaves both list and file as they are.
void CInfoSend::SaveTitleList() {
  CString title;
  if (!GetDlgItemTrimmedText(this, IDC_SEND_TITLE, title) || title.IsEmpty()) return;
  const CString quoted = "\"" + title + "\"";
  // Runs backwards so that a removal doesn't disturb the indexes still to be visited.
  for (INT_PTR i = m_savedTitles.GetSize() - 1; i >= 0; --i)
    if (m_savedTitles[i] == quoted) m_savedTitles.RemoveAt(i);
  m_savedTitles.InsertAt(0, quoted);
  if (m_savedTitles.GetSize() > kSavedTitleLimit) m_savedTitles.SetSize(kSavedTitleLimit);
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_TITLE))) {
    // Resetting the list also empties the edit field, so the user's title has to be written back.
    combo->ResetContent();
    combo->SetWindowText(title);
    for (INT_PTR i = 0; i < m_savedTitles.GetSize(); ++i) {
      const CString& e = m_savedTitles[i];
      // Takes off the surrounding quotes: "abc" with them is 5 characters, and Mid(1, 3) leaves
      // abc.
      combo->AddString(e.GetLength() >= 2 ? e.Mid(1, e.GetLength() - 2) : CString());
    }
  }
  CString value = kTitleSeparator;
  for (INT_PTR i = 0; i < m_savedTitles.GetSize(); ++i) value += m_savedTitles[i] + kTitleSeparator;
  CWriteReadStandardConfig::WriteConfigString(kTitleSection, kTitleKey, value, OrchidraFile());
}

void CInfoSend::OnTitleKillFocus() { SaveTitleList(); }

void CInfoSend::ShowAgain() {
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
  // The base data is asked as the window opens; a request the client dropped then (its
  // sending is held back while a page switches) would leave it without categories for good.
  auto* categories = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_CATEGORY));
  if (categories && categories->GetCount() == 0) {
    SendTextRequest("Action=getdepartment\r\n", m_key.Get());
    SendTextRequest(BuildGetRankInfoText(-1), m_key.Get());
    SendTextRequest("Action=getservicedetail\r\n", m_key.Get());
  }
  OnAutoRefresh();
}

void CInfoSend::OnCancel() {
  // Closing hides the window with all it holds; it asks nothing while nobody sees it.
  StopTimer();
  ShowWindow(SW_HIDE);
}

void CInfoSend::OnExit() { OnCancel(); }

// The object was created with new and ends with its window. Nothing may touch a member after the
// delete; the destructor also clears s_pInstance, so the next opening builds a fresh window.
void CInfoSend::PostNcDestroy() {
  StopTimer();
  delete this;
}

// The editor goes while the dialog's window still exists. Clearing the pointer keeps the
// destructor from deleting it a second time.
void CInfoSend::OnDestroy() {
  StopTimer();
  if (m_pEditor) {
    if (m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
    delete m_pEditor;
    m_pEditor = nullptr;
  }
  CZetBaseDialog::OnDestroy();
}

LRESULT CInfoSend::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The zero test matters because 0 is a valid message number, WM_NULL: with an unset
  // g_nNotifyMessage its lParam would otherwise be read as a record.
  if (message == g_nNotifyMessage && g_nNotifyMessage != 0)
    return OnInfoAnswer(reinterpret_cast<const CNI_ReceiveData*>(lParam));
  if (message == kEditorNotify && m_pToolBar) m_pToolBar->OnEditorNotify((UINT)wParam);
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

void CInfoSend::OnClearContent() {
  if (m_pToolBar) m_pToolBar->ExecuteAction(4109);
}
void CInfoSend::OnExportContent() {
  if (m_pToolBar) m_pToolBar->ExecuteAction(33);
}
void CInfoSend::OnEditorToolCommand(UINT id) {
  if (m_pToolBar) m_pToolBar->OnToolCommand(id);
}
void CInfoSend::OnAddAttachment() { m_attachments.AddAttachment(); }
void CInfoSend::OnDeleteAttachments() { m_attachments.DeleteSelectedAttachments(); }
void CInfoSend::OnDeleteAllAttachments() { m_attachments.ClearAttachments(); }

void CInfoSend::ToggleToolBar() {
  static unsigned s_uses = 0;
  const bool hide = (s_uses++ % 2) == 0;
  if (!m_pToolBar || !m_pEditor) return;
  m_pToolBar->ShowWindow(hide ? SW_HIDE : SW_SHOW);
  // Hiding the bar lets the editor grow upwards over its band while the bottom edge stays put.
  // With top 100, bottom 400 and a band of 30, the editor moves to 70 and becomes 330 high instead
  // of 300.
  const int top = hide ? m_editorRect.top - m_nBarBand : m_editorRect.top;
  m_pEditor->MoveEditor(m_editorRect.left, top, m_editorRect.Width(), m_editorRect.bottom - top, SWP_NOZORDER);
}

void CInfoSend::OnOpenMaintenance() {
  if (m_nOperatorBits == 0) {
    Box("你没有权限维护信息！！\r\n请与管理员联系！！");
    return;
  }
  CWinApp* app = AfxGetApp();
  ShowInfoModifyDialog(app ? app->m_pMainWnd : nullptr);
}

// An id of -1 stands for no running timer. Starting twice therefore keeps the first timer, and a
// failed SetTimer leaves the state at stopped.
void CInfoSend::StartTimer() {
  if (m_nTimerId != (UINT_PTR)-1) return;
  if (SetTimer(kRefreshTimer, kRefreshMs, nullptr)) m_nTimerId = kRefreshTimer;
}

void CInfoSend::StopTimer() {
  if (m_nTimerId == (UINT_PTR)-1) return;
  // The destructor calls this too, when the window may already be gone; then just the id is reset.
  if (GetSafeHwnd()) KillTimer(m_nTimerId);
  m_nTimerId = (UINT_PTR)-1;
}

// Ticking the box also ticks automatic loading, but unticking it stops the timer alone and leaves
// that other box as it was.
void CInfoSend::OnAutoRefresh() {
  if (IsDlgButtonChecked(IDC_SEND_AUTO_REFRESH) == BST_CHECKED) {
    if (IsWindowVisible()) StartTimer();
    CheckDlgButton(IDC_SEND_AUTO_LOAD, BST_CHECKED);
  } else {
    StopTimer();
  }
}

void CInfoSend::OnTimer(UINT_PTR id) {
  if (id != m_nTimerId || id == (UINT_PTR)-1) {
    CZetBaseDialog::OnTimer(id);
    return;
  }
  // A failure while building the requests is swallowed, so that it can't leave the timer handler;
  // the timer goes on and the next tick tries again.
  try {
    RequestIndexList();
  } catch (...) {
  }
}

void CInfoSend::OnRefresh() {
  // The rows point into the nodes, so they are cleared first. This happens before the connection
  // is checked: without a network the list stays empty.
  m_titles.Clear();
  ForgetNodes();
  RequestIndexList();
}

void CInfoSend::ForgetNodes() {
  // The loaded item's record goes with its node; its attachments wait until it is listed
  // again (OnIndexListData).
  m_attachments.SetCurrentItem(nullptr, &m_nodes);
  m_nodes.RemoveAllNodes();
}

void CInfoSend::RequestIndexList() {
  if (!Connected()) {
    Box("没有连接网络！");
    return;
  }
  auto* categories = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_CATEGORY));
  if (!categories) {
    Box("找不到栏目列表!");
    return;
  }
  // A new number for the whole round. It goes into every request below, and OnInfoAnswer compares
  // it, so late answers to an earlier refresh can't be added to the new list.
  m_cIndexPacket = GetPacketIndex(1);
  m_titles.Clear();
  ForgetNodes();
  // One request per category, gathered and sent together. The category's number is the list
  // entry's item data, put there by the service answer.
  std::vector<std::vector<uint8_t>> requests;
  for (int i = 0; i < categories->GetCount(); ++i) {
    const DWORD_PTR data = categories->GetItemData(i);
    if (data == (DWORD_PTR)CB_ERR) continue;
    CString number;
    number.Format("%u", (unsigned)data);
    short length = 0;
    char* packet = GetInfoRequestData(nullptr, m_cIndexPacket, length, kInfoCategoryIndex, "", (long)m_key.Get(),
                                      nullptr, kCategorySection, number, kCategoryFile);
    if (packet && length > 0) requests.emplace_back(packet, packet + length);
    // The packet is an array owned by the caller. It was copied into the list above, and it is
    // freed even when its length made it unusable.
    delete[] packet;
  }
  SendCompositeInfoRequest(requests);
}

// Returns 1 for an answer this window has used and 0 for one it leaves alone. Incomplete records
// and those under 8 bytes are refused before the type, the first two bytes, is read.
LRESULT CInfoSend::OnInfoAnswer(const CNI_ReceiveData* record) {
  if (!record || record->m_lKind != kCommComplete || !record->m_pData || record->m_nReceived < 8) return 0;
  const BYTE* p = record->m_pData;
  uint16_t type = 0;
  std::memcpy(&type, p, 2);
  if (type == kInfoPublish) {
    // The answer names nobody: it belongs to this window only while its own waits.
    if (!m_bAwaitingPublish) return 0;
    m_bAwaitingPublish = false;
    // The form is emptied only now, once the answer is in, so until then the user's text is still
    // there.
    SetDlgItemText(IDC_SEND_TITLE, "");
    if (m_pToolBar) m_pToolBar->ExecuteAction(4109);
    m_attachments.ClearAttachments();
    return 1;
  }
  if (type == 0x0C0A) {
    long n = 0;
    const char* payload = InfoAnswerPayload(record, m_key.Get(), n);
    if (!payload) return 0;
    OnTextAnswer(payload, n);
    return 1;
  }
  if (type != kInfoCategoryIndex && type != 0x0501 && type != kInfoItemContent && type != kInfoItemAttachment) return 0;
  uint8_t index = 0;
  int32_t n = 0;
  // The lookup takes this window's key and yields no data for an answer that doesn't belong here;
  // the packet number it returns is then compared for the type at hand.
  const char* data = InfoItemAnswerData(record, m_key.Get(), index, n);
  if (!data) return 0;
  if (type == kInfoItemAttachment) {
    if (index != m_attachments.PacketIndex()) return 0;
    const auto* head = reinterpret_cast<const InfoRequestPacket*>(p);
    const CString path(head->m_szFile, (int)strnlen(head->m_szFile, sizeof head->m_szFile));
    // The next attachment is asked for once this one has been handed over, so the downloads follow
    // one another.
    m_attachments.OnAttachmentData(path, data, n);
    m_attachments.ContinueDownload();
    return 1;
  }
  if (type == kInfoItemContent) {
    if (index != m_cContentPacket) return 0;
    OnContentData(data, n);
    return 1;
  }
  if (index != m_cIndexPacket) return 0;
  OnIndexListData(data, n);
  return 1;
}

void CInfoSend::OnTextAnswer(const char* payload, long length) {
  CStringArray lines;
  SplitStringToArray(CString(payload, (int)length), lines, "\r\n");
  CHqDataBuffer buffer;
  if (lines.GetSize() < 4 || GetKeyValueLong("errorno", buffer, lines) <= 0) return;
  // The split removed the line end, so it is added back to match the text the request was sent
  // with.
  const CString action = lines[0] + "\r\n";
  CString actionLine;
  CStringArray keys, values;
  ParseActionAnswer(lines[3], actionLine, keys, values);
  if (action.CompareNoCase("Action=getrankinfo\r\n") == 0) {
    BuildRankTables(m_rankMap, m_rangeTable, m_feeTable, keys, values);
  } else if (action.CompareNoCase("Action=getdepartment\r\n") == 0) {
    auto* depart = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_DEPARTMENT));
    FillComboFromAnswer(m_departMap, keys, values, depart, FALSE);
    tagZXSrvInfoValue v;
    // The user's own department is selected by its order in the map, which is its position in the
    // list.
    if (depart && m_departMap.Lookup((long)m_nDepartment, v)) depart->SetCurSel(v.nOrder);
  } else if (action.CompareNoCase("Action=getservicedetail\r\n") == 0) {
    BuildServiceMaps(m_serviceGradeMap, m_serviceMap, m_gradeMap, keys, values);
    auto* categories = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_CATEGORY));
    FillComboFromMap(m_serviceMap, categories, 0, FALSE);
    // No category is preselected, so the user has to pick one. RequestIndexList doesn't depend on
    // the selection, as it walks all entries.
    if (categories) categories->SetCurSel(-1);
    SaveCategoryList(m_serviceMap);
  }
}

void CInfoSend::OnIndexListData(const char* data, int32_t length) {
  // The answers of one round are added to the same m_nodes, one category after another, and the
  // list is sorted again after each. A negative result leaves the display untouched.
  if (AppendOwnItems(data, length, m_nSender, m_nDepartment, m_nodes) < 0) return;
  // A refill has freed the record the attachments worked on. If the chosen item has attachments,
  // its new node is found by id and takes that place again, so the downloads can be saved against
  // a live record.
  if (!m_attachments.CurrentItem() && m_pSelection && m_pSelection->record &&
      InfoItemAnnexCount(*m_pSelection->record) > 0)
    for (INT_PTR i = 0; i < m_nodes.GetSize(); ++i)
      if (m_nodes[i]->id == m_pSelection->id) m_attachments.SetCurrentItem(m_nodes[i]->record, &m_nodes);
  SortInfoIndexListData(0, 1);
}

// Sorts small keys instead of the nodes: each key carries its node's old index and a text.
// Afterwards the nodes are put in the order of the keys, and the list gets the same order. An
// empty m_nodes returns early.
void CInfoSend::SortInfoIndexListData(int column, int descending) {
  if (column < 0 || m_nodes.GetSize() == 0) return;
  try {
    const INT_PTR n = m_nodes.GetSize();
    // Columns 1 to 4 sort by the text they show; other columns count as the title column and sort
    // by caption.
    const int keyColumn = column >= 1 && column <= 4 ? column : 0;
    std::vector<InfoSortKey> keys((size_t)n);
    for (INT_PTR i = 0; i < n; ++i) {
      InfoSortKey& key = keys[(size_t)i];
      key.m_nValue = (int32_t)i;
      std::memset(key.m_szText, 0, sizeof key.m_szText);
      if (keyColumn == 0) FormatInfoCaption(*m_nodes[i]->record, key.m_szText, (int)sizeof key.m_szText);
      else BuildInfoSortKey(key, (int32_t)i, CInfoTitleList::NodeText(*m_nodes[i], keyColumn, &m_departMap));
    }
    KQuickSort sort;
    sort.m_records = keys.data();
    sort.m_recordSize = (short)sizeof(InfoSortKey);
    // The sort compares the 64-byte text that follows the 4-byte index, and both of its bounds are
    // inclusive, hence n - 1.
    sort.m_keyOffset = 4;
    sort.m_keyType = 64;
    sort.m_low = 0;
    sort.m_high = (int)n - 1;
    if (descending == 1) QuickSortDescend2(&sort);
    else QuickSortAscend2(&sort);
    std::vector<tagZiXunInfoIndexNode*> rows((size_t)n);
    // If the sorted keys carry the indexes 2, 0, 1, the rows become old nodes 2, 0, 1. A separate
    // array is needed because writing straight into m_nodes would overwrite nodes not yet moved.
    for (INT_PTR k = 0; k < n; ++k) rows[(size_t)k] = m_nodes[keys[(size_t)k].m_nValue];
    for (INT_PTR k = 0; k < n; ++k) m_nodes[k] = rows[(size_t)k];
    m_titles.SetNodes(std::move(rows), &m_departMap);
    // Every row went in selected; in a list of one selection that leaves the last one.
    m_titles.SetItemState((int)n - 1, LVIS_SELECTED, LVIS_SELECTED);
    ShowReturnedCount();
  } catch (...) {
    Box("SortInfoIndexListData");
  }
}

void CInfoSend::OnColumnClickTitles(NMHDR* notify, LRESULT* result) {
  *result = 0;
  const int columns = (int)m_sortDirections.GetSize();
  if (columns == 0) return;
  int column = reinterpret_cast<NMLISTVIEW*>(notify)->iSubItem;
  column = std::max(0, std::min(column, columns - 1));
  // The stored direction is used for this click and flipped for the next. A column at 0 sorts
  // ascending first and descending on the second click; the other columns go back to 0.
  SortInfoIndexListData(column, m_sortDirections[column]);
  const BYTE next = m_sortDirections[column] ? 0 : 1;
  for (int i = 0; i < columns; ++i) m_sortDirections[i] = 0;
  m_sortDirections[column] = next;
}

void CInfoSend::OnColumnClickAttachments(NMHDR*, LRESULT* result) { *result = 0; }

// The order of the tests decides when several bits are set: 0x4 comes before 0x1, and 0x1 before
// 0x8. A returned item that has since been voided, 0x8 | 0x4, thus takes the colour of 0x4.
COLORREF CInfoSend::StatusColor(const tagZiXunInfoIndexNode* node) {
  if (!node || !node->record) return RGB(0, 127, 255);
  const int32_t s = StatusOf(node);
  if (s == 0) return RGB(63, 127, 255);
  if (s & 0x4) return RGB(200, 200, 0);
  if (s & 0x1) return RGB(0, 255, 100);
  if (s & 0x8) return RGB(255, 0, 0);
  return RGB(0, 127, 255);
}

BEGIN_MESSAGE_MAP(CInfoTitleList, CZetListCtrlBase)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CInfoTitleList::OnCustomDrawRows)
  ON_NOTIFY_REFLECT(LVN_GETDISPINFO, &CInfoTitleList::OnGetDispInfo)
END_MESSAGE_MAP()

void CInfoTitleList::SetNodes(std::vector<tagZiXunInfoIndexNode*>&& nodes, const CZXSrvInfoMap* departments) {
  // No row keeps the focus or the selection of the list before: the next choice is the
  // user's, never a refill's.
  if (GetSafeHwnd()) SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_rows = std::move(nodes);
  m_pDepartments = departments;
  // The control holds just a row count and asks for text and image as it paints. The rows must
  // therefore be in place before the count is set.
  SetItemCount((int)m_rows.size());
  Invalidate();
}

void CInfoTitleList::Clear() {
  // Emptied before the control is told, so a paint in between finds no row and can't reach a node
  // about to be freed.
  m_rows.clear();
  if (GetSafeHwnd()) {
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemCount(0);
  }
}

tagZiXunInfoIndexNode* CInfoTitleList::NodeAt(int row) const {
  return row >= 0 && row < (int)m_rows.size() ? m_rows[(size_t)row] : nullptr;
}

int CInfoTitleList::ImageAt(int row) const {
  const tagZiXunInfoIndexNode* node = NodeAt(row);
  return node && node->record && InfoItemAnnexCount(*node->record) > 0 ? 1 : 0;
}

// The record must not be null; CellText checks that for painting. Sorting uses the same texts, so
// a state column is ordered by what the user sees.
CString CInfoTitleList::NodeText(const tagZiXunInfoIndexNode& node, int column, const CZXSrvInfoMap* departments) {
  const int32_t status = InfoIndexField::Status(*node.record);
  switch (column) {
    case 1: return AuditStateText(status);
    case 2: return ReturnStateText(status);
    case 3: return VoidStateText(status);
    case 4:
      return departments ? FindNameByKey((uint32_t)InfoIndexField::Department(*node.record), *departments) : CString();
    default: return FormatInfoDateTime(node.record);
  }
}

CString CInfoTitleList::CellText(int row, int column) const {
  const tagZiXunInfoIndexNode* node = NodeAt(row);
  return node && node->record ? NodeText(*node, column, m_pDepartments) : CString();
}

void CInfoTitleList::OnGetDispInfo(NMHDR* notify, LRESULT* result) {
  *result = 0;
  LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(notify)->item;
  if (item.iItem < 0 || item.iItem >= (int)m_rows.size()) return;
  // lstrcpynA cuts the text to the control's buffer and always ends it with a zero.
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
    lstrcpynA(item.pszText, CellText(item.iItem, item.iSubItem), item.cchTextMax);
  if (item.mask & LVIF_IMAGE) item.iImage = ImageAt(item.iItem);
  if (item.mask & LVIF_PARAM) item.lParam = (LPARAM)m_rows[(size_t)item.iItem];
}

void CInfoTitleList::OnCustomDrawRows(NMHDR* notify, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(notify);
  *result = CDRF_DODEFAULT;
  // The control sends the per-row stage only if the first stage asks for it; without this answer
  // the rows would keep their default colours.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
    return;
  }
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    draw->clrTextBk = RGB(255, 255, 255);
    draw->clrText = CInfoSend::StatusColor(NodeAt((int)draw->nmcd.dwItemSpec));
  }
}

void CInfoSend::ShowReturnedCount() {
  int returned = 0;
  // Counts items whose status is exactly 8, so one that carries a further bit, such as 0x8 | 0x4,
  // is no longer reported as returned.
  for (INT_PTR i = 0; i < m_nodes.GetSize(); ++i) returned += StatusOf(m_nodes[i]) == 8 ? 1 : 0;
  if (!m_returnedLabel.GetSafeHwnd()) return;
  if (returned > 0) {
    CString text;
    text.Format("存在退回资讯  [个数:%d]", returned);
    m_returnedLabel.SetTextColor(RGB(255, 0, 0)).SetText(text);
  } else {
    m_returnedLabel.SetTextColor(RGB(63, 127, 255)).SetText("没有退回资讯.");
  }
}

void CInfoSend::ResetSignatures() {
  EmptyInfoSignRecord(m_publisherSign);
  EmptyInfoSignRecord(m_secondSign);
}

void CInfoSend::ShowSignature(const InfoSignRecord& sign) {
  auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_ROLE));
  CWnd* name = GetDlgItem(IDC_SEND_NAME);
  if (!role || !name) return;
  const CString roleText = sign.m_cType == 0xFF ? CString() : Trimmed(sign.m_szRole, 20);
  // The search starts after entry 0 and wraps round, so it reaches both entries. An unknown role
  // gives -1, which clears the selection.
  role->SetCurSel(role->FindString(0, roleText));
  name->SetWindowText(sign.m_cType == 0xFF ? CString() : Trimmed(sign.m_szName, 40));
}

LRESULT CInfoSend::OnListDataSelMsg(WPARAM code, LPARAM value) {
  if (code == 22) {
    m_attachments.RequestAttach((int)value);
    return 0;
  }
  // When the focus has moved to the attachment list, code 24 must not drop the chosen item, or its
  // attachments would go just as the user turns to them.
  if (code == 24 && ::GetFocus() == m_attachList.GetSafeHwnd()) return 0;
  // The list holds no item data of its own: the chosen row names the node.
  ChooseNode(code == 24 ? nullptr : m_titles.NodeAt(m_titles.GetNextItem(-1, LVNI_SELECTED)));
  return 0;
}

// Replaces the loaded item: old title, text, attachments and signatures are cleared first, then
// the new content is requested. A null node just drops the selection and leaves the form as it
// stands.
void CInfoSend::ChooseNode(const tagZiXunInfoIndexNode* node) {
  try {
    delete m_pSelection;
    m_pSelection = nullptr;
    if (!node || !node->record) {
      m_attachments.SetCurrentItem(nullptr, &m_nodes);
      return;
    }
    m_attachments.SetDownloading(true);
    if (m_returnedText.GetSafeHwnd()) m_returnedText.SetText("");
    SetDlgItemText(IDC_SEND_TITLE, "");
    if (m_pToolBar) m_pToolBar->ExecuteAction(4109);
    m_attachments.ClearAttachments();
    ResetSignatures();
    ShowSignature(m_publisherSign);
    m_pSelection = new tagZiXunInfoIndexNode(node->id, node->record, node->extra);
    // OnContentData parses with this current item and fetches attachments only if there is one. It
    // is set before the request goes out, and stays null for an item without attachments.
    m_attachments.SetCurrentItem(InfoItemAnnexCount(*node->record) > 0 ? node->record : nullptr, &m_nodes);
    // A fresh number makes OnInfoAnswer discard the content of an item chosen earlier, should it
    // arrive after this choice.
    m_cContentPacket = GetPacketIndex(1);
    CString id;
    id.Format("%u", (unsigned)node->id);
    short length = 0;
    char* packet = GetInfoRequestData(nullptr, m_cContentPacket, length, kInfoItemContent, "", (long)m_key.Get(),
                                      node->record, kCategorySection, id, "");
    if (packet && length > 0)
      if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendUnit(packet, length, 1, 1);
    delete[] packet;
    CString title = node->record->TextAt(11, 64);
    const int bracket = title.Find(']');
    // OnSubmit stores titles as "[category] title". In "[Daily] Steel" the bracket is at 6, and
    // Mid(8) skips it and the blank, leaving "Steel". Text without a closing bracket is shown
    // whole.
    if (bracket > 0) title = title.Mid(bracket + 2);
    SetDlgItemText(IDC_SEND_TITLE, title);
    tagZXSrvInfoValue star;
    // The lookup needs exactly one known grade bit; with none or several the grade list keeps its
    // selection.
    if (m_starMap.Lookup((long)(InfoIndexField::LevelGrades(*node->record) & kGradeBits), star))
      if (auto* grade = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_GRADE))) grade->SetCurSel(star.nOrder);
  } catch (...) {
    Box("OnListDataSelMsg");
  }
}

void CInfoSend::OnContentData(const char* data, int32_t length) {
  if (length < 1) return;
  ResetSignatures();
  m_attachments.ClearAttachments();
  CString text;
  CInfoAnnexArray annexes;
  // The parser splits the answer into text, attachments and two signatures. The second signature
  // has no control of its own here: it waits in m_secondSign until OnSubmit appends it again.
  ParseInfoContent(m_attachments.CurrentItem(), data, length, text, &annexes, &m_publisherSign, &m_secondSign);
  if (m_attachments.CurrentItem()) {
    // Placeholders are made before the download starts and before the parsed attachments are freed
    // below.
    m_attachments.AddPlaceholders(annexes);
    m_attachments.StartAttachmentDownload();
  }
  FreeInfoAnnexes(annexes);
  ShowSignature(m_publisherSign);
  auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_ROLE));
  // With no recognised role in the signature, the second entry is preselected.
  if (role && role->GetCurSel() < 0 && role->GetCount() > 1) role->SetCurSel(1);
  if (m_pEditor) m_pEditor->GetDocument().SetHtml(text);
}

void CInfoSend::OnSubmit() {
  // Either of the two rights is enough to publish.
  if ((m_nOperatorBits & (kRightPublish | kRightHeadOffice)) == 0) {
    Box("抱歉！！你没有权限发布信息！！请与管理员联系！！");
    return;
  }
  if (!Connected()) {
    Box("没有连接网络！");
    return;
  }
  CString title;
  if (!GetDlgItemTrimmedText(this, IDC_SEND_TITLE, title) || title.IsEmpty()) return;
  CString content = m_pEditor ? m_pEditor->GetDocument().GetDocumentHtml() : CString();
  // The second signature goes in ahead of the publisher's, which is built from the controls and
  // added only when both role and name are filled in.
  if (IsInfoSignRecord(&m_secondSign)) content += InfoSignRecordText(m_secondSign);
  auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_SEND_ROLE));
  if (role && GetDlgItem(IDC_SEND_NAME) && role->GetCurSel() >= 0) {
    CString roleText, name;
    role->GetLBText(role->GetCurSel(), roleText);
    GetDlgItemText(IDC_SEND_NAME, name);
    if (!roleText.IsEmpty() && !name.IsEmpty()) {
      InfoSignRecord sign;
      BuildInfoSignRecord(sign, 1, roleText, name);
      content += InfoSignRecordText(sign);
    }
  }
  CString category;
  GetDlgItemTrimmedText(this, IDC_SEND_CATEGORY, category);
  DWORD_PTR grade = 0;
  GetComboItemData(static_cast<CComboBox*>(GetDlgItem(IDC_SEND_GRADE)), grade, -1);
  // A grade of 0 means none was chosen, and the grade bits of the user's own attribute are used
  // instead.
  if (grade == 0) grade = (uint32_t)CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute & kGradeBits;

  const CTime now = CTime::GetCurrentTime();
  std::vector<InfoPublishAttachment> sent;
  int considered = 0;
  // Attachments of a reloaded item must all be present locally before it can be published again.
  // If some are missing, their download is started and the user has to submit once more.
  if (!m_attachments.CollectForPublication(now.GetTime(), sent, considered)) {
    Box("请先下载所有的附件!!!!!");
    m_attachments.StartAttachmentDownload();
    return;
  }
  // The record's time is moved on by the number the attachments reported, in seconds: with
  // considered at 3 it lies three seconds after now.
  const CTime stamp(now.GetTime() + considered);
  InfoIndex record;
  std::memset(&record, 0, sizeof record);
  StampInfoRecord(record, stamp);
  m_strTitle = "[" + category + "] " + title;
  // The title fills the field, without a terminating zero when it is that long.
  std::memcpy(record.m_szTitle, m_strTitle, strnlen(m_strTitle, sizeof record.m_szTitle));
  InfoIndexField::SetInt(record, 199, 1);
  // Offset 203 is the status that VoidSelectedItem changes; a new item starts with no state bit
  // set.
  InfoIndexField::SetInt(record, 203, 0);
  InfoIndexField::SetInt(record, 207, (int32_t)grade);
  for (size_t i = 0; i < sent.size(); ++i) record.SetAnnexId((int)i, sent[i].id);
  InfoIndexField::SetInt(record, 231, 1);
  InfoIndexField::SetInt(record, 235, m_nSender);
  const std::vector<uint8_t> payload = BuildPublishPayload(record, content, sent.data(), (int)sent.size());
  // Set before sending, since OnInfoAnswer has nothing but this flag to tell that a publish answer
  // is meant for this window.
  m_bAwaitingPublish = true;
  SendInfoPacket(kInfoPublish, payload.data(), (int32_t)payload.size());
}

void CInfoSend::VoidSelectedItem() {
  const int row = m_titles.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  tagZiXunInfoIndexNode* node = m_titles.NodeAt(row);
  if (!node || !node->record) return;
  const int32_t status = InfoIndexField::Status(*node->record);
  // Items with any of these bits are closed to voiding, which also stops a second voiding. Of the
  // bits used here, a plain 0 or a returned 0x8 passes; 0x8 becomes 0xC.
  if (status & (0x1 | 0x2 | 0x4)) {
    Box("不能修改该资讯!!");
    return;
  }
  // The local record is changed first because the operation sends that record, and the list reads
  // its state texts and colour from it.
  InfoIndexField::SetInt(*node->record, 203, status | 0x4);
  SendInfoItemOperation(node->record, node->extra, 0);
  // The row's state texts are the record's: it now reads "已作废".
  m_titles.RedrawItems(row, row);
}

ShowInfoModifyFn& InfoModifyDialogSlot() {
  // A static inside the function exists from the first call on, so another unit can fill the slot
  // during its own start-up, whatever the order. While it is empty, ShowInfoModifyDialog does
  // nothing.
  static ShowInfoModifyFn slot = nullptr;
  return slot;
}

void ShowInfoModifyDialog(CWnd* parent) {
  if (ShowInfoModifyFn open = InfoModifyDialogSlot()) open(parent);
}

// Keeps a single window: a hidden one is shown again with its contents, and a new one is built
// only if none exists. Users without operator rights get nothing.
void ShowInfoSendDialog(CWnd* parent) {
  if (CKqBaseMainFrame::m_sSrvCheckInfo.IsOperatorUser() == 0) return;
  if (CInfoSend* shown = CInfoSend::Instance()) {
    if (shown->GetSafeHwnd()) shown->ShowAgain();
    return;
  }
  auto* window = new CInfoSend(parent, nullptr);
  if (!window->GetSafeHwnd()) {
    delete window;
    return;
  }
  window->ShowWindow(SW_SHOW);
  // Starts the refresh timer, which needs the window to be visible, and repeats the base data
  // requests if the categories have not arrived yet.
  window->ShowAgain();
}

namespace {
// The initialiser runs at program start and enters this dialog in the shell's table, so the shell
// can open it without knowing the class. The constant exists just to trigger that.
const bool g_publishSlotFilled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::Publishing] =
      [](const kr::quote::ShellDialogArgs&) {
        CWinApp* app = AfxGetApp();
        ShowInfoSendDialog(app ? app->m_pMainWnd : nullptr);
        return 0;
      };
  return true;
}();
}  // namespace
