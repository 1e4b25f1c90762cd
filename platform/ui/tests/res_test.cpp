// Resource scripts compiled by krrc into this program and into a resource-only library,
// and the calls that load them; the compiler's refusals; message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/data/app_res.h"
#include "../tests/data/two_scripts/two_scripts_res.h"
#include "kr/gbk.h"
#include "kr/test/bmp_file.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "win/module.h"
#include "windows.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

// Literals are GBK already: the tree compiles narrow strings to GBK.
std::string Gbk(const char* text) { return text; }

TEST(Resources, StringsLoadAsGbkAndCutAtTheBuffer) {
  char buf[256];
  // The return value counts GBK bytes without the terminator: five characters at two bytes each
  // make 10.
  EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, buf, sizeof buf), (int)Gbk("你好，行情").size());
  EXPECT_EQ(std::string(buf), Gbk("你好，行情"));
  // The same block from the executable's handle; escapes and doubled quotes decoded.
  EXPECT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_WELCOME, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "Say \"hi\"\tnow");
  // Cut to the buffer, never inside a double-byte character.
  EXPECT_EQ(LoadStringA(nullptr, IDS_LONG, buf, 11), 10);
  // Of the 11 bytes given, one goes to the terminator, so ten digits fit and the return value is
  // 10.
  EXPECT_STREQ(buf, "0123456789");
  // Four bytes leave room for three bytes of text. One two-byte character fits, and the spare
  // third byte stays unused rather than taking half of the next character, so the result is 2.
  EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, buf, 4), 2);
  EXPECT_EQ(std::string(buf), Gbk("你"));
  // Missing ids: in a stored block and in a block that does not exist.
  std::strcpy(buf, "x");
  // The buffer was seeded with "x", so the empty string checked next shows that a miss still
  // writes a terminator.
  EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO + 2, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  // Strings are stored in blocks of sixteen ids, so 9999 would be slot 15 of block 9999 / 16 + 1 =
  // 625.
  EXPECT_EQ(LoadStringA(nullptr, 9999, buf, sizeof buf), 0);
  // Length 0: a pointer to the stored UTF-16 text.
  const char16_t* w = nullptr;
  // With length 0 the buffer argument is taken as the address of a pointer, hence the cast. The
  // result counts UTF-16 units, so the same text gives 5 here and 10 above. Stored strings are
  // length-prefixed rather than terminated, so a reader has to rely on that count.
  EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, reinterpret_cast<LPSTR>(&w), 0), 5);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[0], u'你');
}

TEST(Resources, FindResourceGivesTheBinaryLayouts) {
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCE(IDR_BLOB), RT_RCDATA);
  ASSERT_NE(r, nullptr);
  // The values are packed with no padding and no added terminators: 2 bytes of WORD, 4 of DWORD, 2
  // of narrow text and 2 of wide text make 10.
  ASSERT_EQ(SizeofResource(nullptr, r), 10u);
  const uint8_t* p = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r)));
  const uint8_t want[] = {0x02, 0x01, 3, 0, 0, 0, 'a', 'b', 'c', 0};  // WORD, DWORD, text, wide text
  EXPECT_EQ(std::memcmp(p, want, sizeof want), 0);
  // "#n" names, FindResourceEx by language, and misses.
  EXPECT_EQ(FindResourceA(nullptr, "#106", RT_RCDATA), r);
  // Both languages must give the very handle found without a language. One entry answers both
  // requests, so asking for a language that is not stored falls back instead of failing.
  EXPECT_EQ(FindResourceExA(nullptr, RT_RCDATA, MAKEINTRESOURCE(IDR_BLOB), MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)), r);
  EXPECT_EQ(FindResourceExA(nullptr, RT_RCDATA, MAKEINTRESOURCE(IDR_BLOB), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), r);
  // The id exists, but under another type, so type and id must match together. The error code is
  // read straight afterwards, before another call can replace it.
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(IDR_BLOB), RT_BITMAP), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);

  // The version block: fixed info after the key, then the string table in UTF-16.
  r = FindResourceA(nullptr, MAKEINTRESOURCE(1), RT_VERSION);
  ASSERT_NE(r, nullptr);
  p = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r)));
  DWORD size = SizeofResource(nullptr, r);
  // The block opens with its own total length as a little-endian WORD, which must agree with the
  // size in the resource directory.
  EXPECT_EQ(p[0] | (p[1] << 8), (int)size);
  uint32_t sig, fileMs, fileLs;
  // The fixed info starts at 40: three header WORDs take 6 bytes, the key "VS_VERSION_INFO" with
  // its terminator takes 32, and 38 is padded up to a multiple of 4. The signature comes first,
  // and the two halves of the file version follow 8 and 12 bytes after it.
  std::memcpy(&sig, p + 40, 4);
  std::memcpy(&fileMs, p + 48, 4);
  std::memcpy(&fileLs, p + 52, 4);
  EXPECT_EQ(sig, 0xFEEF04BDu);
  // Each half packs two 16-bit numbers, so 0x00010002 and 0x00030004 together read as version
  // 1.2.3.4.
  EXPECT_EQ(fileMs, 0x00010002u);
  EXPECT_EQ(fileLs, 0x00030004u);
  // The whole block, binary header included, is viewed as UTF-16 units. The explicit length
  // matters because the block holds embedded zeros that would end a terminated string early.
  std::u16string all(reinterpret_cast<const char16_t*>(p), size / 2);
  EXPECT_NE(all.find(u"FileDescription"), std::u16string::npos);
  EXPECT_NE(all.find(u"测试程序"), std::u16string::npos);
}

TEST(Resources, AcceleratorsTranslateKeysToCommands) {
  HACCEL acc = LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(IDR_ACCEL));
  ASSERT_NE(acc, nullptr);
  ACCEL table[8];
  ASSERT_EQ(CopyAcceleratorTableA(acc, table, 8), 4);
  // A caret entry stores the letter's code less 64: 'Q' is 81, so the key is 17. With fVirt 0 it
  // is compared with characters, not virtual keys.
  EXPECT_EQ(table[0].key, 17);  // "^Q": the control character
  EXPECT_EQ(table[0].fVirt, 0);
  EXPECT_EQ(table[1].key, VK_F5);
  EXPECT_EQ(table[1].fVirt, FVIRTKEY);
  EXPECT_EQ(table[2].key, 'K');
  EXPECT_EQ(table[2].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  // Without FVIRTKEY this entry is a character key too; FNOINVERT alone does not change that.
  EXPECT_EQ(table[3].fVirt, FNOINVERT);
  EXPECT_EQ(table[3].cmd, ID_HELP_ABOUT);

  // The window procedure has to be a lambda without captures to convert to a plain function
  // pointer, so it reports through a static. A static outlives the test body, hence the explicit
  // reset.
  static UINT s_cmd;
  s_cmd = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Both halves of wParam are kept: the low word is the command id and the high word tells where
    // the command came from.
    if (m == WM_COMMAND) s_cmd = LOWORD(w) | (HIWORD(w) << 16);
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "AccelTarget";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND hwnd = CreateWindowExA(0, "AccelTarget", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // The messages are built by hand and passed straight to the translator, so no message loop or
  // real key press is involved. F5 has no modifiers in its entry, so it matches on the key alone.
  MSG f5{hwnd, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorA(hwnd, acc, &f5), 1);
  // A high word of 1 marks a command from an accelerator; a menu choice would carry 0.
  EXPECT_EQ(s_cmd, (UINT)ID_VIEW_QUOTE | (1u << 16));
  // A character entry is matched by WM_CHAR, whereas the virtual-key entry above was matched by
  // WM_KEYDOWN.
  MSG ctrlQ{hwnd, WM_CHAR, 17, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorA(hwnd, acc, &ctrlQ), 1);
  EXPECT_EQ(s_cmd & 0xFFFF, (UINT)ID_FILE_QUIT);
  // Cleared so that a zero after the next call proves that no command was sent, rather than
  // showing the one left by Ctrl+Q.
  s_cmd = 0;
  MSG plainK{hwnd, WM_KEYDOWN, 'K', 0, 0, {0, 0}};  // needs Ctrl+Shift
  EXPECT_EQ(TranslateAcceleratorA(hwnd, acc, &plainK), 0);
  EXPECT_EQ(s_cmd, 0u);
  DestroyWindow(hwnd);
  EXPECT_TRUE(DestroyAcceleratorTable(acc));
  // Once the table is destroyed its handle yields no entries.
  EXPECT_EQ(CopyAcceleratorTableA(acc, table, 8), 0);
}

TEST(Resources, BitmapAndIconFromTheModule) {
  HBITMAP bmp = LoadBitmapA(nullptr, MAKEINTRESOURCE(IDB_SWATCH));
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(bmp, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  // Rows are stored bottom-up: the first stored row (blue, red) is the bottom one.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  // The DC goes first because the bitmap is still selected into it, and a selected bitmap cannot
  // be deleted.
  DeleteDC(dc);
  DeleteObject(bmp);
  // The id names an RCDATA entry, so looking for it as a bitmap finds nothing.
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCE(IDR_BLOB)), nullptr);

  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(IDI_DOT)), nullptr) << "a NULL instance gives the standard icons only";
  // Zero width and height without LR_DEFAULTSIZE ask for the image's own size, which is why the
  // icon comes back as 2 by 2 and not at the system icon size.
  HICON dot = (HICON)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDI_DOT), IMAGE_ICON, 0, 0, 0);
  ASSERT_NE(dot, nullptr);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(dot, &ii));
  ASSERT_TRUE(GetObjectA(ii.hbmColor, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 2);
  DestroyIcon(dot);
}

// The standard icons, drawn over a teal page: a known pixel of each, and the page showing
// through the mask at a corner (and, for the flag, between its panes).
TEST(Resources, StandardIconsAreDrawnWithTheirMask) {
  // Teal is none of the ink colours listed below, so a pixel that still has it was left alone by
  // the icon.
  const COLORREF page = RGB(0, 128, 128);
  struct Case {
    LPCSTR name;
    // Position in the 32 by 32 picture where the icon must show its ink; it is halved for the
    // small version.
    POINT at;
    COLORREF ink;
    // A pixel that the mask must leave transparent.
    POINT clear;
  } cases[] = {
      {IDI_APPLICATION, {16, 7}, RGB(0, 0, 128), {0, 0}},    {IDI_ERROR, {16, 16}, RGB(255, 255, 255), {0, 0}},
      {IDI_ERROR, {16, 5}, RGB(255, 0, 0), {31, 31}},        {IDI_QUESTION, {16, 5}, RGB(255, 255, 255), {31, 0}},
      {IDI_QUESTION, {5, 14}, RGB(0, 0, 255), {31, 31}},     {IDI_WARNING, {16, 15}, RGB(0, 0, 0), {0, 0}},
      {IDI_WARNING, {16, 8}, RGB(255, 255, 0), {0, 31}},     {IDI_INFORMATION, {16, 18}, RGB(255, 255, 255), {0, 0}},
      {IDI_INFORMATION, {6, 16}, RGB(0, 0, 255), {31, 31}},  {IDI_WINLOGO, {8, 8}, RGB(255, 0, 0), {16, 16}},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  // The page is exactly as large as a standard icon, so the table's coordinates are used directly
  // as page coordinates.
  HBITMAP bmp = CreateBitmap(32, 32, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  HBRUSH brush = CreateSolidBrush(page);
  RECT all{0, 0, 32, 32};
  for (const Case& c : cases) {
    // The name is an integer id stored in a pointer, not text, so it is cast back to a number
    // before being printed.
    SCOPED_TRACE((int)(UINT_PTR)c.name);
    HICON icon = LoadIconA(nullptr, c.name);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, c.name), icon) << "shared, as the system's are";
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(ii.hbmColor, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 32);
    // The page is repainted before each drawing; otherwise pixels of the previous icon could pass
    // for the ink or spoil the transparent corner.
    FillRect(dc, &all, brush);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, c.at.x, c.at.y), c.ink);
    EXPECT_EQ(GetPixel(dc, c.clear.x, c.clear.y), page);
    // The same name is now requested at 16 by 16, and the colour bitmap's width shows that a
    // smaller image was really supplied.
    HICON small = (HICON)LoadImageA(nullptr, c.name, IMAGE_ICON, 16, 16, LR_SHARED);
    ASSERT_NE(small, nullptr);
    ASSERT_TRUE(GetIconInfo(small, &ii));
    ASSERT_TRUE(GetObjectA(ii.hbmColor, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 16);
    FillRect(dc, &all, brush);
    DrawIconEx(dc, 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL);
    // Integer division maps a probe to the small picture: (16, 7) becomes (8, 3) and (5, 14)
    // becomes (2, 7).
    EXPECT_EQ(GetPixel(dc, c.at.x / 2, c.at.y / 2), c.ink) << "the same picture at half the size";
  }
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(32600)), nullptr);
  // The bitmap has to leave the DC before it is deleted, so the old object is put back first.
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(Resources, ResourceOnlyLibraryGivesItsStringsAndMenu) {
  HMODULE lib = LoadLibraryA("ResProbe.dll");
  ASSERT_NE(lib, nullptr) << GetLastError();
  char buf[64];
  ASSERT_GT(LoadStringA(lib, 7, buf, sizeof buf), 0);
  EXPECT_EQ(std::string(buf), Gbk("资源管理动态库"));  // the script is GBK
  // The buffer is reused, but a return of 0 shows that a null instance searches the program and
  // does not reach into loaded libraries.
  EXPECT_EQ(LoadStringA(nullptr, 7, buf, sizeof buf), 0) << "the program's own tables do not have it";
  HMENU menu = LoadMenuA(lib, MAKEINTRESOURCE(300));
  ASSERT_NE(menu, nullptr);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(popup), 2);
  // This lookup goes by position and the next by command id, so together they show that 301 and
  // 302 sit in the popup under their own ids.
  EXPECT_EQ(GetMenuItemID(popup, 1), 302u);
  ASSERT_GT(GetMenuStringA(popup, 301, buf, sizeof buf, MF_BYCOMMAND), 0);
  EXPECT_EQ(std::string(buf), Gbk("买入"));
  // Destroying the menu bar also destroys its popup, so the popup handle needs no call of its own.
  DestroyMenu(menu);
  EXPECT_TRUE(FreeLibrary(lib));
  // Unloading takes its tables away.
  EXPECT_EQ(kr::res::TableCount(lib), 0);
}

// A library built from two scripts: the compiler numbers each script's icon and cursor
// images from 1, yet every id loads its own script's picture, and the image ids the groups
// name are distinct within the module. Loaded twice, since the second load numbers afresh.
TEST(Resources, IconsAndCursorsOfTwoScriptsOfOneModuleKeepTheirImages) {
  struct Case {
    UINT id;
    bool icon;
    COLORREF pixel;
    // Expected hotspot; icons are expected to report (0, 0), so the same check serves both kinds.
    POINT hot;
  } cases[] = {
      {IDI_FIRST, true, RGB(255, 0, 0), {0, 0}},
      {IDC_FIRST, false, RGB(0, 255, 0), {1, 2}},
      {IDI_SECOND, true, RGB(0, 0, 255), {0, 0}},
      {IDC_SECOND, false, RGB(255, 255, 0), {3, 0}},
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HMODULE lib = LoadLibraryA("ResPair.dll");
    ASSERT_NE(lib, nullptr) << GetLastError();
    // Each of the two scripts contributes its own table to the module.
    ASSERT_EQ(kr::res::TableCount(lib), 2);
    std::vector<UINT> imageIds;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      HICON h = c.icon ? LoadIconA(lib, MAKEINTRESOURCE(c.id))
                       : (HICON)LoadImageA(lib, MAKEINTRESOURCE(c.id), IMAGE_CURSOR, 0, 0, 0);
      ASSERT_NE(h, nullptr);
      ICONINFO ii{};
      ASSERT_TRUE(GetIconInfo(h, &ii));
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, ii.hbmColor);
      EXPECT_EQ(GetPixel(dc, 1, 1), c.pixel);
      // The colour bitmap is taken out of the DC before it is deleted below.
      SelectObject(dc, old);
      DeleteDC(dc);
      EXPECT_EQ((int)ii.xHotspot, c.hot.x);
      EXPECT_EQ((int)ii.yHotspot, c.hot.y);
      // GetIconInfo hands out bitmaps that belong to the caller, so they are freed separately from
      // the icon.
      DeleteObject(ii.hbmColor);
      DeleteObject(ii.hbmMask);
      DestroyIcon(h);  // a cursor is an icon here

      // What the loader reads: the group's one image, found by its id under the image type.
      HRSRC group = FindResourceA(lib, MAKEINTRESOURCE(c.id), c.icon ? RT_GROUP_ICON : RT_GROUP_CURSOR);
      ASSERT_NE(group, nullptr);
      const auto* g = static_cast<const unsigned char*>(LockResource(LoadResource(lib, group)));
      // A group is a 6-byte header followed by one 14-byte entry per image, so 20 bytes means
      // exactly one image.
      ASSERT_EQ(SizeofResource(lib, group), 6u + 14u);
      // The image id is the last WORD of the entry: 6 bytes of header plus 12 bytes into the entry
      // gives offset 18, low byte first.
      UINT image = g[18] | (g[19] << 8);
      imageIds.push_back(image);
      EXPECT_NE(FindResourceA(lib, MAKEINTRESOURCE(image), c.icon ? RT_ICON : RT_CURSOR), nullptr);
    }
    // Sorting comes first because std::unique compares neighbours only. Icons and cursors share
    // the list, so an icon image and a cursor image may not have the same id even though their
    // types differ.
    std::sort(imageIds.begin(), imageIds.end());
    EXPECT_EQ(std::unique(imageIds.begin(), imageIds.end()), imageIds.end()) << "one image per id in the module";
    // The library must be fully unloaded here, or the second round would not test a fresh load.
    EXPECT_TRUE(FreeLibrary(lib));
    EXPECT_EQ(kr::res::TableCount(lib), 0);
  }
}

// ---- the compiler's refusals ---------------------------------------------------------

struct BadScript {
  // Serves as the trace label and as the stem of both the script and the output file, so names
  // must be distinct and usable as file names.
  const char* name;
  const char* text;
  // One-based line that the error must name, which is where the compiler notices the problem.
  int line;
  // Matched as a substring, so the rest of the compiler's wording may vary.
  const char* message;
};

// Returning FALSE leaves each message to the dialog's default handling.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(Resources, AComboBoxsWrittenStyleReplacesItsDefault) {
  HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_COMBOS), nullptr, QuietDialog, 0);
  ASSERT_NE(dlg, nullptr);
  auto style = [&](int id) { return (DWORD)GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE); };
  // The low two bits hold a number, not separate flags: simple is 1, drop-down is 2 and drop-down
  // list is 3, hence the mask and the equality. If the written style were merely added to the
  // default CBS_SIMPLE, 1 | 2 would turn this box into a drop-down list.
  EXPECT_EQ(style(IDC_COMBO_DROP) & 3u, (DWORD)CBS_DROPDOWN);
  EXPECT_TRUE(style(IDC_COMBO_DROP) & CBS_SORT);
  // WS_TABSTOP belongs to the default style, so its absence shows that the default was dropped as
  // a whole, not just its type bits.
  EXPECT_FALSE(style(IDC_COMBO_DROP) & WS_TABSTOP);
  EXPECT_EQ(style(IDC_COMBO_LIST) & 3u, (DWORD)CBS_DROPDOWNLIST);
  EXPECT_EQ(style(IDC_COMBO_PLAIN) & 3u, (DWORD)CBS_SIMPLE);
  EXPECT_TRUE(style(IDC_COMBO_PLAIN) & WS_TABSTOP);
  // The drop-down keeps an edit whose text is the box's.
  SetDlgItemTextA(dlg, IDC_COMBO_DROP, "600000");
  char text[16] = {};
  GetDlgItemTextA(dlg, IDC_COMBO_DROP, text, sizeof text);
  EXPECT_STREQ(text, "600000");
  DestroyWindow(dlg);
}

TEST(ResourceCompiler, RefusesBadScriptsWithFileAndLine) {
  const BadScript cases[] = {
      {"unknown_symbol", "1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n", 2, "undefined symbol 'WS_NOSUCH'"},
      {"missing_end", "STRINGTABLE\nBEGIN\n  1 \"a\"\n", 3, "string table has no END"},
      {"duplicate_string", "STRINGTABLE\nBEGIN\n 5 \"a\"\n 5 \"b\"\nEND\n", 4, "defined twice"},
      {"open_text", "STRINGTABLE\nBEGIN\n 5 \"abc\nEND\n", 3, "not closed"},
      {"bad_control", "1 DIALOG 0, 0, 10, 10\nBEGIN\n  FROBNICATE 1, 2, 3, 4, 5\nEND\n", 3, "unknown control statement"},
      {"missing_bitmap", "\n\n10 BITMAP \"nope.bmp\"\n", 3, "cannot find file 'nope.bmp'"},
      {"missing_include", "#include \"nothere.h\"\n", 1, "cannot find include file"},
      {"if_without_endif", "#ifdef X\n1 RCDATA BEGIN 1 END\n", 2, "#if without #endif"},
      {"menu_option", "1 MENU\nBEGIN\n MENUITEM \"a\", 1, SPARKLY\nEND\n", 3, "unknown menu option"},
      {"duplicate_menu", "1 MENU\nBEGIN\nEND\n1 MENU\nBEGIN\nEND\n", 4, "defined twice"},
      {"garbage", "\x01\x02 garbage", 1, "unexpected character"},
      {"not_a_clip", "1 AVI \"not_a_clip.rc\"\n", 1, "is not an AVI clip"},  // the script itself as the clip
  };
  std::string dir = kr::test::TestRoot() + "/rc";
  std::string mk = "mkdir -p '" + dir + "'";
  ASSERT_EQ(std::system(mk.c_str()), 0);
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rc = dir + "/" + c.name + ".rc";
    // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
    // and closed before the compiler opens it.
    std::ofstream(rc, std::ios::binary) << c.text;
    std::string out = dir + "/" + c.name + ".cpp";
    // The pipe carries standard output only, so standard error is merged into it to catch the
    // messages. The quotes keep paths with spaces in one piece.
    std::string cmd = std::string("'") + KR_KRRC_PATH + "' -o '" + out + "' '" + rc + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    // The output has been read to its end by now, so the compiler cannot be stuck on a full pipe
    // while pclose waits for its exit status.
    int status = pclose(p);
    EXPECT_NE(status, 0);
    // The path must appear exactly as it was given on the command line, followed by the line, as
    // in "open_text.rc:3: error:".
    EXPECT_NE(text.find(rc + ":" + std::to_string(c.line) + ": error:"), std::string::npos) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    EXPECT_FALSE(std::ifstream(out).good()) << "no output for a refused script";
  }
}

// ---- message boxes -------------------------------------------------------------------

TEST(MessageBoxes, ScriptAnswersElseTheDefaultButtonAndTheLogSaysSo) {
  // The log is shared beyond this test, and the count and indexes checked at the end hold only if
  // it starts empty.
  kr::UiScript::ClearLog();
  struct Case {
    UINT type;
    int want;
  } defaults[] = {{MB_OK, IDOK},
                  {MB_YESNO | MB_ICONQUESTION, IDYES},
                  {MB_YESNO | MB_DEFBUTTON2, IDNO},
                  {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                  {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY}};  // no fourth button: the first
  // No script is in force yet, so each box answers with its default button.
  for (const Case& c : defaults) EXPECT_EQ(MessageBoxA(nullptr, "q", "t", c.type), c.want) << c.type;
  {
    kr::UiScript script;
    // Answers are used up in the order queued: IDNO goes to the first box and IDCANCEL to the
    // second.
    script.MsgBox(IDNO).MsgBox(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, Gbk("确定删除?").c_str(), Gbk("提示").c_str(), MB_YESNO), IDNO);
    MSGBOXPARAMSA p{};
    p.cbSize = sizeof p;
    // The text may be a string id in place of a pointer. The zeroed structure leaves the instance
    // null, so the id is looked up in the program's own strings.
    p.lpszText = MAKEINTRESOURCE(IDS_HELLO);
    p.lpszCaption = "cap";
    p.dwStyle = MB_OKCANCEL;
    EXPECT_EQ(MessageBoxIndirectA(&p), IDCANCEL);
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_OKCANCEL), IDOK);  // script used up
  }
  auto log = kr::UiScript::LogLines();
  // Five default boxes, two scripted ones and one after the script ran out make 8 lines: indexes 0
  // to 4, 5 and 6, and 7. They are still readable after the script object has gone.
  ASSERT_EQ(log.size(), 8u);
  EXPECT_NE(log[1].find("IDYES (default"), std::string::npos) << log[1];
  EXPECT_NE(log[5].find(Gbk("确定删除?")), std::string::npos);
  EXPECT_NE(log[5].find("IDNO (script)"), std::string::npos);
  EXPECT_NE(log[6].find(Gbk("你好，行情")), std::string::npos) << "string ids are loaded";
  // The last box was given a null caption, and the log shows the standard error title in its
  // place.
  EXPECT_NE(log[7].find(Gbk("\"错误\"")), std::string::npos);
}

}  // namespace

// LR_LOADMAP3DCOLORS turns the three standard grays of a paletted image into the 3-D
// colours, from a resource and from a file alike, and nothing else; the result is a DIB
// section of the image's own depth.
TEST(Resources, LoadImageMapsTheStandardGraysTo3dColors) {
  kr::test::BmpLayout layout;
  layout.width = 4;
  layout.height = 1;
  layout.bitCount = 8;
  // The fourth gray is one step from the third, so it catches a mapping that matches near colours
  // instead of exact ones.
  layout.colors = {{128, 128, 128}, {192, 192, 192}, {223, 223, 223}, {224, 224, 224}};
  // Each pixel's value is its column, so column x shows palette entry x and the single row
  // displays the whole palette.
  layout.pixel = [](int x, int) { return (uint32_t)x; };
  // This string must outlive the table below, which keeps a bare pointer to its characters.
  const std::string file = kr::test::TestRoot() + "/grays.bmp";
  ASSERT_TRUE(kr::test::WriteBmp(file, layout));

  struct Source {
    const char* what;
    HINSTANCE inst;
    LPCSTR name;
    UINT flags;
    // Expected depth of the result: the resource stays at 4 bits and the file at 8, so neither is
    // converted to the screen's depth.
    WORD bits;
  } sources[] = {
      {"resource", GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDB_GRAYS), 0, 4},
      {"file", nullptr, file.c_str(), LR_LOADFROMFILE, 8},
  };
  // Listed in palette order, so the index is also the column: 128 becomes shadow, 192 face and 223
  // light, while 224 stays as it is.
  const COLORREF mapped[] = {GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DLIGHT),
                             RGB(224, 224, 224)};
  const COLORREF plain[] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223), RGB(224, 224, 224)};
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Source& s : sources) {
    // The plain pass shows that the grays survive without the flag, so the change in the mapped
    // pass is due to the flag.
    for (bool map : {false, true}) {
      SCOPED_TRACE(std::string(s.what) + (map ? " mapped" : " plain"));
      UINT flags = s.flags | LR_CREATEDIBSECTION | (map ? LR_LOADMAP3DCOLORS : 0);
      HBITMAP bmp = (HBITMAP)LoadImageA(s.inst, s.name, IMAGE_BITMAP, 0, 0, flags);
      ASSERT_NE(bmp, nullptr);
      DIBSECTION ds{};
      // A full DIBSECTION comes back only for a DIB section; an ordinary bitmap would fill just
      // the smaller BITMAP, so the returned size tells the two apart.
      ASSERT_EQ(GetObjectA(bmp, sizeof ds, &ds), (int)sizeof ds);
      EXPECT_EQ(ds.dsBmih.biBitCount, s.bits);
      HGDIOBJ old = SelectObject(dc, bmp);
      for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dc, x, 0), map ? mapped[x] : plain[x]) << x;
      // The bitmap is deselected first so that it can be deleted and the DC reused for the next
      // one.
      SelectObject(dc, old);
      DeleteObject(bmp);
    }
  }
  DeleteDC(dc);
}
