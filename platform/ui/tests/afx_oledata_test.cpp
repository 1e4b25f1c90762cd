// The clipboard classes: a data source's blocks reach the clipboard and a data object reads
// copies of them; the shared memory file grows in whole steps of one global block; the wait
// cursor nests and gives back the cursor it found.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "afxadv.h"
#include "afxole.h"

namespace {

HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

std::string Bytes(HGLOBAL h) {
  if (!h) return "<none>";
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

}  // namespace

TEST(OleClipboard, DataSourceBlocksReachTheClipboardAndReadersGetCopies) {
  const CLIPFORMAT code = (CLIPFORMAT)RegisterClipboardFormat("KR OleData Test Code");
  const std::string record("\x11\x00" "600036", 8);

  auto* source = new COleDataSource;
  source->CacheGlobalData(CF_TEXT, Block("old"));  // replaced (and freed) by the next
  source->CacheGlobalData(CF_TEXT, Block(std::string("600036", 7)));
  source->CacheGlobalData(code, Block(record));
  source->SetClipboard();  // the clipboard owns the blocks and the source is gone

  COleDataObject reader;
  EXPECT_FALSE(reader.IsDataAvailable(CF_TEXT));  // not attached yet
  EXPECT_EQ(reader.GetGlobalData(CF_TEXT), nullptr);
  ASSERT_TRUE(reader.AttachClipboard());
  EXPECT_TRUE(reader.IsDataAvailable(CF_TEXT));
  EXPECT_TRUE(reader.IsDataAvailable(code));
  EXPECT_FALSE(reader.IsDataAvailable(CF_BITMAP));
  EXPECT_EQ(reader.GetGlobalData(CF_BITMAP), nullptr);

  // Each read is a block of the reader's own: freeing one leaves the clipboard's intact.
  HGLOBAL first = reader.GetGlobalData(code);
  EXPECT_EQ(Bytes(first), record);
  EXPECT_NE(GlobalFlags(first) & GMEM_INVALID_HANDLE, (UINT)GMEM_INVALID_HANDLE);
  GlobalFree(first);
  HGLOBAL again = reader.GetGlobalData(CF_TEXT);
  EXPECT_EQ(Bytes(again), std::string("600036", 7));
  GlobalFree(again);

  // A new source replaces what the last one left; the clipboard frees the old blocks.
  auto* next = new COleDataSource;
  next->CacheGlobalData(CF_TEXT, Block(std::string("1", 2)));
  next->SetClipboard();
  EXPECT_FALSE(reader.IsDataAvailable(code));
  reader.Release();
  EXPECT_FALSE(reader.IsDataAvailable(CF_TEXT));

  COleDataSource::FlushClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST(OleClipboard, DataSourceOnABusyClipboardFreesItsBlocks) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  std::thread([] {
    auto* source = new COleDataSource;
    source->CacheGlobalData(CF_TEXT, Block("x"));
    source->SetClipboard();  // held by the main thread: nothing placed, nothing leaked
  }).join();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
}

TEST(SharedFile, GrowsOneGlobalBlockInStepsAndDetachesIt) {
  CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
  WORD type = 0x1101;
  file.Write(&type, 2);
  file.Write("600036", 6);
  EXPECT_EQ(file.GetLength(), 8u);
  HGLOBAL h = file.Detach();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 4096u);
  EXPECT_EQ(Bytes(h).substr(0, 9), std::string("\x01\x11" "600036\0", 9));
  EXPECT_EQ(file.GetLength(), 0u);  // the file let go of the block
  HGLOBAL shrunk = GlobalReAlloc(h, 8, GMEM_MOVEABLE);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(GlobalSize(shrunk), 8u);
  GlobalFree(shrunk);

  // Past one step: a second one, the bytes kept.
  CSharedFile big;
  std::string text(5000, 'a');
  text[4999] = 'z';
  big.Write(text.data(), (UINT)text.size());
  big.SeekToBegin();
  std::string back(5000, '\0');
  EXPECT_EQ(big.Read(back.data(), 5000), 5000u);
  EXPECT_EQ(back, text);
  HGLOBAL hb = big.Detach();
  EXPECT_EQ(GlobalSize(hb), 8192u);
  GlobalFree(hb);
}

TEST(SharedFile, AFixedHandleRefusesToGrowAndKeepsItsBytes) {
  CSharedFile file;
  file.SetHandle(Block("abcd"), FALSE);
  EXPECT_EQ(file.GetLength(), 4u);
  file.Seek(2, CFile::begin);
  file.Write("XY", 2);
  EXPECT_THROW(file.Write("!", 1), CMemoryException*);
  HGLOBAL h = file.Detach();
  EXPECT_EQ(Bytes(h), "abXY");
  GlobalFree(h);
}

TEST(WaitCursor, NestsAndGivesBackTheCursorItFound) {
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  CCmdTarget target;
  SetCursor(cross);
  target.EndWaitCursor();  // without a Begin: nothing
  EXPECT_EQ(GetCursor(), cross);
  target.BeginWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  target.BeginWaitCursor();
  target.EndWaitCursor();
  EXPECT_EQ(GetCursor(), wait);  // the outer wait goes on
  SetCursor(cross);              // a message box in between...
  target.RestoreWaitCursor();    // ...and the wait is shown again
  EXPECT_EQ(GetCursor(), wait);
  {
    CWaitCursor inner;
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_EQ(GetCursor(), wait);
  target.EndWaitCursor();
  EXPECT_EQ(GetCursor(), cross);
  target.RestoreWaitCursor();  // no wait running: the cursor stays
  EXPECT_EQ(GetCursor(), cross);
}
