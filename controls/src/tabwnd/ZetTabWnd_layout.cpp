// CZetTabWnd: where the tabs, the active window, the arrows, the shared bar and the
// splitter go, the tabs' widths and shortened texts, and the tab scrolling.
#include <algorithm>

#include "GlobalData.h"
#include "ZetTabWnd.h"
#include "kr/gbk.h"

namespace {

const int kMoreWidth = 13;

// Where each character of a GBK text starts: a lead byte takes its trail byte with it.
std::vector<int> CharStarts(const CString& text) {
  std::vector<int> starts;
  const char* begin = text;
  const char* end = begin + text.GetLength();
  // Entries are byte offsets in rising order, so Left(starts.back()) takes exactly the last
  // character off. An empty text gives an empty list.
  for (const char* p = begin; p < end; p += kr::GbkCharLen(p, end)) starts.push_back((int)(p - begin));
  return starts;
}

}  // namespace

// In the 3-D look the strip is as tall as the image or the text needs, whichever is more. In the
// flat look it goes the other way round: the height comes from the system's horizontal scroll bar,
// and the font is shrunk until it fits.
void CZetTabWnd::SetTabsHeight() {
  if (!m_bFlat) {
    m_nTabsHeight = std::max((int)m_sizeImage.cy + 2, globalData.GetTextHeight(TRUE) + 1);
    return;
  }
  m_nTabsHeight = ::GetSystemMetrics(SM_CYHSCROLL) + 1;
  LOGFONT stock{};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
  LOGFONT lf{};
  lf.lfHeight = stock.lfHeight;
  lf.lfCharSet = stock.lfCharSet;
  lstrcpyA(lf.lfFaceName, "Arial");
  HDC screen = ::GetDC(nullptr);
  // Each pass makes the font, measures it and moves lfHeight one step towards zero, whichever its
  // sign. With a strip of 18 the loop stops once tmHeight is 17 or less. The test for zero is
  // needed too: from 0 the step goes to -1 and then back to 0, without end.
  for (;;) {
    m_fntTabs.DeleteObject();
    m_fntTabs.CreateFontIndirect(&lf);
    HGDIOBJ old = ::SelectObject(screen, m_fntTabs.m_hObject);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(screen, &tm);
    ::SelectObject(screen, old);
    if (tm.tmHeight + 1 <= m_nTabsHeight || lf.lfHeight == 0) break;
    lf.lfHeight += lf.lfHeight < 0 ? 1 : -1;
  }
  ::ReleaseDC(nullptr, screen);
  // The bold font takes over the height the loop settled on, so it has to be made after it.
  lf.lfWeight = FW_BOLD;
  m_fntTabsBold.DeleteObject();
  m_fntTabsBold.CreateFontIndirect(&lf);
}

// The order of steps matters. The strip is placed first, AdjustWndScroll then cuts the shared bar
// off its right end, AdjustTabs lays the tabs into what is left, and only then are the total width
// and the strip final enough to decide on the arrows and to limit the offset.
void CZetTabWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_rectTabsArea = client;
  if (m_bFlat) {
    m_rectTabsArea.top = client.bottom - m_nTabsHeight;
    int arrows = m_wndScrollTabs.m_hWnd && m_wndScrollTabs.IsWindowVisible() ? 16 : 0;
    m_rectTabsArea.left += arrows + 1;
    // When the arrows would push the left edge past the right one, their 16 pixels are given up
    // and the strip keeps a margin of one pixel at each side.
    if (m_rectTabsArea.left > m_rectTabsArea.right) {
      arrows = 0;
      m_rectTabsArea.left = client.left + 1;
      m_rectTabsArea.right = client.right - 1;
    }
    int barLeft = client.left + 1, barWidth = arrows;
    if ((m_wFlags & FLAG_MORE_BUTTON) && m_btnMore.m_hWnd) {
      // The button takes 13 pixels before the arrows, and the tabs start after both: a
      // button of no width would never be seen and would leave the arrows 3 pixels wide.
      m_btnMore.SetWindowPos(nullptr, client.left + 1, m_rectTabsArea.top + 1, kMoreWidth, m_rectTabsArea.Height() - 3,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      barLeft += kMoreWidth;
      m_rectTabsArea.left = std::min(m_rectTabsArea.left + kMoreWidth, m_rectTabsArea.right);
    }
    if (m_wndScrollTabs.m_hWnd)
      m_wndScrollTabs.SetWindowPos(nullptr, barLeft, m_rectTabsArea.top + 1, std::max(0, barWidth),
                                   std::max(0, m_rectTabsArea.Height() - 3), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  } else if (m_location == LOCATION_TOP) {
    m_rectTabsArea.bottom = m_rectTabsArea.top + m_nTabsHeight;
  } else {
    m_rectTabsArea.top = m_rectTabsArea.bottom - m_nTabsHeight;
  }

  // Taken before AdjustWndScroll moves the strip's right edge, so the shared bar stays anchored to
  // the full strip.
  m_nScrollBarRight = m_rectTabsArea.right - ::GetSystemMetrics(SM_CXVSCROLL);

  m_rectWndArea = client;
  m_rectWndArea.DeflateRect(1, 1);
  if (m_bFlat) m_rectWndArea.bottom = m_rectTabsArea.top;
  else if (m_location == LOCATION_TOP) m_rectWndArea.top = m_rectTabsArea.bottom - 1;
  else m_rectWndArea.bottom = m_rectTabsArea.top + 1;

  if (CWnd* active = GetActiveWnd(); active && active->m_hWnd)
    active->SetWindowPos(nullptr, m_rectWndArea.left, m_rectWndArea.top, m_rectWndArea.Width() - 1, m_rectWndArea.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);

  AdjustWndScroll();
  AdjustTabs();
  AdjustScrollTabs();
  AdjustTabsScroll();
  InvalidateRect(&m_rectTabsArea);
}

// Measures each tab and sets its rectangle, its full width and its displayed text from the current
// offset and strip. It must run again whenever one of these changes; it does not limit the offset
// itself, which is left to AdjustTabsScroll.
void CZetTabWnd::AdjustTabs() {
  m_nTabsTotalWidth = 0;
  if (m_iTabsNum == 0 || !m_hWnd) return;
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(m_bFlat ? &m_fntTabs : &globalData.m_fontNormal);
  const int imageW = m_sizeImage.cx;
  const CRect none(0, 0, 0, 0);

  int x = m_rectTabsArea.left - m_nTabsHorzOffset;
  for (int i = 0; i < m_iTabsNum; ++i) {
    CBCGTabInfo* tab = Tab(i);
    tab->m_nFullWidth = imageW + dc.GetTextExtent(tab->m_strText).cx + 5;
    tab->m_rect = CRect(x, m_rectTabsArea.top, x + tab->m_nFullWidth, m_rectTabsArea.bottom);
    if (m_location == LOCATION_TOP) tab->m_rect.OffsetRect(0, 2);
    // Tab i is tool i + 1. An empty rectangle holds no mouse point, so the tip stays off unless
    // the tab turns out to be shortened below.
    if (!m_bFlat && m_ToolTip.m_hWnd) m_ToolTip.SetToolRect(this, i + 1, &none);
    x += tab->m_rect.Width();
    m_nTabsTotalWidth += tab->m_rect.Width() + 1;
    // Widened only after x has moved on, so neighbours overlap: with a strip height of 18 each tab
    // reaches 9 pixels into the next.
    if (m_bFlat) tab->m_rect.right += m_nTabsHeight / 2;  // room for the slanted edge
    tab->m_strDisplayedText = tab->m_strText;
  }

  if (m_bFlat || x < m_rectTabsArea.right) {
    m_nTabsTotalWidth += m_nTabsHeight / 2;
  } else {
    // 3-D tabs that do not fit: the narrow ones keep their widths, the wide ones share
    // what is left and are shortened, with a tip of the full text.
    const int average = m_rectTabsArea.Width() / m_iTabsNum;
    // Example: a strip of 300 and tabs of 40, 150 and 200 give an average of 100. The first leaves
    // 60 in the pool, large is 2 and share becomes 100 + 60 / 2 = 130, so the widths are 40, 130
    // and 130.
    int pool = 0, large = m_iTabsNum;
    for (int i = 0; i < m_iTabsNum; ++i) {
      if (Tab(i)->m_nFullWidth < average) {
        pool += average - Tab(i)->m_nFullWidth;
        --large;
      }
    }
    if (large > 0) {
      const int share = average + pool / large;
      x = m_rectTabsArea.left;
      for (int i = 0; i < m_iTabsNum; ++i) {
        CBCGTabInfo* tab = Tab(i);
        int width = tab->m_nFullWidth;
        if (width > share) {
          width = share;
          TruncateText(&dc, tab->m_strDisplayedText, share - imageW - 3);
          // No room even for the image: the tab falls back to an equal part of the strip, without
          // text. If only the text found no room, the tab shrinks to its image plus 4 pixels.
          if (share < imageW + 1) {
            width = m_rectTabsArea.Width() / m_iTabsNum;
            tab->m_strDisplayedText.Empty();
          } else if (tab->m_strDisplayedText.IsEmpty()) {
            width = imageW + 4;
          }
        }
        tab->m_rect = CRect(x, m_rectTabsArea.top, x + width, m_rectTabsArea.bottom - 2);
        if (m_ToolTip.m_hWnd) {
          const bool shortened = tab->m_strDisplayedText != tab->m_strText;
          m_ToolTip.SetToolRect(this, i + 1, shortened ? &tab->m_rect : &none);
        }
        x = tab->m_rect.right + 1;
      }
    }
  }
  dc.SelectObject(oldFont);
}

void CZetTabWnd::TruncateText(CDC* pDC, CString& strText, int nMaxWidth) {
  if (strText.IsEmpty()) return;
  std::vector<int> starts = CharStarts(strText);
  const int firstEnd = starts.size() > 1 ? starts[1] : strText.GetLength();
  // If not even the first character fits, the text becomes empty, which AdjustTabs takes as the
  // sign for a tab with an image only.
  if (pDC->GetTextExtent(strText.Left(firstEnd)).cx > nMaxWidth) {
    strText.Empty();
    return;
  }
  // Whole characters go, never one byte of a double-byte one.
  CString text = strText, candidate = strText;
  // "ABCDE" becomes "ABCD...", then "ABC..." and so on, measured with the dots each time. The
  // first character is not dropped here.
  while (pDC->GetTextExtent(candidate).cx > nMaxWidth && starts.size() >= 2) {
    text = text.Left(starts.back());
    starts.pop_back();
    candidate = text + "...";
  }
  // Only the first character is left, so now the dots go one by one from the end: "A...", "A..",
  // "A.", "A". The check at the top has shown that the last of these fits.
  if (starts.size() == 1) {
    std::vector<int> cut = CharStarts(candidate);
    while (!cut.empty() && pDC->GetTextExtent(candidate).cx > nMaxWidth) {
      candidate = candidate.Left(cut.back());
      cut.pop_back();
    }
  }
  strText = candidate;
}

// FALSE means only that the index is out of range; tabs that cannot scroll count as visible.
BOOL CZetTabWnd::EnsureVisible(int iTab) {
  if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
  if (!m_bFlat || m_rectTabsArea.IsRectEmpty()) return TRUE;
  const CRect& rect = Tab(iTab)->m_rect;
  bool moved = false;
  if (rect.left < m_rectTabsArea.left) {
    // With the strip starting at 20 and the tab at -30, the offset drops by 65 and the tab lands
    // at 35, 15 pixels inside. The other side works alike.
    m_nTabsHorzOffset += rect.left - m_rectTabsArea.left - 15;
    moved = true;
  } else if (rect.right > m_rectTabsArea.right) {
    m_nTabsHorzOffset += rect.right - m_rectTabsArea.right + 15;
    moved = true;
  }
  if (moved) {
    // The tabs move to the new offset first; AdjustTabsScroll then limits it and lays them out
    // once more if it went too far.
    AdjustTabs();
    AdjustTabsScroll();
  }
  return TRUE;
}

void CZetTabWnd::EnableTabArrows(UINT nFlags) {
  m_nTabArrows = nFlags;
  if (m_wndScrollTabs.m_hWnd) m_wndScrollTabs.EnableScrollBar(nFlags);
}

void CZetTabWnd::AdjustTabsScroll() {
  if (!m_bFlat) {
    m_nTabsHorzOffset = 0;
    return;
  }
  if (m_iTabsNum == 0) {
    EnableTabArrows(ESB_DISABLE_BOTH);
    m_nTabsHorzOffset = m_nTabsHorzOffsetMax = 0;
    return;
  }
  // The most the tabs can scroll is what sticks out: a total of 500 in a strip from 20 to 320
  // gives 200, and tabs that fit give 0.
  m_nTabsHorzOffsetMax = std::max(0, m_nTabsTotalWidth + (int)m_rectTabsArea.left - (int)m_rectTabsArea.right);
  const int old = m_nTabsHorzOffset;
  m_nTabsHorzOffset = std::clamp(m_nTabsHorzOffset, 0, m_nTabsHorzOffsetMax);
  UINT arrows = ESB_ENABLE_BOTH;
  // ESB_ENABLE_BOTH is zero, so the flags add up: when nothing can scroll, offset and maximum are
  // both 0 and both arrows are disabled.
  if (m_nTabsHorzOffset == 0) arrows |= ESB_DISABLE_LEFT;
  if (m_nTabsHorzOffset == m_nTabsHorzOffsetMax) arrows |= ESB_DISABLE_RIGHT;
  EnableTabArrows(arrows);
  if (m_nTabsHorzOffset != old) {
    // The rectangles still stand at the offset before the limit. AdjustTabs does not call back
    // here, so this runs once.
    AdjustTabs();
    InvalidateRect(&m_rectTabsArea);
  }
}

void CZetTabWnd::AdjustScrollTabs() {
  if (!m_wndScrollTabs.m_hWnd) return;
  CRect client, bar(0, 0, 0, 0);
  GetClientRect(&client);
  if (m_wndScrollWnd.m_hWnd) m_wndScrollWnd.GetWindowRect(&bar);
  const BOOL show = m_nTabsTotalWidth + bar.Width() >= client.Width();
  // This return also ends the recursion: the nested RecalcLayout comes through here again and
  // stops once the arrows are as wanted.
  if (show == m_wndScrollTabs.IsWindowVisible()) return;
  m_wndScrollTabs.ShowWindow(show ? SW_SHOW : SW_HIDE);
  // The tab area depends on whether the arrows show: lay out again with them.
  RecalcLayout();
}

void CZetTabWnd::AdjustWndScroll() {
  if (!m_bSharedScroll || !m_wndScrollWnd.m_hWnd) return;
  CRect scroll(0, 0, 0, 0);
  // A bar narrower than one arrow button is not shown: it gets an empty rectangle, the splitter
  // vanishes and the tabs keep the whole strip.
  if (m_nHorzScrollWidth < ::GetSystemMetrics(SM_CXHSCROLL)) {
    m_rectTabSplitter.SetRectEmpty();
  } else {
    scroll = CRect(m_nScrollBarRight - m_nHorzScrollWidth, m_rectTabsArea.top, m_nScrollBarRight, m_rectTabsArea.bottom - 2);
    m_rectTabSplitter = CRect(scroll.left - 1, m_rectTabsArea.top + 1, scroll.left, m_rectTabsArea.bottom - 2);
    // With m_nScrollBarRight at 380 and a bar of 100, the bar takes 280 to 380, the splitter 279
    // to 280, and the tabs end at 279.
    m_rectTabsArea.right = m_rectTabSplitter.left;
  }
  InvalidateRect(&scroll);
  m_wndScrollWnd.SetWindowPos(nullptr, scroll.left, scroll.top + 3, scroll.Width(), std::max(0, scroll.Height() - 6),
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
