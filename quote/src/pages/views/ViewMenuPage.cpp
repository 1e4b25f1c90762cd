/*
 * Shows the program's menu tree as pages, each level drawn as one list, and runs the entry the
 * user picks. BuildMenuList draws the current level, whose item 0 is a header with layout and
 * title; OpenSelected goes down a level or runs an entry, and GoBack climbs up again. An entry's
 * text may end in a "?" and a target, which RunMenuItem turns into a page. m_menuRoot owns the
 * tree and m_menuCur only borrows a handle inside it, so it must be detached before it is pointed
 * elsewhere. m_ayMenuPath keeps the positions leading from the root to the current level.
 */
#include "pages/views/ViewMenuPage.h"

#include <KqBaseMainFrame.h>
#include <StockManager.h>

#include <cstdlib>

#include "DrawList.h"
#include "PublicData.h"
#include "app/QuoteboardApp.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/cutpage/ViewCutPage.h"

IMPLEMENT_DYNCREATE(CViewMenuPage, CKqBaseView)

BEGIN_MESSAGE_MAP(CViewMenuPage, CKqBaseView)
  ON_COMMAND_RANGE(CViewMenuPage::kFirstMenuCommand, CViewMenuPage::kLastMenuCommand, &CViewMenuPage::OnMenuCommand)
END_MESSAGE_MAP()

namespace {
constexpr short kTitleFont = 2020;
constexpr short kListFont = 2022;
constexpr short kTitleColour = 93;
constexpr short kListColour = 6;
constexpr int kHeaderLength = 126;
constexpr UINT kTradeCommand = 28905;
constexpr UINT kFrameFirst = 28788, kFrameLast = 28818;
constexpr int kReportPage = 26201;
constexpr int kMultiPage = 29849;
constexpr int kInfoPage = 28491;
constexpr short kClassMarket = 0x1101;
constexpr WORD kPickOne = 0x800, kClassOrBlock = 0x1000;

// The dialog works on the caller's info through a pointer, which holds because DoModal returns
// only once the dialog is closed.
INT_PTR ShowStockDialog(CWnd* parent, WORD mode, PageViewInfo* info) {
  CDlgSelStock dlg(parent);
  dlg.m_wSelectMode = mode;
  dlg.m_pPageInfo = info;
  return dlg.DoModal();
}

FontProperty* Font(short id) {
  CPublicData* settings = GetZetPublicData();
  return settings ? settings->GetFontEntry(id) : nullptr;
}

// Gives the address of the colour inside the settings, not a copy, or null when the settings or
// the entry are missing.
COLORREF* Colour(short id) {
  CPublicData* settings = GetZetPublicData();
  ColorProperty* c = settings ? settings->GetColorEntry(id) : nullptr;
  return c ? &c->m_lColor : nullptr;
}

// Page id -1 stands for the current page. The result is null when no child frame could be had.
CViewCutPage* ActiveCutPage(int nPageId) {
  auto* frame = dynamic_cast<CKqChildFrame*>(OpenPageFrame(nPageId, 1, nullptr, nullptr, 0));
  return frame ? frame->GetActiveCutPageView() : nullptr;
}

// The frame a command goes to (found or opened for the current page), then the focus.
void SendToPageFrame(UINT nID) {
  int command = (int)nID;
  CFrameWnd* frame = OpenPageFrame(-1, 1, nullptr, &command, 0);
  if (!frame) return;
  // OpenPageFrame was given the command's address and can change it; a zero afterwards means there
  // is nothing left to send, and only the focus moves.
  if (command) frame->SendMessage(WM_COMMAND, (WPARAM)command, 0);
  FocusViewWindow(frame);
}

CString EntryText(CMenu* menu, int pos) {
  CString text;
  menu->GetMenuString((UINT)pos, text, MF_BYPOSITION);
  return text;
}
}  // namespace

CViewMenuPage::CViewMenuPage() {
  // Set only while empty, so a chooser that was put in earlier stays in place.
  if (!ChooseStock) ChooseStock = &ShowStockDialog;
}

CViewMenuPage::~CViewMenuPage() {
  // Detach comes first: the handle belongs to the tree destroyed below, and m_menuCur's own
  // destructor would otherwise destroy it again.
  m_menuCur.Detach();
  if (m_menuRoot.GetSafeHmenu()) m_menuRoot.DestroyMenu();
}

// Reads "columns;rows;styles;title". The text "3;10;cur,cen;Main" gives 3 columns, 10 rows, the
// styles 0x100 | 0x2000 = 0x2100 and the title "Main". Anything past 126 characters is dropped,
// and without a third field hasStyles stays false, so BuildMenuList keeps the page name it has.
CViewMenuPage::Header CViewMenuPage::ParseHeader(const CString& text) {
  Header h;
  CString fields[4];
  int n = 0, start = 0;
  const CString s = text.Left(kHeaderLength);
  while (n < 4) {
    const int semi = s.Find(';', start);
    if (semi < 0) {
      // A closing semicolon still opens an empty field: "3;10;" has three fields, so it counts as
      // having styles and gets the blank title.
      if (start <= s.GetLength() && (n == 0 || start < s.GetLength() || n < 3)) fields[n++] = s.Mid(start);
      break;
    }
    fields[n++] = s.Mid(start, semi - start);
    start = semi + 1;
    if (n == 3) {
      // The fourth field takes the whole rest, so a title may contain semicolons.
      fields[n++] = s.Mid(start);
      break;
    }
  }
  h.columns = std::atoi(fields[0]);
  h.rows = n > 1 ? std::atoi(fields[1]) : 0;
  if (n > 2) {
    h.hasStyles = true;
    CString styles = fields[2];
    styles.MakeUpper();
    // The words are looked for anywhere in the upper-cased field, so their order, case and
    // separators do not matter.
    static const struct {
      const char* word;
      DWORD bit;
    } kWords[] = {{"CUR", 0x100}, {"INV", 0x200}, {"CDF", 0x400}, {"MUL", 0x800},
                  {"COL", 0x1000}, {"CEN", 0x2000}, {"VCE", 0x4000}, {"RHF", 0x8000}};
    for (const auto& w : kWords)
      if (styles.Find(w.word) >= 0) h.styles |= w.bit;
    h.title = n > 3 ? fields[3] : CString("   ");
  }
  return h;
}

void CViewMenuPage::SplitMenuText(const CString& text, CString& shown, CString& target) {
  // The last question mark divides the text, so the shown part may have its own: "A?B?80;12" gives
  // "A?B" and "80;12".
  const int q = text.ReverseFind('?');
  if (q < 0) {
    shown = text;
    target.Empty();
    return;
  }
  shown = text.Left(q);
  target = text.Mid(q + 1);
}

void CViewMenuPage::SetMenuTitle() {
  if (CDocument* doc = CScrollView::GetDocument()) doc->SetTitle("主菜单");
}

void CViewMenuPage::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0));
  SetMenuTitle();
  // The tree is loaded once; a further initial update draws from the one already there.
  if (!m_menuRoot.GetSafeHmenu()) m_menuRoot.LoadMenu(kMenuTree);
  BuildMenuList(0);
}

CDrawList* CViewMenuPage::GetList() {
  CPtrList* objects = GetObj();
  if (!objects || objects->IsEmpty()) return nullptr;
  // The list holds untyped pointers, so the head is first taken as the base type it was stored as.
  // The result is null if it is some other kind of object.
  return dynamic_cast<CDrawList*>(static_cast<CKqDrawObj*>(objects->GetHead()));
}

// Redraws the page for m_menuCur, starting at the root when no level is attached. nSelection
// counts list lines from 0, while menu positions start at 1 because of the header.
void CViewMenuPage::BuildMenuList(int nSelection) {
  if (!m_menuCur.GetSafeHmenu()) {
    if (!m_menuRoot.GetSafeHmenu()) return;
    m_menuCur.Attach(m_menuRoot.GetSafeHmenu());
  }
  const Header header = ParseHeader(EntryText(&m_menuCur, 0));
  if (header.hasStyles) m_strPageName = header.title;

  // The selection is emptied before the objects are deleted, and m_pCurObj cleared after, so
  // neither keeps pointing to a deleted object.
  GetSelection().RemoveAll();
  CPtrList* objects = GetObj();
  while (!objects->IsEmpty()) delete static_cast<CKqDrawObj*>(objects->RemoveHead());
  m_pCurObj = nullptr;

  CRect client;
  CWnd::GetClientRect(&client);
  SetScrollSizes(MM_TEXT, client.Size());
  Invalidate(FALSE);
  ClientToDoc(&client);
  if (::IsWindow(m_hWnd)) {
    CClientDC dc(this);
    FontProperty* title = Font(kTitleFont);
    CFont* old = title && title->GetFont() ? dc.SelectObject(title->GetFont()) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Leaves room for the title that DrawPageBack paints, so both must use the same font and the
    // same 10 units: with a height of 20 and a leading of 2 the title fills 10 to 32 and the list
    // starts at 32.
    client.top += tm.tmHeight + tm.tmExternalLeading + 10;
    if (old) dc.SelectObject(old);
  }
  auto* list = new CDrawList(client, header.columns, header.rows, Font(kListFont), Colour(kListColour), header.styles);
  CStringArray texts;
  const int count = m_menuCur.GetMenuItemCount();
  // Starts behind the header, which makes list line i the menu item i + 1.
  for (int pos = 1; pos < count; ++pos) {
    CString shown, target;
    SplitMenuText(EntryText(&m_menuCur, pos), shown, target);
    texts.Add(shown);
  }
  // From here the page's object list holds the list object, and the next BuildMenuList deletes it.
  AddObject(list);
  list->AddString(texts, this);
  list->SetCurSel(nSelection, this);
}

void CViewMenuPage::OnDraw(CDC* pDC) { CKqBaseView::OnDraw(pDC); }

void CViewMenuPage::DrawPageBack(CDC* pDC) {
  CRect rc;
  CWnd::GetClientRect(&rc);
  ClientToDoc(&rc);
  FontProperty* title = Font(kTitleFont);
  CFont* old = title && title->GetFont() ? pDC->SelectObject(title->GetFont()) : nullptr;
  if (COLORREF* colour = Colour(kTitleColour)) pDC->SetTextColor(*colour);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  rc.top += 10;
  rc.bottom = rc.top + tm.tmHeight + tm.tmExternalLeading;
  pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(m_strPageName, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The settings' font must not stay selected in a device context that belongs to the caller.
  if (old) pDC->SelectObject(old);
}

void CViewMenuPage::OnLButtonDown(UINT nFlags, CPoint point) {
  // The base class goes first because it settles which object is selected, and the test below
  // depends on that.
  CKqBaseView::OnLButtonDown(nFlags, point);
  if (GetSelection().GetCount() != 1) return;
  CDrawList* list = GetList();
  if (!list) return;
  CPoint doc = point;
  ClientToDoc(doc);
  const int hit = list->HitTest(doc, this, 1, nFlags);
  m_mouse.hitCode = hit;
  list->OnOpen(hit, this);
}

void CViewMenuPage::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // These three keys belong to the page behind the menu and are sent on to it. If there is no such
  // page, the key takes the normal way through the base class.
  if (nChar == VK_F3 || nChar == VK_F4 || nChar == VK_F6) {
    auto* frame = dynamic_cast<CKqChildFrame*>(OpenPageFrame(-1, 1, nullptr, nullptr, 0));
    CView* page = frame ? frame->GetActivePageView() : nullptr;
    if (page && ::IsWindow(page->GetSafeHwnd())) {
      page->SendMessage(WM_KEYDOWN, nChar, 0);
      return;
    }
  } else if (nChar == VK_F12) {
    CKqChildFrame* frame = GetActiveChildFrame();
    if (!frame) return;
    // Unlike the keys above, F12 also goes on to the base class after its command.
    frame->SendMessage(WM_COMMAND, kTradeCommand, 0);
  }
  CKqBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The drawn objects get the key first. A result other than zero means the key was taken.
int CViewMenuPage::ObjectsOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (const int taken = CKqBaseView::ObjectsOnChar(nChar, nRepCnt, nFlags)) return taken;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  int h = -1, v = -1;
  switch (nChar) {
    case VK_RETURN:
      if (!GetActiveChildFrame()) return 1;
      // With something typed in the input buffer, Enter is left to that input and opens nothing
      // here.
      return CKqBaseMainFrame::GetInputBuffer().IsEmpty() ? OpenSelected() : 0;
    // At the top level GoBack returns 0, so Escape is then left for others.
    case VK_ESCAPE: return GoBack();
    case VK_PRIOR: h = 0, v = SB_PAGEUP; break;
    case VK_NEXT: h = 0, v = SB_PAGEDOWN; break;
    case VK_END: ctrl ? (h = SB_LEFT, v = SB_BOTTOM) : (h = SB_RIGHT, v = 0); break;
    case VK_HOME: ctrl ? (h = SB_LEFT, v = SB_TOP) : (h = SB_LEFT, v = 0); break;
    case VK_LEFT: case VK_UP: h = 0, v = 0; break;
    case VK_RIGHT: h = SB_LINERIGHT, v = 0; break;
    case VK_DOWN: h = 0, v = SB_LINEDOWN; break;
    default: return 0;
  }
  // The low byte carries the horizontal step and the high byte the vertical one. Zero is both
  // SB_LINELEFT and SB_LINEUP, which is why Left and Up can share one case.
  OnScroll(MAKEWORD(h, v), 0, TRUE);
  return 1;
}

// Flag 1 fits the objects to the new size, flag 2 takes the scroll range away, and any other value
// does nothing.
void CViewMenuPage::SetPageSize(CSize size, int flag) {
  if (flag == 2) {
    SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0));
    return;
  }
  if (flag != 1) return;
  CRect rc(CPoint(0, 0), size);
  ClientToDoc(&rc);
  for (POSITION pos = GetObj()->GetHeadPosition(); pos;)
    static_cast<CKqDrawObj*>(GetObj()->GetNext(pos))->ResetSize(rc.Size(), this);
}

// Returns 0 only when no line is selected or no level is attached. Otherwise the key counts as
// used, even for an entry that leads nowhere.
int CViewMenuPage::OpenSelected() {
  CDrawList* list = GetList();
  const int selection = list ? list->GetCurSel() : -1;
  if (selection < 0 || !m_menuCur.GetSafeHmenu()) return 0;
  const int pos = selection + 1;
  const UINT id = m_menuCur.GetMenuItemID(pos);
  // A level is known by its submenu.
  if (CMenu* sub = m_menuCur.GetSubMenu(pos)) {
    // The handle is read before the Detach, and the Detach is needed because m_menuCur may hold
    // only one handle at a time.
    const HMENU next = sub->GetSafeHmenu();
    m_ayMenuPath.Add((UINT)pos);
    m_menuCur.Detach();
    m_menuCur.Attach(next);
    BuildMenuList(0);
    return 1;
  }
  CString shown, target;
  SplitMenuText(EntryText(&m_menuCur, pos), shown, target);
  // The menus read a target entry's 65535 back as 0: such an entry is known by its target.
  if (id == 0 && target.IsEmpty()) return 1;
  // The order of these tests matters: an id in the frame's range goes to the active frame even if
  // the entry has a target, and a target wins over the exit command and over ordinary ids.
  if (id >= kFrameFirst && id <= kFrameLast) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, id, 0);
  } else if (!target.IsEmpty()) {
    RunMenuItem(target);
  } else if (id == kExitCommand) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, id, 0);
  } else {
    SendToPageFrame(id);
  }
  return 1;
}

int CViewMenuPage::GoBack() {
  if (m_ayMenuPath.GetSize() == 0) return 0;
  const UINT taken = m_ayMenuPath[m_ayMenuPath.GetSize() - 1];
  m_ayMenuPath.RemoveAt(m_ayMenuPath.GetSize() - 1);
  HMENU level = m_menuRoot.GetSafeHmenu();
  for (INT_PTR i = 0; i < m_ayMenuPath.GetSize() && level; ++i) {
    CMenu* sub = CMenu::FromHandle(level)->GetSubMenu((int)m_ayMenuPath[i]);
    level = sub ? sub->GetSafeHmenu() : nullptr;
  }
  m_menuCur.Detach();
  // If the path no longer leads to a submenu, nothing is attached and BuildMenuList falls back to
  // the root.
  if (level) m_menuCur.Attach(level);
  BuildMenuList((int)taken - 1);
  return 1;
}

void CViewMenuPage::OnMenuCommand(UINT nID) { SendToPageFrame(nID); }

// A target is "type;options". "130;5" gives page type 130 with the options 5 | 0x8000 = 0x8005,
// while "130" alone takes that type's default. Returns 1 once the page is made, and 0 for an
// unknown type, a cancelled choice or a missing frame or page.
int CViewMenuPage::RunMenuItem(CString strTarget) {
  CKqChildFrame* active = GetActiveChildFrame();
  if (strTarget.IsEmpty() || !active) return 0;
  CStringArray fields;
  for (int start = 0;;) {
    const int semi = strTarget.Find(';', start);
    // Empty fields are kept, so "80;;3" has an empty second field and counts as having no options.
    fields.Add(semi < 0 ? strTarget.Mid(start) : strTarget.Mid(start, semi - start));
    if (semi < 0) break;
    start = semi + 1;
  }
  const bool hasNext = fields.GetSize() > 1 && !fields[1].IsEmpty();
  const long next = hasNext ? std::atol(fields[1]) : 0;
  PageViewInfo info;
  info.m_nPageType = std::atoi(fields[0]);
  const int type = info.m_nPageType;
  // Run from a menu before any menu page was made, the chooser is the program's own.
  auto choose = [&](WORD mode) { return (ChooseStock ? ChooseStock : &ShowStockDialog)(active, mode, &info) == IDOK; };
  CViewCutPage* target = nullptr;
  bool current = false;
  switch (type) {
    case 36: case 96:
      // Only the low 16 bits of the number are used, so 65537 becomes 1.
      info.m_nOptions = hasNext ? (int32_t)(uint16_t)next : 0x30;
      if (!choose(kPickOne)) return 0;
      current = true;
      break;
    case 105:
      if (!choose(kPickOne)) return 0;
      current = true;
      break;
    case 130: {
      info.m_nOptions = hasNext ? (int32_t)(next | 0x8000) : 0x8100;
      info.m_nMarket = kClassMarket;
      if (!choose(kClassOrBlock)) return 0;
      CString name;
      CodeInfo code{};
      // Takes market and code in one copy, which needs m_nMarket and m_szCode to lie in
      // PageViewInfo just as the fields of CodeInfo do. The default case below depends on the same
      // layout.
      std::memcpy(&code, &info.m_nMarket, sizeof code);
      if (GetSysPageName(&code, kReportPage, name) && !name.IsEmpty()) {
        // A page stored for the chosen class is preferred; when there is none or it cannot be
        // loaded, the general report page is used.
        if (CKqChildFrame* loaded = LoadPageViewInfo(active, name, &code)) target = loaded->GetActiveCutPageView();
      }
      if (!target) target = ActiveCutPage(kReportPage);
      break;
    }
    case 132: {
      info.m_nOptions = hasNext ? (int32_t)(next | 0x100) : 0x84;
      info.m_nMarket = kClassMarket;
      CViewCutPage* page = ActiveCutPage(kMultiPage);
      target = page ? page->GetTopCutPage() : nullptr;
      if (!target) return 0;
      break;
    }
    case 256: {
      info.m_nOptions = hasNext ? (int32_t)(next | 0x8000) : 0x8100;
      info.m_nMarket = kClassMarket;
      if (!choose(kClassOrBlock)) return 0;
      // Of the instrument chosen only the market is kept here.
      std::memset(info.m_szCode, 0, sizeof info.m_szCode);
      CViewCutPage* page = ActiveCutPage(kMultiPage);
      target = page ? page->GetTopCutPage() : nullptr;
      if (!target) return 0;
      break;
    }
    case 272: {
      info.m_nOptions = hasNext ? (int32_t)(next | 0x100) : 0x140;
      info.m_nMarket = kClassMarket;
      if (!choose(kClassOrBlock)) return 0;
      // Tested after the dialog, which has a pointer to info. A target of "272;74" gives 0x4A |
      // 0x100 = 0x14A and goes to the multi page, while the default 0x140 goes to the report page.
      if ((info.m_nOptions & 0xFF) == 0x4A) {
        CViewCutPage* page = ActiveCutPage(kMultiPage);
        target = page ? page->GetTopCutPage() : nullptr;
        if (!target) return 0;
      } else {
        target = ActiveCutPage(kReportPage);
      }
      break;
    }
    case 80:
      // An information page is told apart by its options alone, so without them there is nothing
      // to open.
      if (!hasNext) return 0;
      info.m_nOptions = (int32_t)next;
      target = ActiveCutPage(kInfoPage);
      break;
    default:
      // Types 16 to 34 each name an instrument, which is shown on the current page; a type with no
      // instrument behind it is refused.
      if (type < 16 || type > 34) return 0;
      if (const StockUserInfo* stock = CStockManager::GetCodeFromPageType(type))
        std::memcpy(&info.m_nMarket, &stock->m_stockCode, sizeof(CodeInfo));
      else
        return 0;
      current = true;
      break;
  }
  // The current page also steps in when the report or information page could not be opened.
  if (current || !target) target = ActiveCutPage(-1);
  if (!target) return 0;
  target->CreatePage(&info, 1, 1, nullptr, 0);
  target->SetSize(CRect(), -1);
  // The page must exist with its info before it is sized and asked for data. Type 80 gets no data
  // request from here.
  if (type != 80) target->RequestData();
  target->FocusContent();
  return 1;
}
