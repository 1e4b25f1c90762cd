/*
 * Shows the notices held in the data cache and writes each change straight back through
 * SaveNoticeFile. The cache is the only store: a tree leaf carries just a title, an icon and the
 * notice id as item data, and every action goes from that id back to the cached message. A
 * selection runs through OnSelChanged to ShowNotice, a right click through OnRightClick to
 * DeleteNotice. One static object serves the whole program, while its window is created, hidden
 * and destroyed separately.
 */
#include "dialogs/DlgNotifyViewer.h"

#include "app/resource.h"
#include "dealboard/core/trade_data_cache.h"
#include "dialogs/NoticeFile.h"
#include "text/FontFormat.h"
#include "text/TextFormat.h"

namespace {

// Indexes into the icon strip loaded in OnInitDialog; the bitmap's pictures must stand in this
// order.
enum { kImageSystem = 0, kImageAnnounce = 1, kImageUnread = 2, kImageRead = 3 };

google::protobuf::RepeatedPtrField<exchg::NotifyMessage>& Notices() {
  return *dealboard::CTradeDataCache::Instance().notices.mutable_notices();
}

// The pointer leads into the cache's own list, so a change made through it is what the next save
// writes; it must not be kept once the list changes.
exchg::NotifyMessage* FindNotice(int noticeId) {
  for (exchg::NotifyMessage& m : Notices())
    if (m.notice_id() == noticeId) return &m;
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgNotifyViewer, CXTPResizeDialog)
  ON_BN_CLICKED(IDC_NOTIFY_CLEAR, &CDlgNotifyViewer::OnClear)
  ON_NOTIFY(TVN_SELCHANGED, IDC_NOTIFY_TREE, &CDlgNotifyViewer::OnSelChanged)
  ON_NOTIFY(NM_RCLICK, IDC_NOTIFY_TREE, &CDlgNotifyViewer::OnRightClick)
END_MESSAGE_MAP()

CDlgNotifyViewer::CDlgNotifyViewer() : CXTPResizeDialog(IDD_NOTIFY_VIEWER, nullptr) {}
CDlgNotifyViewer::~CDlgNotifyViewer() = default;

CDlgNotifyViewer& CDlgNotifyViewer::Instance() {
  static CDlgNotifyViewer viewer;
  return viewer;
}

BOOL CDlgNotifyViewer::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  // The tree must be attached before anything below uses m_tree, and RebuildTree comes last
  // because it fills that control.
  m_tree.SubclassDlgItem(IDC_NOTIFY_TREE, this);
  SetResize(IDC_NOTIFY_TREE, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMLEFT);
  SetResize(IDC_NOTIFY_CLEAR, XTP_ANCHOR_BOTTOMLEFT, XTP_ANCHOR_BOTTOMLEFT);
  SetResize(IDC_NOTIFY_TEXT, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
  if (m_images.Create(IDB_NOTIFY_ICONS, 16, 0, RGB(0, 0, 0)))
    m_tree.SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_images.GetSafeHandle());
  m_tree.SendMessage(TVM_SETITEMHEIGHT, 22);
  LOGFONT lf{};
  if (CFont* f = GetFont()) f->GetLogFont(&lf);
  LOGFONT title = lf, time = lf, text = lf;
  // A negative height asks for the character height in pixels, without the internal leading a
  // positive one includes.
  title.lfHeight = -16;
  title.lfWeight = FW_BOLD;
  time.lfHeight = -14;
  text.lfHeight = -16;
  FontToCharFormat(title, RGB(0x30, 0x30, 0x30), m_cfTitle);
  FontToCharFormat(time, RGB(0x80, 0x80, 0x80), m_cfTime);
  FontToCharFormat(text, RGB(0, 0, 0), m_cfText);
  RebuildTree();
  return TRUE;
}

void CDlgNotifyViewer::RebuildTree() {
  // Before the window exists there is no tree to fill, so ClearNotices can still empty the cache
  // and the file.
  if (!m_tree.GetSafeHwnd()) return;
  m_tree.DeleteAllItems();
  m_hSystem = m_tree.InsertItem("系统消息", kImageSystem, kImageSystem);
  m_hAnnounce = m_tree.InsertItem("系统公告", kImageAnnounce, kImageAnnounce);
  auto& list = Notices();
  // Each insertion goes to the end of its root, so walking the list backwards puts its last entry
  // on top.
  for (int i = list.size() - 1; i >= 0; --i) {
    const exchg::NotifyMessage& m = list.Get(i);
    const int image = m.read() ? kImageRead : kImageUnread;
    HTREEITEM item = m_tree.InsertItem(m.title().c_str(), image, image, m.kind() == 1 ? m_hSystem : m_hAnnounce);
    // The id passes through uint32_t so that a negative one is not sign-extended in a 64-bit item;
    // the readers cast back the same way.
    m_tree.SetItemData(item, (DWORD_PTR)(uint32_t)m.notice_id());
  }
  m_tree.Expand(m_hSystem, TVE_EXPAND);
  m_tree.Expand(m_hAnnounce, TVE_EXPAND);
}

HTREEITEM CDlgNotifyViewer::FindItem(int noticeId) {
  for (HTREEITEM root : {m_hSystem, m_hAnnounce})
    for (HTREEITEM it = m_tree.GetChildItem(root); it; it = m_tree.GetNextSiblingItem(it))
      if ((int)(uint32_t)m_tree.GetItemData(it) == noticeId) return it;
  return nullptr;
}

bool CDlgNotifyViewer::ShowNotice(int noticeId) {
  exchg::NotifyMessage* m = FindNotice(noticeId);
  if (!m) return false;
  CWnd* pText = GetDlgItem(IDC_NOTIFY_TEXT);
  if (pText) {
    // Emptied first, because append only ever adds to the end.
    pText->SetWindowText("");
    auto append = [&](const CString& s, CHARFORMAT2& cf) {
      int end = pText->GetWindowTextLength();
      // An empty selection at the end makes the format apply to the text inserted next and leaves
      // the earlier parts as they are.
      pText->SendMessage(EM_SETSEL, end, end);
      pText->SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
      pText->SendMessage(EM_REPLACESEL, FALSE, (LPARAM)(LPCSTR)s);
    };
    append(CString(m->title().c_str()) + "\n", m_cfTitle);
    append(FormatTimestamp(m->time()) + "\n\n", m_cfTime);
    append(m->content().c_str(), m_cfText);
  }
  // m points into the cache, so the flag has to be set before the save below for the file to hold
  // it.
  m->set_read(true);
  if (HTREEITEM item = FindItem(noticeId)) m_tree.SetItemImage(item, kImageRead, kImageRead);
  SaveNoticeFile();
  return true;
}

bool CDlgNotifyViewer::DeleteNotice(int noticeId) {
  auto& list = Notices();
  for (int i = 0; i < list.size(); ++i) {
    if (list.Get(i).notice_id() != noticeId) continue;
    // One step at a time to the end keeps the others in their order.
    for (int k = i; k + 1 < list.size(); ++k) list.SwapElements(k, k + 1);
    // With ids 5, 7, 9, 11 and 7 to go, the swaps give 5, 9, 11, 7, and dropping the last leaves
    // 5, 9, 11.
    list.RemoveLast();
    SaveNoticeFile();
    if (HTREEITEM item = FindItem(noticeId)) m_tree.DeleteItem(item);
    return true;
  }
  return false;
}

void CDlgNotifyViewer::ClearNotices() {
  Notices().Clear();
  RebuildTree();
  SaveNoticeFile();
}

CString CDlgNotifyViewer::ShownText() {
  CString s;
  if (CWnd* pText = GetDlgItem(IDC_NOTIFY_TEXT)) pText->GetWindowText(s);
  return s;
}

void CDlgNotifyViewer::OnClear() { ClearNotices(); }

void CDlgNotifyViewer::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  HTREEITEM item = nm->itemNew.hItem;
  // The item is null when the selection goes away, and the two roots carry no notice id.
  if (item && item != m_hSystem && item != m_hAnnounce) ShowNotice((int)(uint32_t)m_tree.GetItemData(item));
  *pResult = 0;
}

void CDlgNotifyViewer::OnRightClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CPoint screen;
  ::GetCursorPos(&screen);
  TVHITTESTINFO hit{};
  hit.pt = screen;
  // The hit test wants client coordinates, while the menu further down opens at the screen
  // position.
  m_tree.ScreenToClient(&hit.pt);
  HTREEITEM item = (HTREEITEM)m_tree.SendMessage(TVM_HITTEST, 0, (LPARAM)&hit);
  if (!item || !(hit.flags & TVHT_ONITEM) || item == m_hSystem || item == m_hAnnounce) return;
  // Selecting a leaf that was not selected raises TVN_SELCHANGED, so a right click also shows the
  // notice and marks it read.
  m_tree.SelectItem(item);
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, ID_NOTICE_DELETE, "删除通知");
  // TPM_RETURNCMD hands back the chosen id instead of sending a command, and 0 when the menu is
  // dismissed.
  UINT chosen = (UINT)menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  if (chosen == ID_NOTICE_DELETE) DeleteNotice((int)(uint32_t)m_tree.GetItemData(item));
}

void ShowNotifyViewer() {
  CDlgNotifyViewer& v = CDlgNotifyViewer::Instance();
  if (!v.GetSafeHwnd()) {
    if (!v.Create(IDD_NOTIFY_VIEWER, nullptr)) return;
    v.CenterWindow();
  }
  // Rebuilt at every showing, since closing only hides the window and the cache may have changed
  // meanwhile.
  v.RebuildTree();
  v.ShowWindow(SW_SHOW);
}

// The static object outlives its window, so a later ShowNotifyViewer can create the window again.
void DestroyNotifyViewer() {
  CDlgNotifyViewer& v = CDlgNotifyViewer::Instance();
  if (v.GetSafeHwnd()) v.DestroyWindow();
}
