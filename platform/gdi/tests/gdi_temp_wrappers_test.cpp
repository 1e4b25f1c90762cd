// The wrappers FromHandle makes for handles nobody wrapped: one per handle and kind for
// the thread that asked, none of them owning its handle.
#include <gtest/gtest.h>

#include <thread>

#include "afx/gdi.h"
#include "afx/imagelist.h"

namespace {

TEST(TempWrappers, OnePerHandleAndKindInEachThreadAndNoneDeletesItsHandle) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = ::CreateSolidBrush(RGB(4, 5, 6));
  ASSERT_NE(pen, nullptr);
  CPen* p = CPen::FromHandle(pen);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CPen::FromHandle(pen), p);
  EXPECT_EQ(p->m_hObject, (HGDIOBJ)pen);
  // The plain object of the same handle is a wrapper of its own kind.
  CGdiObject* any = CGdiObject::FromHandle(pen);
  EXPECT_NE(static_cast<void*>(any), static_cast<void*>(p));
  EXPECT_EQ(any->m_hObject, (HGDIOBJ)pen);
  EXPECT_NE(CBrush::FromHandle(brush), CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(CPen::FromHandle(nullptr), nullptr);

  HDC dc = ::CreateCompatibleDC(nullptr);
  HIMAGELIST list = ::ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
  ASSERT_NE(dc, nullptr);
  ASSERT_NE(list, nullptr);
  CDC* d = CDC::FromHandle(dc);
  EXPECT_EQ(CDC::FromHandle(dc), d);
  EXPECT_EQ(d->m_hDC, dc);
  CImageList* l = CImageList::FromHandle(list);
  EXPECT_EQ(CImageList::FromHandle(list), l);
  EXPECT_EQ(l->m_hImageList, list);

  // Another thread has wrappers of its own, and they go with it, leaving the handles.
  void* other[3] = {};
  std::thread([&] {
    other[0] = CPen::FromHandle(pen);
    other[1] = CDC::FromHandle(dc);
    other[2] = CImageList::FromHandle(list);
  }).join();
  EXPECT_NE(other[0], static_cast<void*>(p));
  EXPECT_NE(other[1], static_cast<void*>(d));
  EXPECT_NE(other[2], static_cast<void*>(l));
  EXPECT_EQ(::GetObjectType(pen), (DWORD)OBJ_PEN);
  EXPECT_EQ(::GetObjectType(dc), (DWORD)OBJ_MEMDC);
  EXPECT_EQ(::ImageList_GetImageCount(list), 0);

  EXPECT_TRUE(::ImageList_Destroy(list));
  EXPECT_TRUE(::DeleteDC(dc));
  EXPECT_TRUE(::DeleteObject(brush));
  EXPECT_TRUE(::DeleteObject(pen));
}

}  // namespace
