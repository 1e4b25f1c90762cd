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

// Fonts and device contexts made and deleted all day leave no wrappers behind once the
// thread has been idle; the wrappers of live handles stay where they are.
TEST(TempWrappers, TheIdleSweepFreesWrappersOfDeletedHandlesOnly) {
  LOGFONTA lf{};
  lf.lfHeight = -12;
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  HFONT live = ::CreateFontIndirectA(&lf);
  CFont* kept = CFont::FromHandle(live);
  const size_t before = CGdiObject::TempMapCount();
  for (int i = 0; i < 50; ++i) {
    HFONT f = ::CreateFontIndirectA(&lf);
    ASSERT_NE(CFont::FromHandle(f), nullptr);
    ::DeleteObject(f);
  }
  HDC liveDc = ::CreateCompatibleDC(nullptr);
  CDC* keptDc = CDC::FromHandle(liveDc);
  HDC gone = ::CreateCompatibleDC(nullptr);
  CDC::FromHandle(gone);
  ::DeleteDC(gone);
  EXPECT_EQ(CGdiObject::TempMapCount(), before + 52);

  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  EXPECT_EQ(CGdiObject::TempMapCount(), before + 1) << "the deleted fonts' and DC's wrappers are freed";
  EXPECT_EQ(CFont::FromHandle(live), kept);
  EXPECT_EQ(kept->m_hObject, (HGDIOBJ)live);
  EXPECT_EQ(CDC::FromHandle(liveDc), keptDc);
  EXPECT_EQ(::GetObjectType(live), (DWORD)OBJ_FONT) << "no wrapper deletes its handle";
  ::DeleteDC(liveDc);
  ::DeleteObject(live);
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
}

}  // namespace
