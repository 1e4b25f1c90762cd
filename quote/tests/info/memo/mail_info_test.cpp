// 15.107: the mail record's archive bytes both ways and through the class record; the memo
// editor view answers a click by the window's default, so its frame's active view stays.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "info/memo/MailInfo.h"

namespace {

// Rewinds before reading and leaves the position at the end, so a caller that wants to load from
// the file must seek back first.
std::vector<uint8_t> Bytes(CMemFile& f) {
  std::vector<uint8_t> out((size_t)f.GetLength());
  f.SeekToBegin();
  f.Read(out.data(), (UINT)out.size());
  return out;
}

// Fixes the stored form byte for byte, then loads the same bytes into a fresh object.
TEST(MailInfo, StoresNumberTextTextNumberAndReadsThemBack) {
  CMailInfo a;
  EXPECT_TRUE(a.m_strFirst.IsEmpty());
  EXPECT_TRUE(a.m_strSecond.IsEmpty());
  a.m_nFirst = 0x01020304;
  a.m_strFirst = "ab";
  a.m_strSecond = "通知";
  a.m_nSecond = -1;
  CMemFile file;
  {
    // The archive buffers its output; leaving this scope closes it and puts the bytes into the
    // file before they are examined.
    CArchive ar(&file, CArchive::store);
    a.Serialize(ar);
  }
  // Numbers take four bytes, low byte first, and each text has a length byte in front. The length
  // counts bytes: the two characters of 通知 take four. In all 4 + 3 + 5 + 4 = 16 bytes.
  const std::vector<uint8_t> want = {0x04, 0x03, 0x02, 0x01, 2, 'a', 'b', 4, 0xCD, 0xA8, 0xD6, 0xAA,
                                     0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(file), want);
  file.SeekToBegin();
  CMailInfo b;
  {
    CArchive ar(&file, CArchive::load);
    b.Serialize(ar);
  }
  EXPECT_EQ(b.m_nFirst, 0x01020304);
  EXPECT_STREQ(b.m_strFirst, "ab");
  EXPECT_STREQ(b.m_strSecond, "通知");
  EXPECT_EQ(b.m_nSecond, -1);
}

// Storing through a pointer writes the class record along with the data, so loading can create the
// object itself.
TEST(MailInfo, ComesBackThroughItsClassRecord) {
  CMailInfo a;
  a.m_nFirst = 7;
  a.m_strFirst = "x";
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << &a;
  }
  file.SeekToBegin();
  CMailInfo* b = nullptr;
  {
    CArchive ar(&file, CArchive::load);
    ar >> b;
  }
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->GetRuntimeClass()->m_lpszClassName, "CMailInfo");
  EXPECT_EQ(b->GetRuntimeClass()->m_wSchema, 1u);
  EXPECT_EQ(b->m_nFirst, 7);
  EXPECT_STREQ(b->m_strFirst, "x");
  // The archive created this object, and the test owns it.
  delete b;
}

// The control case: a rich-edit view with no handling of its own, to compare with the extended
// one.
class PlainRichView : public CRichEditView {
  DECLARE_DYNCREATE(PlainRichView)
};
IMPLEMENT_DYNCREATE(PlainRichView, CRichEditView)

TEST(RichEditViewExt, AClickLeavesTheFramesActiveView) {
  CObject* made = RUNTIME_CLASS(CRichEditViewExt)->CreateObject();
  ASSERT_NE(dynamic_cast<CRichEditViewExt*>(made), nullptr);
  // No window was created for this view, so it is deleted directly. The views made below are freed
  // with the frame's windows.
  delete made;

  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300)));
  CCreateContext ctx{};
  ctx.m_pNewViewClass = RUNTIME_CLASS(PlainRichView);
  auto* plain = dynamic_cast<CView*>(frame->CreateView(&ctx, AFX_IDW_PANE_FIRST));
  ctx.m_pNewViewClass = RUNTIME_CLASS(CRichEditViewExt);
  // Both views live in one frame under different pane ids, so either can become its active view.
  auto* ext = dynamic_cast<CView*>(frame->CreateView(&ctx, AFX_IDW_PANE_FIRST + 1));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(ext, nullptr);
  frame->SetActiveView(plain);
  ASSERT_EQ(frame->GetActiveView(), plain);

  // Imitates a left click in the client area. The usual view handling of this message would make
  // the clicked view active.
  ext->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(frame->GetActiveView(), plain);
  // A plain rich-edit view takes the activation: the difference is the subclass's.
  frame->SetActiveView(ext);
  // The other view was made active first, so the plain one has a change to cause.
  plain->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(frame->GetActiveView(), plain);
  frame->DestroyWindow();
}

}  // namespace
