// What a user sees of a frame's menu bar, read from the frame's surface: the bar's face in
// the menu colour, and text ink inside the first item that carries a caption.
#pragma once

#include <gtest/gtest.h>

#include <afxwin.h>

#include "kr/test/surface.h"

namespace kr::quote::test {

inline ::testing::AssertionResult MenuBarShowsItsItems(HWND frame) {
  HMENU bar = ::GetMenu(frame);
  if (!bar) return ::testing::AssertionFailure() << "no menu";
  int first = -1;
  for (int i = 0; i < ::GetMenuItemCount(bar) && first < 0; ++i) {
    char text[64] = {};
    if (::GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION) > 0) first = i;
  }
  CRect wr, item;
  ::GetWindowRect(frame, &wr);
  if (first < 0 || !::GetMenuItemRect(frame, bar, (UINT)first, &item))
    return ::testing::AssertionFailure() << "no captioned item";
  item.OffsetRect(-wr.left, -wr.top);
  const COLORREF face = ::GetSysColor(COLOR_MENU), ink = ::GetSysColor(COLOR_MENUTEXT);
  // The bar's row, across the whole window: its face, bar the items' text.
  const int row = item.top + 1;
  int faced = 0;
  for (int x = item.left; x < wr.Width() - item.left; ++x) faced += kr::test::SurfacePixel(frame, x, row) == face;
  if (faced < (wr.Width() - 2 * item.left) * 9 / 10)
    return ::testing::AssertionFailure() << "only " << faced << " pixels of the bar's top row in the menu colour";
  int inked = 0;
  for (int y = item.top; y < item.bottom; ++y)
    for (int x = item.left; x < item.right; ++x) inked += kr::test::SurfacePixel(frame, x, y) == ink;
  if (inked < 20) return ::testing::AssertionFailure() << "item " << first << " holds " << inked << " text pixels";
  return ::testing::AssertionSuccess();
}

}  // namespace kr::quote::test
