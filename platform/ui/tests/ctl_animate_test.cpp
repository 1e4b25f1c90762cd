/*
 * Plays a four-frame AVI in the animation control on a manual clock and tells the frame showing by
 * the colour of a pixel. OpenClip loads the clip from the module's resources, Tick moves time on
 * by one frame, and PixelAt has the control paint into a bitmap whose pixel is compared with
 * kFrames. The last test instead writes altered copies of the clip to a temporary file and checks
 * which of them open and play.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../tests/data/app_res.h"
#include "ctl_test_support.h"
#include "win/fileapi.h"
#include "win/commctrl_animate.h"
#include "win/wingdi.h"

using ctltest::Note;
using ctltest::Notes;

namespace {

// clip.avi: four 16 x 8 frames 50 ms apart, solid red, green, blue, white.
const COLORREF kFrames[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

// A file that can't be opened gives an empty string, which the caller's size check catches.
std::string ReadClip() {
  std::ifstream f(std::string(KR_RES_TEST_DATA) + "/clip.avi", std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class AnimateTest : public ctltest::CtlTest {
 protected:
  HWND MakeAnimate(DWORD style, int w = 60, int h = 40) { return Make(ANIMATE_CLASSA, nullptr, style, 61, 10, 10, w, h); }
  static BOOL OpenClip(HWND a) { return Animate_OpenEx(a, GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_CLIP)); }
  // The colour the control paints at (x, y) of its client area.
  static COLORREF PixelAt(HWND a, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, as a fresh memory DC holds a monochrome bitmap and would give a
    // monochrome one. At 80 x 60 it covers the whole 60 x 40 control.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 80, 60);
    HGDIOBJ old = SelectObject(dc, bmp);
    SendMessageA(a, WM_PRINTCLIENT, (WPARAM)dc, 0);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
  }
  void Tick() {
    clock_.Advance(50);
    Pump();
  }
  std::string tmpFile_;
  // Runs even when an ASSERT ends the test early, so the temporary file doesn't stay behind.
  void TearDown() override {
    if (!tmpFile_.empty()) std::remove(tmpFile_.c_str());
    CtlTest::TearDown();
  }
};

}  // namespace

TEST_F(AnimateTest, PlaysFramesAtTheClipsRateForTheRepeatsAskedThenStops) {
  HWND a = MakeAnimate(0);
  ASSERT_TRUE(OpenClip(a));
  RECT rc;
  GetClientRect(a, &rc);
  EXPECT_EQ(rc.right, 16);  // without ACS_CENTER the window takes the frame's size
  EXPECT_EQ(rc.bottom, 8);
  EXPECT_EQ(PixelAt(a, 3, 3), kFrames[0]);
  EXPECT_FALSE(Animate_IsPlaying(a));

  // From frame 0 to the last (-1), twice: 8 frames of 50 ms. Frame 3 of the second pass comes up
  // at 350 ms, and the stop follows at 400 ms, once that frame has had its time.
  ASSERT_TRUE(Animate_Play(a, 0, -1, 2));
  EXPECT_TRUE(Animate_IsPlaying(a));
  EXPECT_EQ(Notes(), (std::vector<Note>{{WM_COMMAND, 61, ACN_START}}));
  clock_.Advance(49);
  Pump();
  EXPECT_EQ(PixelAt(a, 3, 3), kFrames[0]) << "a frame lasts the clip's 50 ms";
  clock_.Advance(1);
  Pump();
  EXPECT_EQ(PixelAt(a, 3, 3), kFrames[1]);
  const int want[] = {2, 3, 0, 1, 2, 3};  // the rest of the first pass, the whole second one
  for (int f : want) {
    Tick();
    EXPECT_EQ(PixelAt(a, 15, 7), kFrames[f]);
  }
  EXPECT_TRUE(Animate_IsPlaying(a));
  Tick();
  EXPECT_FALSE(Animate_IsPlaying(a));
  EXPECT_EQ(PixelAt(a, 3, 3), kFrames[3]) << "the last frame stays";
  EXPECT_EQ(Notes(), (std::vector<Note>{{WM_COMMAND, 61, ACN_START}, {WM_COMMAND, 61, ACN_STOP}}));
  Tick();
  EXPECT_EQ(PixelAt(a, 3, 3), kFrames[3]);
}

TEST_F(AnimateTest, ARangeRepeatsUntilStoppedAndBadRangesAreRefused) {
  HWND a = MakeAnimate(ACS_CENTER);
  EXPECT_FALSE(Animate_Play(a, 0, -1, -1)) << "nothing open";
  ASSERT_TRUE(OpenClip(a));
  RECT rc;
  GetClientRect(a, &rc);
  EXPECT_EQ(rc.right, 60) << "a centred clip keeps the window's size";
  // Refused in turn: a start after the end, an end past the last frame, 3, and a start past it.
  EXPECT_FALSE(Animate_Play(a, 2, 1, -1));
  EXPECT_FALSE(Animate_Play(a, 0, 4, -1));
  EXPECT_FALSE(Animate_Play(a, 4, 4, 1));
  ASSERT_TRUE(Animate_Play(a, 1, 2, -1));
  // The frame stands in the middle: (60 - 16) / 2 = 22, (40 - 8) / 2 = 16.
  EXPECT_EQ(PixelAt(a, 22, 16), kFrames[1]);
  EXPECT_NE(PixelAt(a, 21, 16), kFrames[1]);
  for (int f : {2, 1, 2, 1, 2}) {
    Tick();
    EXPECT_EQ(PixelAt(a, 30, 20), kFrames[f]);
  }
  EXPECT_TRUE(Animate_Stop(a));
  EXPECT_FALSE(Animate_IsPlaying(a));
  Tick();
  EXPECT_EQ(PixelAt(a, 30, 20), kFrames[2]);
  // A seek shows one frame and plays nothing.
  Notes().clear();
  EXPECT_TRUE(Animate_Seek(a, 3));
  EXPECT_EQ(PixelAt(a, 30, 20), kFrames[3]);
  EXPECT_FALSE(Animate_IsPlaying(a));
  EXPECT_TRUE(Notes().empty());
  // Closing while playing stops quietly and leaves the background.
  ASSERT_TRUE(Animate_Play(a, 0, -1, -1));
  Notes().clear();
  EXPECT_TRUE(Animate_Close(a));
  EXPECT_FALSE(Animate_IsPlaying(a));
  EXPECT_TRUE(Notes().empty());
  // White is one of the frame colours, so the background has to differ from it too.
  for (COLORREF c : kFrames) EXPECT_NE(PixelAt(a, 30, 20), c);
  EXPECT_FALSE(Animate_Play(a, 0, -1, 1));
}

TEST_F(AnimateTest, AutoplayStartsOnOpenAndDestroyingWhilePlayingIsSafe) {
  HWND a = MakeAnimate(ACS_AUTOPLAY | ACS_CENTER);
  ASSERT_TRUE(OpenClip(a));
  EXPECT_TRUE(Animate_IsPlaying(a));
  Tick();
  Tick();
  EXPECT_EQ(PixelAt(a, 30, 20), kFrames[2]);
  DestroyWindow(a);
  // Time goes on with the window gone, so a timer left behind would fire here. Nothing is expected
  // beyond getting through.
  Tick();
  Tick();
}

// Clips the control cannot play are refused whole: the open fails, nothing was open after.
TEST_F(AnimateTest, DamagedClipsFromAFileAreRefused) {
  const std::string good = ReadClip();
  ASSERT_GT(good.size(), 400u);
  const size_t strf = good.find("strf"), movi = good.find("movi"), frame = good.find("00db");
  ASSERT_NE(strf, std::string::npos);
  ASSERT_NE(frame, std::string::npos);
  // Overwrites bytes in a copy without changing its length, so the offsets found in the good clip
  // hold for each case.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // Offsets follow the RIFF layout: the form type is at 8, and a chunk has its name, a 4-byte
  // size, then its data. In strf, 16 bytes into the bitmap header is the compression field. movi -
  // 8 is the LIST header of the frames, so the size written 4 bytes on claims 65535 bytes. Strings
  // holding zero bytes state their length, 4, or they would end at the first zero.
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"the clip itself", good, true},
      {"a wave file", with(8, "WAVE"), false},
      {"compressed frames", with(strf + 8 + 16, "MJPG"), false},
      {"a frame chunk shorter than its format", with(frame + 4, std::string("\x10\0\0\0", 4)), false},
      {"a chunk past its list", with(movi - 8 + 4, std::string("\xff\xff\0\0", 4)), false},
      {"the first frame renamed", with(frame, "01wb"), true},  // one frame fewer is still a clip
      {"cut inside the frames", good.substr(0, frame + 100), false},
      {"empty", std::string(), false},
      {"a header only", good.substr(0, 12), false},
  };
  // Renaming every frame chunk leaves a clip without frames.
  std::string noFrames = good;
  for (size_t at = noFrames.find("00db", movi); at != std::string::npos; at = noFrames.find("00db", at + 4))
    noFrames.replace(at, 4, "01wb");
  tmpFile_ = ::testing::TempDir() + "animate_case_" + std::to_string(::getpid()) + ".avi";
  HWND a = MakeAnimate(ACS_CENTER);
  auto opens = [&](const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before Animate_Open reads them.
    std::ofstream(tmpFile_, std::ios::binary | std::ios::trunc) << bytes;
    const BOOL ok = Animate_Open(a, tmpFile_.c_str());
    const BOOL plays = Animate_Play(a, 0, -1, 1);
    Animate_Close(a);
    return ok && plays;
  };
  for (const Case& c : cases) EXPECT_EQ(opens(c.bytes), c.opens) << c.what;
  EXPECT_FALSE(opens(noFrames)) << "no frame at all";
  EXPECT_FALSE(Animate_Open(a, (tmpFile_ + ".missing").c_str()));
  EXPECT_FALSE(Animate_OpenEx(a, GetModuleHandleA(nullptr), MAKEINTRESOURCEA(9999)));
}
