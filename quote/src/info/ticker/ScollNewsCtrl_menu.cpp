// The ticker's context menu, its commands and floating.
#include <ColumnCatalogue.h>
#include <KqFilePath.h>
#include <SysbenchMessages.h>

#include <cstring>

#include "info/ticker/ScollNewsCtrl.h"
#include "info/ticker/ScollSetSheet.h"
#include "info/ticker/TickerHooks.h"

using namespace kr::quote::ticker;

namespace {
// Bulletin i takes command 1080 + i, so three bulletins use 1080 to 1082.
constexpr UINT kFirstBulletinCommand = 1080;
constexpr int kFieldFirst = 10000, kFieldLast = 10100;
// These get no unticked entry in the menu; apart from 10047, one that is already shown can still
// appear ticked.
const int kLeftOut[] = {10047, 10058, 10068, 10073, 10074};

// The field names of the column group "股票行情字段": id → name, in the group's order.
std::vector<std::pair<int, CString>> GroupFields() {
  std::vector<std::pair<int, CString>> out;
  for (int id = kFieldFirst; id <= kFieldLast; ++id) {
    const CString name = kr::quote::ticker::FieldName(id);
    if (id == 10047 || name.IsEmpty()) continue;
    if (!name.IsEmpty()) out.emplace_back(id, name);
  }
  return out;
}
}  // namespace

namespace kr::quote::ticker {
// The catalogue's group wins whenever it exists: an id it lacks gives an empty name, which
// GroupFields skips, and the table below is not tried.
CString FieldName(int id) {
  if (CMapWordToPtrEx* group = jwTableColumnBase::GetMap(CString("股票行情字段"))) {
    void* p = nullptr;
    if (group->Lookup((WORD)id, p) && p) return static_cast<CZetTableColProperty*>(p)->m_strName;
    return CString();
  }
  static const std::pair<int, const char*> kNames[] = {
      {10047, "名称"},   {10048, "开盘"},   {10049, "现价"},   {10050, "涨跌"},   {10051, "总手"},
      {10052, "现手"},   {10053, "最高"},   {10054, "最低"},   {10055, "买入"},   {10056, "卖出"},
      {10057, "涨幅%"},  {10059, "昨收"},   {10060, "量比"},   {10061, "委买价"}, {10062, "委买量"},
      {10063, "委卖价"}, {10064, "委卖量"}, {10065, "内盘"},   {10066, "外盘"},   {10067, "金额"},
      {10069, "均价"},   {10070, "振幅"},   {10071, "委比"},   {10072, "委差"}};
  for (const auto& [i, n] : kNames)
    if (i == id) return n;
  return CString();
}
}  // namespace kr::quote::ticker

void CScollNewsCtrl::ShowContextMenu(CPoint screen) {
  CMenu menu;
  if (!menu.LoadMenu(115)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  const uint16_t mode = Settings().mode;
  popup->CheckMenuItem(1, MF_BYCOMMAND | ((mode & kShowNews) ? MF_CHECKED : 0));
  popup->CheckMenuItem(2, MF_BYCOMMAND | ((mode & kShowBlock) ? MF_CHECKED : 0));
  popup->CheckMenuItem(4, MF_BYCOMMAND | ((mode & kMultiLine) ? MF_CHECKED : 0));
  popup->CheckMenuItem(5, MF_BYCOMMAND | ((mode & kFloating) ? MF_CHECKED : 0));
  popup->CheckMenuItem(30, MF_BYCOMMAND | ((mode & kShowBulletins) ? MF_CHECKED : 0));
  CMenu fields;
  fields.CreatePopupMenu();
  const auto group = GroupFields();
  // Shown fields come first, ticked and in their shown order; the others follow by ascending id.
  for (int id : ShownFields()) {
    if (id == 10047) continue;
    for (const auto& [gid, name] : group)
      if (gid == id) fields.AppendMenu(MF_STRING | MF_CHECKED, (UINT)id, name);
  }
  for (const auto& [gid, name] : group) {
    // With false, ToggleField serves as a test: a true result skips the field as one already
    // listed.
    if (std::find(std::begin(kLeftOut), std::end(kLeftOut), gid) != std::end(kLeftOut) || ToggleField(gid, false))
      continue;
    fields.AppendMenu(MF_STRING, (UINT)gid, name);
  }
  // Detach leaves the submenu to its parent menu, which destroys it; otherwise the destructor of
  // fields would destroy it as well.
  popup->AppendMenu(MF_POPUP, (UINT_PTR)fields.Detach(), "股票行情列设置");
  // Positions count from 0, so a docked ticker loses the second entry; appending at the end does
  // not shift it.
  if (!m_bFloating) popup->RemoveMenu(1, MF_BYPOSITION);
  if (!m_bulletins.empty()) {
    CMenu list;
    list.CreatePopupMenu();
    for (size_t i = 0; i < m_bulletins.size(); ++i)
      list.AppendMenu(MF_STRING, kFirstBulletinCommand + (UINT)i,
                      CString(m_bulletins[i]->m_index.m_szTitle, (int)strnlen(m_bulletins[i]->m_index.m_szTitle, 64)));
    popup->AppendMenu(MF_POPUP, (UINT_PTR)list.Detach(), "查看当前实时公告");
  }
  // TPM_RETURNCMD returns the choice instead of sending WM_COMMAND; 0 means nothing was chosen.
  const UINT id = (UINT)popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, this);
  if (id) OnMenuCommand(id);
}

// A bulletin command changes no setting and returns early; any other id reaches SaveSettings at
// the end.
void CScollNewsCtrl::OnMenuCommand(UINT id) {
  TickerSettings& s = Settings();
  CWnd* main = AfxGetMainWnd();
  if (id >= kFirstBulletinCommand && id < kFirstBulletinCommand + m_bulletins.size()) {
    OpenBulletinList(m_bulletins[id - kFirstBulletinCommand]);
    return;
  }
  switch (id) {
    case 1:
      s.mode ^= kShowNews;
      LoadItems(), RecalcLayout(), FlushRequests();
      break;
    case 2:
      s.mode ^= kShowBlock;
      if (s.mode & kShowBlock) {
        // Switching the block on does not reload here: the main frame is asked, with this ticker
        // as LPARAM, and SendMessage returns only once it has answered.
        if (CWnd* frame = MainFrameWindow()) frame->SendMessage(JW_USER_COMPILEDATA, 1, (LPARAM)this);
      } else {
        LoadItems(), RecalcLayout();
      }
      FlushRequests();
      break;
    case 30:
      s.mode ^= kShowBulletins;
      LoadItems(), RecalcLayout(), FlushRequests();
      break;
    case 6: ActivateMainWindow(); break;
    case 7:
      if (main) main->ShowWindow(SW_MINIMIZE), main->ShowWindow(SW_HIDE);
      break;
    case 8:
      // Posted rather than sent, so the close is handled after this method has saved the settings.
      if (main) main->PostMessage(WM_CLOSE);
      break;
    case 3: s.mode ^= kModeUnused; break;
    case 4: {
      const bool toMulti = !(s.mode & kMultiLine);
      // Both bits are cleared before one is set, so the two line modes never stand together.
      s.mode = (uint16_t)((s.mode & ~(kMultiLine | kSingleLine)) | (toMulti ? kMultiLine : kSingleLine));
      if (m_bFloating) {
        CRect rc;
        GetWindowRect(&rc);
        rc.bottom = rc.top + (toMulti ? 4 : 1) * LineHeight();
        MoveWindow(&rc);
      }
      // The client loses or gains the caption with the mode.
      CRect c;
      GetClientRect(&c);
      // Called directly because a docked window keeps its size here and so gets no WM_SIZE of its
      // own.
      OnSize(0, c.Width(), c.Height());
      break;
    }
    case 5: ToggleFloating(); break;
    case 20: {
      if (GetTickerHooks().settingsSheet) {
        if (GetTickerHooks().settingsSheet() == IDOK) ApplySettings();
      } else {
        CScollSetSheet sheet("设置", this);
        if (sheet.DoModal() == IDOK) ApplySettings();
      }
      break;
    }
    default:
      if ((int)id >= kFieldFirst && (int)id <= kFieldLast) {
        ToggleField((int)id, true);
        LoadItems();
        // The item hit at mid width, 3 pixels below the top, becomes the start of the new layout.
        RecalcLayout(HitTest(CPoint(m_rcClient.left + m_rcClient.Width() / 2, m_rcClient.top + 3)));
        FlushRequests();
      }
      break;
  }
  SaveSettings();
}

// Only a floating window is resized. With a line of 20 pixels, a single-line window 55 high
// becomes 20, a multi-line one keeps 55 but grows from 12 to 20, and a width of 250 becomes 300.
// The layout is redone even if the size stays, since font or colours may have changed.
void CScollNewsCtrl::ApplySettings() {
  SaveSettings();
  if (m_bFloating) {
    CRect rc;
    GetWindowRect(&rc);
    const int line = LineHeight();
    if (!Multi()) rc.bottom = rc.top + line;
    else if (rc.Height() < line) rc.bottom = rc.top + line;
    if (rc.Width() < 300) rc.right = rc.left + 300;
    MoveWindow(&rc);
  }
  RecalcLayout();
}

// Floating or docking destroys the window and creates another on the same C++ object, so
// rectangles of the old window must be read before DestroyWindow.
void CScollNewsCtrl::ToggleFloating() {
  TickerSettings& s = Settings();
  CWnd* parent = FirstParent();
  if (!(s.mode & kFloating)) {
    CRect rc(s.floating);
    const bool saved = !rc.IsRectEmpty();
    if (!saved) GetWindowRect(&rc);
    // A saved rectangle supplies only the top left corner; height and width are set afresh.
    rc.bottom = rc.top + ((s.mode & kMultiLine) ? 4 : 1) * LineHeight();
    rc.right = rc.left + 400;
    if (!saved) {
      // Without a saved place the window is centred: 400 by 80 on a 1920 by 1080 screen lands at
      // 760, 500.
      const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
      rc.OffsetRect((cx - rc.Width()) / 2 - rc.left, (cy - rc.Height()) / 2 - rc.top);
    }
    s.mode |= kFloating;
    DestroyWindow();
    CreateWindowed(parent, rc, true);
    CRect c;
    GetClientRect(&c);
    // Sent by hand so that the client rectangles match the new window.
    SendMessage(WM_SIZE, 0, MAKELPARAM(c.Width(), c.Height()));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow();
  } else {
    s.mode &= (uint16_t)~kFloating;
    CRect rc(0, 0, 300, 26);
    DestroyWindow();
    CreateWindowed(parent, rc, false);
    CRect c;
    GetClientRect(&c);
    SendMessage(WM_SIZE, 0, MAKELPARAM(c.Width(), c.Height()));
    ActivateMainWindow();
  }
  // The parent gets its own unchanged size again, so that it can lay out its children now that the
  // ticker has left or returned.
  if (parent && ::IsWindow(parent->GetSafeHwnd())) {
    CRect pc;
    parent->GetClientRect(&pc);
    parent->SendMessage(WM_SIZE, 0, MAKELPARAM(pc.Width(), pc.Height()));
  }
}
