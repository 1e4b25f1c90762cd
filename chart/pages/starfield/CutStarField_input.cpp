// The star-field page's cross-hair and value boxes, keys, axis menu, export and drawing.
#include <afxwin.h>

#include <algorithm>

#include "AnalisysObjData.h"
#include "CutStarField.h"
#include "DrawTStarField.h"
#include "DrawTip.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "StarFieldProfile.h"
#include "kr/paths.h"

namespace {

// Turns mouse, keyboard and menu input into a cross-hair position, a pair of axis columns and a
// text export. MouseMove and OnKey both go through HitTest, which moves the cross-hair with
// SetCursorPos and fills m_tip for the two value boxes in the chart's margins. The cross-hair is
// XOR-drawn, so m_ptCursor must match what is on the screen; a negative x means there is none. A
// menu command changes m_lXColumn or m_lYColumn in MenuMsg, which then stores the pair and
// requests data. The menu code gets each command's column from ColumnOf, where 0 means the command
// has none.
constexpr UINT kMenuStarField = 26039;
constexpr int kInset = 8;
constexpr int kBoxSize = 100;
constexpr int kShiftStep = 80;
constexpr long kPriceX = 11157, kPriceY = 10049, kRiseY = 10057;
constexpr UINT kTipMessage = 30003;
constexpr UINT kDropStock = 13;

using starfield::kSectionX;
using starfield::kSectionY;
using starfield::Profile;

// The column behind an axis command: the profile's, else the built-in list's.
long ColumnOf(UINT command) {
  // A command outside the X range is treated as a Y command, so callers must pass one from either
  // range.
  const bool x = command >= CCutStarField::kFirstXCommand && command <= CCutStarField::kLastXCommand;
  const UINT first = x ? CCutStarField::kFirstXCommand : CCutStarField::kFirstYCommand;
  const long* defaults = x ? starfield::kDefaultXColumns : starfield::kDefaultYColumns;
  // The built-in lists hold ten columns: kFirstXCommand + 2 gives 11174, while kFirstXCommand + 10
  // is past the list and gives 0.
  const long fallback = command - first < 10 ? defaults[command - first] : 0;
  CWinApp* app = Profile();
  if (app == nullptr) return fallback;
  return (long)app->GetProfileInt(x ? kSectionX : kSectionY, starfield::CommandKey(command), 0);
}

// The popup of the menu (at any depth) that holds the command.
CMenu* PopupHolding(CMenu* menu, UINT command) {
  if (menu == nullptr) return nullptr;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    // GetMenuItemID returns -1 for an entry that opens a sub-menu, so such an entry does not match
    // here and is searched below instead.
    if (menu->GetMenuItemID(i) == command) return menu;
    if (CMenu* sub = menu->GetSubMenu(i))
      if (CMenu* found = PopupHolding(sub, command)) return found;
  }
  return nullptr;
}

// The axis popup lists the columns the profile names, one command each.
void FillAxisPopup(CMenu* popup, UINT first, UINT last) {
  if (popup == nullptr) return;
  while (popup->GetMenuItemCount() > 0) popup->DeleteMenu(0, MF_BYPOSITION);
  for (UINT c = first; c <= last; ++c) {
    const long column = ColumnOf(c);
    // A command without a column gets no entry. The others keep their own command numbers, so an
    // entry's position in the popup does not tell its command.
    if (column == 0) continue;
    popup->AppendMenu(MF_STRING, c, CDrawTStarField::ColumnName(column));
  }
}

}  // namespace

// This is the range the cursor keys may reach: a chart from x 0 to 400 gives 8 to 392. Without a
// figure it is an empty rectangle at the origin.
CRect CCutStarField::ValueRect() const {
  if (m_pFigure == nullptr) return CRect(0, 0, 0, 0);
  CRect r = m_pFigure->GetChartRect();
  r.DeflateRect(kInset, kInset);
  return r;
}

int CCutStarField::MoveTo(const CRect& rect, CKqView* view) {
  m_rect = rect;
  m_rcInvalid = rect;
  if (m_pFigure != nullptr) m_pFigure->MoveTo(rect, view);
  return 1;
}

void CCutStarField::Draw(CKqBaseDC* dc, CRect&) { Draw(dc); }

// Must run on a freshly painted chart. XOR-drawing over a cross-hair that is still visible would
// erase it.
void CCutStarField::Draw(CKqBaseDC* dc) {
  // The figure painted the chart afresh: the remembered cross-hair goes back on it.
  if (dc == nullptr || m_ptCursor.x < 0) return;
  const CPoint at = m_ptCursor;
  DrawCursorLine(dc, at);
}

// Draws by XOR, so the same call at the same point both shows and erases the cross-hair. A point
// outside the chart draws nothing and leaves m_ptCursor as it was.
void CCutStarField::DrawCursorLine(CDC* dc, CPoint pt) {
  if (dc == nullptr || m_pFigure == nullptr) return;
  const CRect chart = m_pFigure->GetChartRect();
  if (!chart.PtInRect(pt)) return;
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data != nullptr ? data->GetColorEntry(55) : nullptr;  // "移动光标线"
  CPen pen(c != nullptr ? c->m_nPenStyle : PS_SOLID, c != nullptr ? c->m_nWidth : 1,
           c != nullptr ? c->m_lColor : RGB(128, 128, 128));
  // The old raster mode is put back at the end; otherwise later drawing on this DC would be XORed
  // too.
  const int rop = dc->SetROP2(R2_XORPEN);
  CPen* old = dc->SelectObject(&pen);
  // Stays inside the chart's border. LineTo leaves out its end point, so a chart from y 10 to 110
  // gets pixels 11 to 108.
  dc->MoveTo(pt.x, chart.top + 1);
  dc->LineTo(pt.x, chart.bottom - 1);
  dc->MoveTo(chart.left + 1, pt.y);
  dc->LineTo(chart.right - 1, pt.y);
  // The pen must leave the DC before its destructor runs, because GDI does not delete a pen that
  // is still selected.
  dc->SelectObject(old);
  dc->SetROP2(rop);
  m_ptCursor = pt;
}

void CCutStarField::SetCursorPos(CPoint pt, CKqView* view) {
  if (view == nullptr) view = m_pParentView;
  CWnd* wnd = view != nullptr ? view->GetSelfWnd() : nullptr;
  // With no window to draw on, the point is just remembered, and the next Draw paints the
  // cross-hair there.
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) {
    m_ptCursor = pt;
    return;
  }
  CClientDC dc(wnd);
  view->OnPrepareDC(&dc, nullptr);
  // Drawing at the remembered point again erases the old cross-hair. This must come before
  // m_ptCursor changes, or the old lines would stay on the screen.
  if (m_ptCursor.x >= 0) DrawCursorLine(&dc, m_ptCursor);
  m_ptCursor = CPoint(-1, -1);
  DrawCursorLine(&dc, pt);
  // A point outside the chart is stored as well. DrawCursorLine drew nothing for it and will draw
  // nothing when asked to erase it, so drawing and erasing stay paired.
  m_ptCursor = pt;
}

// The result is 0 in either case; what counts is the effect: the hit object, the cross-hair and
// the texts of the value boxes.
int CCutStarField::HitTest(CPoint point, CKqView* view, int, UINT) {
  if (m_pFigure == nullptr || !m_pFigure->GetRect().PtInRect(point)) return 0;
  m_pHitObj = m_pFigure;
  SetCursorPos(point, view);
  m_tip.Empty();
  if (m_pFigure->GetTipText(&m_tip, 0, point)) {
    if (m_pHorTip != nullptr) m_pHorTip->SetText(m_tip.m_strTime);
    if (m_pVerTip != nullptr) m_pVerTip->SetText(m_tip.m_strValue);
  } else if (m_pVerTip != nullptr) {
    // Without a tip the box is blanked so that it does not go on showing an earlier value.
    m_pVerTip->SetText("");
  }
  return 0;
}

// Places one box in the strip below the chart at the pointer's x and one in the strip to its left
// at the pointer's y. Returns 1 even off the chart, where the boxes and the cross-hair are not
// moved.
int CCutStarField::MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CCutBase::MouseMove(flags, pt, msg);
  if (m_pFigure == nullptr || m_pParentView == nullptr) return 0;
  CKqLinear<float>* g = m_pFigure->GetLinear();
  if (g == nullptr) return 0;
  // The boxes are made on the first move that finds one missing, and are still tested for null
  // before use below.
  if (m_pHorTip == nullptr || m_pVerTip == nullptr) CreateTip(m_pParentView);
  const CRect chart = m_pFigure->GetChartRect();
  const CRect margin = g->GetMargin();
  const CRect bottom(chart.left, chart.bottom, chart.right, chart.bottom + margin.bottom);
  const CRect left(chart.left - margin.left, chart.top, chart.left, chart.bottom);
  // Both strips are repainted whole, since a box may have stood anywhere along them.
  InvalObject(bottom);
  InvalObject(left);
  if (!chart.PtInRect(pt)) return 1;
  HitTest(pt, m_pParentView, 0, flags);
  if (m_pHorTip != nullptr) {
    // The box starts at the pointer and flips to its left near the chart's edge. With chart.right
    // 500, x 400 gives a box from 400 to 500, while x 450 leaves 50 and gives 350 to 450.
    const int x = chart.right - pt.x < kBoxSize ? pt.x - kBoxSize : pt.x;
    m_pHorTip->MoveTo(CRect(x, bottom.top, x + kBoxSize, bottom.bottom), m_pParentView);
    m_pHorTip->ShowObject(1, m_pParentView);
  }
  if (m_pVerTip != nullptr) {
    // The same flip upwards: with chart.bottom 300, y 200 gives 200 to 300 and y 250 gives 150 to
    // 250.
    const int y = pt.y + kBoxSize > chart.bottom ? pt.y - kBoxSize : pt.y;
    m_pVerTip->MoveTo(CRect(left.left, y, left.right, y + kBoxSize), m_pParentView);
    m_pVerTip->ShowObject(1, m_pParentView);
  }
  return 1;
}

int CCutStarField::UpdateTipText(UINT, CPoint, CWnd*, void*) {
  if (m_tip.m_strTitle.IsEmpty()) m_tip.m_strTitle = "星空图";
  if (m_pParentView != nullptr) m_pParentView->SendMsg(kTipMessage, (LPARAM)&m_tip);
  return 1;
}

// For kDropStock, lParam must point to a StockUserInfo. Other messages and a null pointer return 0
// and change nothing.
long CCutStarField::OnDragData(UINT msg, LPARAM lParam) {
  if (msg != kDropStock || lParam == 0) return 0;
  SetSelectedStar(reinterpret_cast<StockUserInfo*>(lParam), nullptr);
  return 1;
}

// The movement keys compute a new point, hold it within ValueRect and then take the mouse's path,
// so both inputs update the same boxes. Returns 0 for keys the page does not use.
int CCutStarField::OnKey(UINT key, UINT, UINT) {
  if (m_pParentView == nullptr) return 0;
  CPoint at = m_ptCursor;
  const CRect r = ValueRect();
  if (at.x < 0 || at.y < 0) {
    // The first cursor key starts at the selected star.
    const StarFieldItem* star = GetSelectedStar();
    at = star != nullptr && m_pFigure != nullptr ? m_pFigure->ValueToDoc(CDoublePoint(star->X(), star->Y()))
                                                  : r.CenterPoint();
  }
  // GetKeyState is negative while the key is down, so Shift moves 80 units at a time instead of 1.
  const int step = ::GetKeyState(VK_SHIFT) < 0 ? kShiftStep : 1;
  switch (key) {
    case VK_RETURN:
      if (m_pFigure == nullptr || m_ptCursor.x < 0) return 0;
      return m_pFigure->MouseDBDown(0, m_ptCursor, nullptr);
    case VK_PRIOR:
    case VK_NEXT: {
      StockUserInfo* next = m_pParentView->GetPrevNextStock(GetStock(), key == VK_NEXT ? 1 : 0);
      // When there is no neighbour the selection stays, yet the key still counts as handled.
      if (next != nullptr) SetSelectedStar(next, nullptr);
      return 1;
    }
    case VK_HOME: at.x = r.left; break;
    case VK_END: at.x = r.right; break;
    case VK_LEFT: at.x -= step; break;
    case VK_RIGHT: at.x += step; break;
    case VK_UP: at.y -= step; break;
    case VK_DOWN: at.y += step; break;
    default: return 0;
  }
  if (m_pFigure == nullptr) return 1;
  // A step past the edge stops on it: 30 units from r.right, Shift+Right lands on r.right.
  at.x = std::clamp<int>(at.x, r.left, r.right);
  at.y = std::clamp<int>(at.y, r.top, r.bottom);
  // HitTest and MouseMove set the same point again. Each time the cross-hair is erased before it
  // is drawn, so one remains visible.
  SetCursorPos(at, m_pParentView);
  HitTest(at, m_pParentView, 0, 0);
  MouseMove(0, at, nullptr);
  return 1;
}

UINT CCutStarField::GetMenuID(UINT, CPoint pt) {
  return m_pFigure != nullptr && m_pFigure->GetChartRect().PtInRect(pt) ? kMenuStarField : (UINT)-1;
}

int CCutStarField::RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) {
  if (view == nullptr) view = m_pParentView;
  // Outside the chart GetMenuID gives -1, and the click goes to the base class.
  if (view == nullptr || GetMenuID(0, pt) != kMenuStarField) return CCutBase::RButtonUp(flags, pt, view, msg);
  CMenu menu;
  if (!menu.LoadMenu(kMenuStarField)) return 0;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return 0;
  OnMenu(popup);
  const int chosen = view->CreatePopupMenu(kMenuStarField, pt, *popup, view->GetSelfWnd(), 0, 0);
  // MenuMsg returns 0 for a command it does not know; that command is sent on to the view's
  // window.
  if (chosen > 0 && MenuMsg((UINT)chosen, 0) == 0 && view->GetSelfWnd() != nullptr)
    view->GetSelfWnd()->SendMessage(WM_COMMAND, (WPARAM)chosen, 0);
  return 1;
}

int CCutStarField::OnMenu(CMenu* menu) {
  if (menu == nullptr) return 0;
  // Both popups are refilled before any mark is set, because refilling deletes the entries
  // together with their marks.
  FillAxisPopup(PopupHolding(menu, kFirstXCommand), kFirstXCommand, kLastXCommand);
  FillAxisPopup(PopupHolding(menu, kFirstYCommand), kFirstYCommand, kLastYCommand);
  // The first command with the current column gets the mark. The built-in X list holds 11182 at
  // offsets 5 and 6, so offset 5 is marked.
  for (UINT c = kFirstXCommand; c <= kLastXCommand; ++c)
    if (ColumnOf(c) == m_lXColumn) {
      menu->CheckMenuRadioItem(kFirstXCommand, kLastXCommand + 1, c, MF_BYCOMMAND);
      break;
    }
  for (UINT c = kFirstYCommand; c <= kLastYCommand; ++c)
    if (ColumnOf(c) == m_lYColumn) {
      menu->CheckMenuItem(c, MF_BYCOMMAND | MF_CHECKED);
      break;
    }
  if (m_lXColumn == kPriceX && m_lYColumn == kPriceY) menu->CheckMenuItem(kPriceField, MF_BYCOMMAND | MF_CHECKED);
  if (m_lXColumn == kPriceX && m_lYColumn == kRiseY) menu->CheckMenuItem(kRiseField, MF_BYCOMMAND | MF_CHECKED);
  return 1;
}

long CCutStarField::MenuMsg(UINT msg, LPARAM) {
  if (msg >= kFirstXCommand && msg <= kLastXCommand) {
    // A command without a column leaves the axis unchanged.
    if (const long column = ColumnOf(msg)) m_lXColumn = column;
  } else if (msg >= kFirstYCommand && msg <= kLastYCommand) {
    if (const long column = ColumnOf(msg)) m_lYColumn = column;
  } else if (msg == kPriceField || msg == kRiseField) {
    // These two commands set both axes at once: X to 11157, and Y to 10049 or 10057.
    m_lXColumn = kPriceX;
    m_lYColumn = msg == kPriceField ? kPriceY : kRiseY;
  } else {
    return 0;
  }
  // The new columns must be in place before these calls, so that the saved setting and the request
  // describe the same pair.
  WriteColumns();
  SetPageInfo(nullptr);
  RequestData();
  return 1;
}

CString CCutStarField::ExportText(const CTime& when) {
  CString name = m_pFigure != nullptr ? m_pFigure->GetPKLineName() : CString();
  CString text;
  text.Format(
      "标    题:星空图数据文本导出文件\r\n导出时间:%s\r\n分类名称:%s; 总:%d个\r\n横轴(X) :%s\r\n纵轴(Y) "
      ":%s\r\n\r\n代码   \t名称   \t\t横轴数值\t纵轴数值\r\n",
      (const char*)when.Format("%Y-%m-%d %A %H:%M"), (const char*)name, m_nStars,
      (const char*)CDrawTStarField::ColumnName(m_lXColumn), (const char*)CDrawTStarField::ColumnName(m_lYColumn));
  for (int i = 0; i < m_nStars; ++i) {
    const StarFieldItem& s = m_pStars[i];
    // A star without an instrument has no code or name to print, so it gets no row.
    if (s.m_pStock == nullptr) continue;
    CString line;
    line.Format("%s\t%s\t%.2f\t%.2f\r\n", (const char*)s.m_pStock->GetKey(), (const char*)s.m_pStock->GetName(), s.X(),
                s.Y());
    text += line;
  }
  return text;
}

// Returns 1 once the text is written and -1 after showing a message box. Mode 2 is left entirely
// to the base class.
int CCutStarField::OutPutToFile(CString path, int mode, CWnd* wnd) {
  if (mode == 2) return CCutBase::OutPutToFile(path, mode, wnd);
  if (m_pStars == nullptr || m_nStars <= 0 || m_pFigure == nullptr) {
    CString message;
    message.Format("没有任何%s数据", "星空图");
    ::MessageBox(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr, message, "星空图", MB_OK | MB_ICONERROR);
    return -1;
  }
  const CString text = ExportText(CTime::GetCurrentTime());
  DWORD error = 0;
  std::string native;
  if (path.IsEmpty() || !kr::ResolvePath(path, &native)) error = ERROR_PATH_NOT_FOUND;
  // The write is tried only when the path was resolved; if it fails, it supplies the error number
  // shown below.
  if (error != 0 ||
      !kr::WriteFileAtomically(native, std::string((const char*)text, (size_t)text.GetLength()), &error)) {
    CString message;
    message.Format("无法写入文件 %s (错误 %lu)", (const char*)path, (unsigned long)error);
    ::MessageBox(wnd != nullptr ? wnd->GetSafeHwnd() : nullptr, message, "星空图", MB_OK | MB_ICONERROR);
    return -1;
  }
  return 1;
}
