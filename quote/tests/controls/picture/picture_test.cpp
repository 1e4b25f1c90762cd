// The animated picture on a manual clock (a frame wait that answers at once, or blocks until
// the stop): stills, frames cut byte for byte, disposals by pixels, delays, cut-short data,
// stopping and resuming; and the legend label's square.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "controls/picture/ColorStatic.h"
#include "controls/picture/GifBlocks.h"
#include "controls/picture/HomePicture.h"
#include "controls/picture/PictureEx.h"
#include "frame/host/ShellWindowHooks.h"
#include "gif_builder.h"
#include "kr/test/bmp_file.h"
#include "kr/test/pump.h"

using gif_test::GifFrameSpec;

namespace {

// Copies the bytes into a movable global block, the form Load takes. The caller has to free it.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  memcpy(::GlobalLock(h), bytes.data(), bytes.size());
  ::GlobalUnlock(h);
  return h;
}

// The worker's waits as the test sees them: the wait asked for and pixels of the picture
// right after each frame was drawn; after `free` waits it blocks until the stop.
struct ManualClock {
  // Wait runs on the worker's thread, so it records under this lock. The tests read the lists
  // after Stop, when the worker has ended.
  std::mutex mu;
  std::vector<DWORD> waits;
  std::vector<std::vector<COLORREF>> samples;
  std::vector<POINT> points;
  CPictureEx* picture = nullptr;
  // Counted over the whole test and not for each play, since waits is not cleared between plays.
  size_t free = 0;
  // A manual-reset event: it stays set once the worker has blocked, until PlayUntilBlocked resets
  // it.
  HANDLE reached = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ~ManualClock() { ::CloseHandle(reached); }

  static DWORD Wait(HANDLE stop, DWORD ms, void* context) {
    auto* clock = static_cast<ManualClock*>(context);
    bool block;
    {
      std::lock_guard<std::mutex> lock(clock->mu);
      clock->waits.push_back(ms);
      std::vector<COLORREF> row;
      for (POINT p : clock->points) row.push_back(clock->picture->GetPicturePixel(p.x, p.y));
      clock->samples.push_back(row);
      // The current wait is already in the list, so with free = 4 the fifth one blocks.
      block = clock->waits.size() > clock->free;
    }
    // WAIT_TIMEOUT tells the worker that the delay has passed and the next frame is due, without
    // any real time going by.
    if (!block) return WAIT_TIMEOUT;
    ::SetEvent(clock->reached);
    // Blocks outside the lock. The return value is then that of the signalled stop event, which
    // ends the play.
    return ::WaitForSingleObject(stop, INFINITE);
  }
};

class Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(0, 0, 10, 10), &parent, 100));
    clock.picture = &picture;
    CPictureEx::SetFrameWait(&ManualClock::Wait, &clock);
  }
  void TearDown() override {
    picture.UnLoad();
    // Drops the pointer to the clock. As the last member, clock is destroyed first, so the class
    // must not refer to it any longer by then.
    CPictureEx::SetFrameWait(nullptr, nullptr);
    picture.DestroyWindow();
    parent.DestroyWindow();
  }
  BOOL Load(const std::string& bytes) {
    HGLOBAL h = Block(bytes);
    // The block belongs to the test and is freed whether or not Load succeeded.
    BOOL ok = picture.Load(h, (DWORD)bytes.size());
    ::GlobalFree(h);
    return ok;
  }
  // Plays until the worker blocks in its wait number free + 1, then stops.
  void PlayUntilBlocked(size_t free) {
    // Set before Draw starts the worker, because this write is not made under the clock's lock.
    clock.free = free;
    ::ResetEvent(clock.reached);
    // Draw answers FALSE when it starts an animation and TRUE for a still, as the still tests
    // show.
    EXPECT_FALSE(picture.Draw());
    // The ten-second limit turns a worker that does not reach its wait into a failure instead of a
    // test that hangs.
    ASSERT_EQ(::WaitForSingleObject(clock.reached, 10000), WAIT_OBJECT_0);
    picture.Stop();
  }
  CWnd parent;
  CPictureEx picture;
  ManualClock clock;
};

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

TEST_F(Picture, OneImageIsAStillSizedByItsScreenWithNoThread) {
  GifFrameSpec f;
  // The image is 6 by 4 at (1, 1) on a 9 by 7 screen, so taking the size from the image instead of
  // the screen would show.
  f.width = 6, f.height = 4, f.left = 1, f.top = 1, f.colour = 2;
  ASSERT_TRUE(Load(gif_test::MakeGif(9, 7, {f})));
  EXPECT_FALSE(picture.IsAnimated());
  EXPECT_NE(picture.m_pStill, nullptr);
  EXPECT_EQ(picture.m_sizePicture.cx, 9);
  EXPECT_EQ(picture.m_sizePicture.cy, 7);
  EXPECT_TRUE(picture.Draw());
  EXPECT_EQ(picture.m_hAnimThread, nullptr);
  EXPECT_TRUE(clock.waits.empty());
  CRect rect;
  picture.GetWindowRect(&rect);
  // The control was created 10 by 10; loading has to resize the window to the picture.
  EXPECT_EQ(rect.Size(), CSize(9, 7));
}

TEST_F(Picture, EachFrameIsCutIntoAFileOfItsOwnByteForByte) {
  std::vector<GifFrameSpec> frames(3);
  // Colour and delay differ from frame to frame, so a cut with a neighbour's control block or
  // image would not match.
  for (int i = 0; i < 3; ++i) frames[i].width = 2, frames[i].height = 2, frames[i].colour = i, frames[i].delay = 10 + i;
  frames[1].comment = "between";
  const std::string file = gif_test::MakeGif(4, 4, frames);
  ASSERT_TRUE(Load(file));
  EXPECT_EQ(picture.GetFrameCount(), 3);
  EXPECT_EQ(picture.GetFrame(1).delay, 11u);

  kr::quote::gif::Walk walk;
  walk.data = reinterpret_cast<const uint8_t*>(file.data());
  walk.size = (int)file.size();
  walk.colorTableLen = kr::quote::gif::GlobalColorTableLength(walk.data, walk.size);
  // Four colours of three bytes. With the 13 bytes before the table, the first block in these
  // files begins at offset 25.
  EXPECT_EQ(walk.colorTableLen, 12);
  walk.pos = kr::quote::gif::FirstBlock(walk.colorTableLen);
  for (int i = 0; i < 3; ++i) {
    kr::quote::gif::Frame cut;
    ASSERT_TRUE(kr::quote::gif::NextFrame(walk, &cut)) << i;
    std::string out(kr::quote::gif::FrameFileSize(walk, cut), '\0');
    kr::quote::gif::WriteFrameFile(walk, cut, reinterpret_cast<uint8_t*>(out.data()));
    // The expected file is built from the frame alone on the same screen and table. Frame 1
    // carries its comment, so that block has to be in the cut as well.
    EXPECT_EQ(out, gif_test::MakeGif(4, 4, {frames[i]})) << i;
  }
  kr::quote::gif::Frame none;
  // After the third frame the walk meets the trailer and reports no more.
  EXPECT_FALSE(kr::quote::gif::NextFrame(walk, &none));
}

TEST_F(Picture, DisposalsClearAndRestoreByPixels) {
  // A red screen, blue at (4, 4) put back afterwards, green at (0, 0) cleared afterwards.
  GifFrameSpec red, blue, green, dot;
  red.width = red.height = 8;
  blue.left = blue.top = 4, blue.width = blue.height = 2, blue.colour = 2, blue.disposal = 3;
  green.width = green.height = 2, green.colour = 1, green.disposal = 2;
  // A single pixel at (7, 7), away from both sampled points, so the fourth sample shows just what
  // green's disposal did.
  dot.left = dot.top = 7, dot.colour = 3;
  ASSERT_TRUE(Load(gif_test::MakeGif(8, 8, {red, blue, green, dot})));
  clock.points = {{0, 0}, {4, 4}};
  // Four waits pass, one for each frame, and the fifth, back at the first frame, blocks.
  ASSERT_NO_FATAL_FAILURE(PlayUntilBlocked(4));
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  ASSERT_GE(clock.samples.size(), 4u);
  // A disposal takes effect when the next frame is drawn: blue is still there in its own sample
  // and gone in the one after.
  EXPECT_EQ(clock.samples[0], (std::vector<COLORREF>{kRed, kRed}));
  EXPECT_EQ(clock.samples[1], (std::vector<COLORREF>{kRed, kBlue}));
  EXPECT_EQ(clock.samples[2], (std::vector<COLORREF>{kGreen, kRed}));  // blue's place put back
  EXPECT_EQ(clock.samples[3], (std::vector<COLORREF>{face, kRed}));    // green's place cleared
}

TEST_F(Picture, TransparentPixelsLeaveWhatWasUnder) {
  GifFrameSpec red, holes;
  red.width = red.height = 4;
  // In the checker, pixels with an even x + y are blue and the odd ones transparent, so (0, 0)
  // turns blue while (1, 0) keeps the red below it.
  holes.width = holes.height = 4, holes.colour = 2, holes.transparent = 3, holes.checker = true;
  ASSERT_TRUE(Load(gif_test::MakeGif(4, 4, {red, holes})));
  clock.points = {{0, 0}, {1, 0}};
  ASSERT_NO_FATAL_FAILURE(PlayUntilBlocked(1));
  ASSERT_GE(clock.samples.size(), 2u);
  EXPECT_EQ(clock.samples[1], (std::vector<COLORREF>{kBlue, kRed}));
}

TEST_F(Picture, DelaysPlayAsTheirWaits) {
  std::vector<GifFrameSpec> frames(7);
  const int delays[] = {0, 4, 5, 10, 50, 0, 0};
  for (int i = 0; i < 7; ++i) frames[i].delay = delays[i];
  frames[6].control = false;  // no control extension: plays as delay 0
  ASSERT_TRUE(Load(gif_test::MakeGif(1, 1, frames)));
  // All bits set marks a frame without a control extension, which keeps it apart from a stated
  // delay of 0.
  ASSERT_EQ(picture.GetFrame(6).delay, 0xFFFFFFFFu);
  ASSERT_NO_FATAL_FAILURE(PlayUntilBlocked(7));
  // Delays are hundredths of a second, so 5 gives 50 ms and 50 gives 500. Values below 5 and the
  // missing one give 100. The eighth wait is the first frame again.
  EXPECT_EQ(clock.waits, (std::vector<DWORD>{100, 100, 50, 100, 500, 100, 100, 100}));
  EXPECT_EQ(CPictureEx::FrameWaitMs(0xFFFFFFFF), 100u);
  // No upper limit cuts this in: 6553 * 10 = 65530.
  EXPECT_EQ(CPictureEx::FrameWaitMs(6553), 65530u);
}

TEST_F(Picture, StopInALongDelayReturnsAndDrawGoesOnFromThatFrame) {
  std::vector<GifFrameSpec> frames(3);
  for (int i = 0; i < 3; ++i) frames[i].colour = i, frames[i].delay = 60000;  // ten minutes each
  ASSERT_TRUE(Load(gif_test::MakeGif(1, 1, frames)));
  clock.points = {{0, 0}};
  // The second frame's wait blocks; Stop ends it through the event.
  ASSERT_NO_FATAL_FAILURE(PlayUntilBlocked(1));
  EXPECT_EQ(picture.m_hAnimThread, nullptr);
  EXPECT_FALSE(picture.m_bPlaying);
  // The position stays on the frame whose wait was broken off, so the next Draw can start from it.
  EXPECT_EQ(picture.m_nFrame, 1);
  // Two waits are already recorded, so the third exceeds free = 2 and blocks at once: one more
  // frame is drawn.
  ASSERT_NO_FATAL_FAILURE(PlayUntilBlocked(2));
  ASSERT_EQ(clock.samples.size(), 3u);
  // Colour 1 is green, the second frame's, so resuming draws that frame again and does not step to
  // the next.
  EXPECT_EQ(clock.samples[2], std::vector<COLORREF>{kGreen});  // the frame that was showing
}

TEST_F(Picture, CutShortOrForeignDataLoadsWhatIsWholeOrNothing) {
  std::vector<GifFrameSpec> frames(3);
  // A one-pixel frame has the codes 4, 0 and 5: 9 bits, so two data bytes. The last six bytes of
  // the file are the code size, the length byte, those two, the terminator and the trailer, so
  // cutting them leaves the third frame without data.
  const std::string file = gif_test::MakeGif(2, 2, frames);
  // Cut inside the third frame: two whole frames remain.
  ASSERT_TRUE(Load(file.substr(0, file.size() - 6)));
  EXPECT_EQ(picture.GetFrameCount(), 2);
  const size_t firstImageEnd = gif_test::Head(2, 2).size() + gif_test::FrameRun(frames[0]).size();
  // Two bytes short of its end the first image lacks its terminator and a data byte, so not even
  // one whole frame is left.
  EXPECT_FALSE(Load(file.substr(0, firstImageEnd - 2)));
  EXPECT_FALSE(Load("GIF89a"));
  // The flag byte 0xFF announces 256 colours, 768 bytes, but the data ends after 13. The length is
  // given because the literal contains zero bytes.
  EXPECT_FALSE(Load(std::string("GIF89a\x01\x00\x01\x00\xFF\x00\x00", 13)));  // a table past the end
  EXPECT_FALSE(Load("not a picture at all"));
  // A failed load also ends the readiness left by the good load at the start.
  EXPECT_FALSE(picture.m_bReady);
}

TEST_F(Picture, ABitmapIsAStillSizedFromItsHimetricExtent) {
  kr::test::BmpLayout layout;
  layout.width = 30;
  layout.height = 12;
  layout.bitCount = 24;
  ASSERT_TRUE(Load(kr::test::MakeBmp(layout)));
  EXPECT_FALSE(picture.m_bGif);
  // The extent is held in hundredths of a millimetre, and the size has to come back from it to the
  // exact pixel.
  EXPECT_EQ(picture.m_sizePicture.cx, 30);
  EXPECT_EQ(picture.m_sizePicture.cy, 12);
  EXPECT_TRUE(picture.Draw());
}

TEST(HomePicture, TheShellsPictureSlotMakesAPictureChildEvenWithoutTheFile) {
  // The test installs nothing itself; the slot must already be filled when it starts.
  EXPECT_EQ(kr::quote::GetShellWindowHooks().createPictureEx, &kr::quote::CreateHomePicture);
  EXPECT_EQ(kr::quote::CreatePictureExWindow(nullptr, 9), nullptr);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 100, 40), nullptr, 0));
  CWnd* made = kr::quote::CreatePictureExWindow(&parent, 9);
  ASSERT_NE(made, nullptr);
  auto* picture = dynamic_cast<CPictureEx*>(made);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(::GetParent(picture->m_hWnd), parent.m_hWnd);
  EXPECT_EQ(picture->GetDlgCtrlID(), 9);
  // The caller owns the picture: it is unloaded, its window destroyed, and the object then deleted
  // by hand, all while the parent still exists.
  picture->UnLoad();
  picture->DestroyWindow();
  delete picture;
  parent.DestroyWindow();
}

TEST(ColorStatic, SixteenHighDrawsAFourteenSquareAndItsText) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 40), nullptr, 0));
  CColorStatic legend;
  ASSERT_TRUE(legend.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 16), &parent, 1));
  legend.SetColorText(RGB(200, 0, 0), "成交量");
  // Forces the pending paint, so that the pixels read below are those of the new text and colour.
  legend.UpdateWindow();
  kr::test::PumpPending();
  CClientDC dc(&legend);
  // The square covers columns 0..13 and rows 1..14, which leaves one row free above and below in
  // the 16 high label. The points checked are two opposite corners and the first pixels outside.
  EXPECT_EQ(dc.GetPixel(0, 1), RGB(200, 0, 0));
  EXPECT_EQ(dc.GetPixel(13, 14), RGB(200, 0, 0));
  EXPECT_EQ(dc.GetPixel(14, 7), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(dc.GetPixel(0, 0), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(dc.GetPixel(0, 15), ::GetSysColor(COLOR_BTNFACE));
  // Counts the text's pixels from column 18 on instead of comparing glyphs, so the font in use
  // does not matter. Column 16 must stay empty as the gap between square and text.
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 18; x < 120; ++x) ink += dc.GetPixel(x, y) != ::GetSysColor(COLOR_BTNFACE);
  EXPECT_GT(ink, 10);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(dc.GetPixel(16, y), ::GetSysColor(COLOR_BTNFACE));
  legend.EnableColor(FALSE);
  legend.UpdateWindow();
  kr::test::PumpPending();
  // (5, 5) lies inside the square, which must be gone once the colour is switched off.
  EXPECT_EQ(dc.GetPixel(5, 5), ::GetSysColor(COLOR_BTNFACE));
  legend.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
