// Skin pictures read from a resource folder or archive and drawn (background, a button's
// normal, hot and pushed pictures, a part of a picture, clear pixels), and the tip of the
// control under a pausing mouse.
#include <gtest/gtest.h>
#include <unistd.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "directui/UIlib.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace {

using namespace DuiLib;
namespace fs = std::filesystem;
namespace ti = kr::ui::testinput;

// Appends the highest byte first, as PNG wants its numbers: 0x01020304 becomes the bytes 01 02 03
// 04.
void Be32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += (char)(v >> (i * 8) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type and the data, so the two
// are joined before crc32 runs.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Be32(png, (uint32_t)data.size());
  std::string body = std::string(type, 4) + data;
  png += body;
  Be32(png, (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size()));
}

// An RGBA picture of w x h whose pixel (x, y) is px(x, y) as 0xAARRGGBB.
template <class F>
std::string Png(int w, int h, F px) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Each row starts with a filter byte, and 0 means that the row is stored unfiltered. An 8 x 8
    // picture thus has 8 * (1 + 32) = 264 raw bytes.
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      const uint32_t p = px(x, y);
      // PNG stores red, green, blue, alpha, so the alpha from the top byte of px goes last.
      raw += (char)(p >> 16 & 0xFF);
      raw += (char)(p >> 8 & 0xFF);
      raw += (char)(p & 0xFF);
      raw += (char)(p >> 24);
    }
  }
  std::vector<Bytef> z(compressBound((uLong)raw.size()));
  // Goes in as the room available and comes out as the bytes written; only those go into the IDAT
  // chunk.
  uLongf zn = (uLongf)z.size();
  compress(z.data(), &zn, reinterpret_cast<const Bytef*>(raw.data()), (uLong)raw.size());
  std::string png("\x89PNG\r\n\x1a\n", 8), hdr;
  Be32(hdr, (uint32_t)w);
  Be32(hdr, (uint32_t)h);
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  hdr += std::string("\x08\x06\x00\x00\x00", 5);
  Chunk(png, "IHDR", hdr);
  Chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(z.data()), zn));
  Chunk(png, "IEND", "");
  return png;
}

// Four controls of 60 fill the width of 240, so their centres lie at 30, 90, 150 and 210. The
// picture missing.png is not among the files that SetUp writes.
const char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="240,120">
  <HorizontalLayout bkcolor="#FFFFFFFF">
    <Control name="back" width="60" bkimage="red.png" tooltip="背景" />
    <Button name="btn" width="60" normalimage="green.png" hotimage="blue.png" pushedimage="file='strip.png' source='16,0,32,16'" tooltip="买入" />
    <Control name="half" width="60" bkcolor="#FFFFFFFF" bkimage="file='halfclear.png' corner='2,2,2,2'" />
    <Control name="none" width="60" bkcolor="#FF808080" bkimage="missing.png" />
  </HorizontalLayout>
</Window>)";

class PictureWindow : public CWindowWnd {
 public:
  LPCTSTR GetWindowClassName() const override { return "DuiPictureTest"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    // The controls are built while the window is being created, so FindControl works as soon as
    // Create has returned.
    if (uMsg == WM_CREATE) {
      pm.Init(m_hWnd);
      CDialogBuilder builder;
      pm.AttachDialog(builder.Create(kSkin, nullptr, nullptr, &pm));
      return 0;
    }
    LRESULT r = 0;
    // The manager sees each message first, and only what it does not claim goes on to the window's
    // default handling.
    if (pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  CPaintManagerUI pm;
};

struct Source {
  const char* name;
  bool archive;
};

// Each test runs once with loose files and once with the same files in a zip archive, and expects
// the same result from both.
class DuiPictures : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir = fs::temp_directory_path() / ("duipic-" + std::to_string(getpid()));
    fs::create_directories(dir / "res");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"red.png", Png(8, 8, [](int, int) { return 0xFFFF0000u; })},
        {"green.png", Png(8, 8, [](int, int) { return 0xFF00C000u; })},
        {"blue.png", Png(8, 8, [](int, int) { return 0xFF0000FFu; })},
        // Left half black, right half yellow: the pushed picture is the yellow part.
        {"strip.png", Png(32, 16, [](int x, int) { return x < 16 ? 0xFF000000u : 0xFFFFFF00u; })},
        {"halfclear.png", Png(16, 16, [](int x, int) { return x < 8 ? 0x00000000u : 0xFF0000FFu; })},
    };
    if (GetParam().archive) {
      zipFile zf = zipOpen64((dir / "res" / "Pics.res").c_str(), APPEND_STATUS_CREATE);
      ASSERT_NE(zf, nullptr);
      for (const auto& f : files) {
        zip_fileinfo fi{};
        zipOpenNewFileInZip(zf, f.first.c_str(), &fi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
        zipWriteInFileInZip(zf, f.second.data(), (unsigned)f.second.size());
        zipCloseFileInZip(zf);
      }
      zipClose(zf, nullptr);
      // Only the archive's name is given; it lies in the folder set by SetResourcePath below.
      CPaintManagerUI::SetResourceZip("Pics.res");
    } else {
      for (const auto& f : files) {
        FILE* out = fopen((dir / "res" / f.first).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(f.second.data(), 1, f.second.size(), out);
        fclose(out);
      }
      CPaintManagerUI::SetResourceZip(nullptr);
    }
    // The source has to be set before the window exists, because creating and painting it asks for
    // the pictures.
    CPaintManagerUI::SetResourcePath((dir / "res").c_str());
    ASSERT_TRUE(wnd.Create(nullptr, "pictures", WS_POPUP, 0, 30, 30, 240, 120));
    wnd.ShowWindow();
    kr::test::PumpPending();
  }
  void TearDown() override {
    // The window goes while the manager in wnd still exists, and the queue is emptied before the
    // files are removed.
    if (::IsWindow(wnd.GetHWND())) ::DestroyWindow(wnd.GetHWND());
    kr::test::PumpPending();
    // These settings are static and outlive the window, so they are put back for the next test.
    CPaintManagerUI::SetResourcePath("");
    CPaintManagerUI::SetResourceZip(nullptr);
    fs::remove_all(dir);
  }
  // The window's pixel at the centre of a control, offset by dx, as 0xRRGGBB.
  uint32_t At(const char* name, int dx = 0) {
    ::RedrawWindow(wnd.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kr::test::PumpPending();
    kr::display::Surface s = kr::display::Current().GetSurface(wnd.GetHWND());
    const RECT r = wnd.pm.FindControl(name)->GetPos();
    // The control's position counts from the client area. The window is a bare popup without a
    // frame, so the same numbers fit its surface.
    const int x = (r.left + r.right) / 2 + dx, y = (r.top + r.bottom) / 2;
    const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
    // The surface stores blue, green, red in that order, so the bytes 00 C0 00 give 0x00C000.
    return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
  }
  POINT Centre(const char* name) {
    const RECT r = wnd.pm.FindControl(name)->GetPos();
    return ti::ClientPoint(wnd.GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  fs::path dir;
  PictureWindow wnd;
};

TEST_P(DuiPictures, BackgroundsAndButtonStatesAreDrawnFromTheResources) {
  // An assertion and not an expectation, because the next line reads through the pointer.
  ASSERT_NE(wnd.pm.GetImage("red.png"), nullptr);
  EXPECT_EQ(wnd.pm.GetImage("red.png")->nX, 8);
  EXPECT_EQ(wnd.pm.GetImage("missing.png"), nullptr);
  EXPECT_EQ(At("back"), 0xFF0000u) << "bkimage stretched over the control";
  EXPECT_EQ(At("btn"), 0x00C000u) << "normalimage";
  // The control is 60 wide and the corners are 2, so 12 source columns spread over 56. Offset -15
  // is column 15 of the control and falls on source column 4, in the clear half; offset 15 is
  // column 45 and falls on column 11, in the blue half.
  EXPECT_EQ(At("half", -15), 0xFFFFFFu) << "clear pixels leave the background";
  EXPECT_EQ(At("half", 15), 0x0000FFu);
  EXPECT_EQ(At("none"), 0x808080u) << "a missing picture leaves the colour";
  ti::MoveTo(Centre("btn"));
  // The move only queues input; the button changes its picture once the messages are handled.
  kr::test::PumpPending();
  EXPECT_EQ(At("btn"), 0x0000FFu) << "hotimage under the mouse";
  ti::ButtonDown(Centre("btn"));
  kr::test::PumpPending();
  EXPECT_EQ(At("btn"), 0xFFFF00u) << "pushedimage, its source part only";
  ti::ButtonUp(Centre("btn"));
  kr::test::PumpPending();
  std::string cap = kr::test::CaptureDir("directui");
  // Both variants would write the same file name, so only the folder run saves the picture, and
  // only when a capture folder is given.
  if (!cap.empty() && !GetParam().archive)
    kr::display::WriteSurfacePng(kr::display::Current().GetSurface(wnd.GetHWND()), (cap + "/kit_pictures.png").c_str());
}

TEST_P(DuiPictures, APauseOverAControlShowsItsTipAndLeavingHidesIt) {
  auto tipText = [&]() {
    char buf[128] = {};
    TTTOOLINFOA t{};
    t.cbSize = sizeof t;
    t.uFlags = TTF_IDISHWND;
    // The window itself is asked for as the tool, so one tool serves all the controls and its text
    // changes with the one under the mouse.
    t.hwnd = wnd.GetHWND();
    t.uId = (UINT_PTR)wnd.GetHWND();
    t.lpszText = buf;
    ::SendMessageA(wnd.pm.GetTooltipWindow(), TTM_GETTEXTA, sizeof buf, (LPARAM)&t);
    return std::string(buf);
  };
  auto hover = [&](const char* name) {
    const POINT screen = Centre(name);
    ti::MoveTo(screen);
    kr::test::PumpPending();
    // MoveTo takes screen coordinates, but WM_MOUSEHOVER carries client ones, so the point is
    // converted.
    POINT c = screen;
    ::ScreenToClient(wnd.GetHWND(), &c);
    // The pause itself is the system's; the test stands in for it.
    ::SendMessageA(wnd.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(c.x, c.y));
    kr::test::PumpPending();
  };
  hover("btn");
  ASSERT_NE(wnd.pm.GetTooltipWindow(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(wnd.pm.GetTooltipWindow()));
  EXPECT_EQ(tipText(), "买入");
  hover("back");
  EXPECT_EQ(tipText(), "背景") << "another control's tip";
  // The tip was visible just before, so this shows that moving to a control without one takes it
  // away.
  hover("none");
  EXPECT_FALSE(::IsWindowVisible(wnd.pm.GetTooltipWindow())) << "a control without a tip shows none";
  // Brings the tip back first. It is hidden after the step before, so without this the last check
  // would hold even if a press did nothing.
  hover("btn");
  ti::ButtonDown(Centre("btn"));
  ti::ButtonUp(Centre("btn"));
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindowVisible(wnd.pm.GetTooltipWindow())) << "a press hides the tip";
}

// The name of each source becomes the end of the test's name, Folder or Archive.
INSTANTIATE_TEST_SUITE_P(FolderAndArchive, DuiPictures,
                         ::testing::Values(Source{"Folder", false}, Source{"Archive", true}),
                         [](const ::testing::TestParamInfo<Source>& i) { return std::string(i.param.name); });

}  // namespace
