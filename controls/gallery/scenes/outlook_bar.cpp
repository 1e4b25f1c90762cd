// The outlook bar as the client's side panel shows it: large icons, small icons scrolled
// with both arrows, hover and selection looks, only the selected header, a folder carrying
// a list window, and an item being renamed.
#include "TykCoolOutBarCtrl.h"
#include "gallery.h"
#include "kr/test/pump.h"

namespace {
// Pixels of this colour become the transparent part of each picture, so no picture may use it for
// its own ink.
constexpr COLORREF kClear = RGB(255, 0, 255);

// Four simple pictures in one size: a chart, a coin, a page and a bell.
void Fill(CImageList& list, int size) {
  // ILC_MASK is needed for the Add below, which builds the mask from the clear colour.
  list.Create(size, size, ILC_COLOR24 | ILC_MASK, 4, 1);
  const COLORREF colours[] = {RGB(220, 60, 40), RGB(230, 180, 30), RGB(70, 140, 220), RGB(60, 180, 90)};
  CClientDC screen((CWnd*)nullptr);
  for (int i = 0; i < 4; ++i) {
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bmp;
    // The bitmap is made from the screen DC, since a new memory DC holds a monochrome bitmap and
    // would give a monochrome one here.
    bmp.CreateCompatibleBitmap(&screen, size, size);
    CBitmap* old = dc.SelectObject(&bmp);
    CBrush clear(kClear), body(colours[i]), ink(RGB(255, 255, 255));
    CRect all(0, 0, size, size);
    dc.FillRect(&all, &clear);
    CRect inner = all;
    // Size 16 loses 2 pixels a side and leaves a 12-pixel body; size 32 loses 4 and leaves 24.
    inner.DeflateRect(size / 8, size / 8);
    CBrush* oldBrush = dc.SelectObject(&body);
    CPen edge(PS_SOLID, 1, RGB(40, 40, 40));
    CPen* oldPen = dc.SelectObject(&edge);
    if (i == 1 || i == 3) dc.Ellipse(&inner);
    else dc.Rectangle(&inner);
    CRect mark = inner;
    // A 12-pixel body is cut by 3 across and 4 down, giving a 6 x 4 mark; a 24-pixel body gives 12
    // x 8.
    mark.DeflateRect(inner.Width() / 4, inner.Height() / 3);
    dc.FillRect(&mark, &ink);
    // The old objects go back before Add because the bitmap must not be selected in a DC while the
    // image list copies it, and because the pen and brushes are destroyed at the end of each pass.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
    list.Add(&bmp, kClear);
  }
}

struct Panel {
  gallery::Host host;
  CTykCoolOutBarCtrl bar;
  CImageList small, large;
  // Both image lists are filled before the bar gets them. Each of the three folders then receives
  // the same items, names repeating after six and pictures after four: item 6 has the first name
  // again but picture 2.
  Panel(DWORD flags, int items) : host(140, 340, "功能树") {
    Fill(small, 16);
    Fill(large, 32);
    CRect client;
    host.GetClientRect(&client);
    bar.Create(WS_VISIBLE, client, &host, 100, flags);
    bar.SetImageList(&small, 1);
    bar.SetImageList(&large, 2);
    const char* names[] = {"分时走势", "技术分析", "个股资料", "预警提示", "板块指数", "资金流向"};
    for (const char* folder : {"行情报价", "系统工具", "资讯中心"}) {
      int f = bar.AddFolder(folder, 0);
      for (int i = 0; i < items; ++i) bar.InsertItem(f, -1, names[i % 6], i % 4, 0);
    }
  }
  POINT At(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(bar.m_hWnd, &p);
    return p;
  }
};
}  // namespace

GALLERY_SCENE(OutlookBarViews) {
  {
    Panel p(0, 4);
    gallery::Shot(p.host, "outbar_large_icons");
  }
  {
    // Twenty items are more than the panel can show even with small icons, so there is something
    // to scroll.
    Panel p(CTykCoolOutBarCtrl::fSmallIcon | CTykCoolOutBarCtrl::fSelHighlight, 20);
    gallery::Shot(p.host, "outbar_small_icons");
    // Scrolled by two with the down arrow: both arrows show.
    int first, last;
    p.bar.GetVisibleRange(0, first, last);
    CRect in;
    p.bar.GetInsideRect(in);
    // The arrow is taken as a square of this size, 5 pixels in from the right and bottom edges,
    // and the clicks aim at its middle. With a size of 17 that is 5 + 8 = 13 pixels from each
    // edge.
    const int arrow = ::GetSystemMetrics(SM_CXVSCROLL);
    for (int i = 0; i < 2; ++i) {
      ::SendMessageA(p.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(in.right - 5 - arrow / 2, in.bottom - 5 - arrow / 2));
      ::SendMessageA(p.bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(in.right - 5 - arrow / 2, in.bottom - 5 - arrow / 2));
    }
    // The third item clicked (framed as selected) and the pointer over the first (raised).
    CRect icon;
    // After two steps down the first visible item is index 2, so the third visible one is index 4.
    p.bar.GetIconRect(0, 4, icon);
    ::SendMessageA(p.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(icon.left + 2, icon.top + 2));
    ::SendMessageA(p.bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(icon.left + 2, icon.top + 2));
    kr::test::PumpPending();
    // Read again for index 2, the top visible item. The move is sent after the pump, so messages
    // left from the click are handled before the hover look is set.
    p.bar.GetIconRect(0, 2, icon);
    ::SendMessageA(p.bar.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(icon.left + 2, icon.top + 2));
    gallery::Shot(p.host, "outbar_small_scrolled_hot");
    // The pointer over the second folder's header.
    CRect header;
    p.bar.GetFolderRect(1, header);
    ::SendMessageA(p.bar.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, header.top + 10));
    gallery::Shot(p.host, "outbar_header_hot");
  }
}

GALLERY_SCENE(OutlookBarModes) {
  {
    Panel p(0, 4);
    p.bar.SetSelFolder(1);
    CRect header;
    // The rectangle is read after the folder is selected, so the click lands on the header where
    // it now stands.
    p.bar.GetFolderRect(1, header);
    ::SendMessageA(p.bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(header.right - 14, header.top + 12));
    ::SendMessageA(p.bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(header.right - 14, header.top + 12));
    gallery::Shot(p.host, "outbar_one_header");
  }
  {
    Panel p(CTykCoolOutBarCtrl::fSmallIcon, 4);
    CListBox list;
    // The 10 x 10 size is only a start, as the list is shown as the content of a folder.
    list.CreateEx(WS_EX_CLIENTEDGE, "ListBox", nullptr, WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                  CRect(0, 0, 10, 10), &p.host, 200);
    for (const char* s : {"600000 浦发银行", "600036 招商银行", "000001 平安银行", "601318 中国平安"})
      list.AddString(s);
    // The returned index is kept, so the selection below does not depend on how many folders Panel
    // made.
    const int f = p.bar.AddFolder("自选股", &list, 0, &p.bar);
    p.bar.SetSelFolder(f);
    gallery::Shot(p.host, "outbar_child_window");
    list.DestroyWindow();
  }
  {
    Panel p(0, 4);
    struct Starter : CTykCoolOutBarCtrl {
      void Rename(int item) { StartItemEdit(item); }
    };
    static_cast<Starter&>(p.bar).Rename(1);
    gallery::Shot(p.host, "outbar_rename_item");
  }
}
