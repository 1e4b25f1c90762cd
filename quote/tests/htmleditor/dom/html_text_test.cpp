// The HTML editor's text helpers: references both ways, variants, the "HTML Format"
// block on the clipboard, tagged ranges, affixes, enclosing tags, escapes, CSS lengths.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "htmleditor/dom/HtmlText.h"

namespace {

// Feeds literal inputs to the text helpers and compares whole results, offsets included. S copies
// by length, not up to the first null, so a decoded null character still shows in a comparison.
// Most tests stand alone, but the clipboard test works on the system clipboard: its last check
// relies on the text left by its own first copy, and a second thread must have tried to take the
// clipboard before the refused copy is made.
std::string S(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }

TEST(HtmlEditorText, CharacterReferencesBothWays) {
  const WCHAR text[] = {u'A', 0x4E2D, 127, 0};
  char buf[64];
  int consumed = 0, written = 0;
  EncodeCharRefs(text, 3, buf, sizeof buf, &consumed, &written);
  EXPECT_EQ(std::string(buf), "A&#x4E2D;&#x007F;");
  EXPECT_EQ(consumed, 3);
  // One byte for A and eight for each reference, 1 + 8 + 8 = 17; the closing null is not counted.
  EXPECT_EQ(written, 17);
  // A buffer of eight bytes a character plus one is never short; one less stops early.
  EncodeCharRefs(text, 2, buf, 9, &consumed, &written);
  // A, an eight-byte reference and the null need 10 bytes. With 9 the reference is left out whole,
  // not cut, and consumed tells where to go on.
  EXPECT_EQ(std::string(buf), "A");
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(S(BstrToRefText(SysAllocString(u"\u4E2D\u6587"))), "&#x4E2D;&#x6587;");
  EXPECT_EQ(S(BstrToRefText(nullptr)), "");
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"&#x4e2d;", "中"},
      {"&#X4E2D;", "&#X4E2D;"},  // only the small x
      {"a&#x4E2D;&#x6587;b", "a中文b"},
      {"&#x00zz;x", std::string("\0x", 2)},  // other characters count as 0
      {"&#x4E2D", "&#x4E2D"},
  };
  // A reference needs its semicolon, or the text stays as it is. "&#x00zz;x" gives a null and an
  // x, which is why that expected string is built with its length, 2.
  for (const auto& c : cases) EXPECT_EQ(S(DecodeCharRefs(c.in)), c.out) << c.in;
}

TEST(HtmlEditorText, VariantsAsText) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_TRUE;
  // VARIANT_TRUE is -1, and the number is what gets written, not a word.
  EXPECT_EQ(S(VariantToText(v)), "-1");
  v.vt = VT_I4;
  v.lVal = -12;
  EXPECT_EQ(S(VariantToText(v)), "-12");
  v.vt = VT_R8;
  v.dblVal = 1.5;
  // A type the helper does not write out gives an empty text, not an error.
  EXPECT_EQ(S(VariantToText(v)), "");
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"\u5B8B\u4F53");
  EXPECT_EQ(S(VariantToText(v)), "宋体");
  // The numbers before it own nothing, so v could be reused freely; the BSTR has to be freed here.
  VariantClear(&v);
}

std::string Clipboard(UINT format) {
  if (!OpenClipboard(nullptr)) return "<busy>";
  std::string s = "<none>";
  // The handle stays the clipboard's, so the text is copied out before the unlock and the close.
  // The copy ends at the first null.
  if (HANDLE h = GetClipboardData(format)) s = static_cast<const char*>(GlobalLock(h)), GlobalUnlock(h);
  CloseClipboard();
  return s;
}

// Another thread holding the clipboard open until told.
struct Holder {
  HANDLE held = nullptr, done = nullptr;
  static DWORD WINAPI Run(LPVOID p) {
    auto* h = static_cast<Holder*>(p);
    BOOL open = OpenClipboard(nullptr);
    // Set even if the open failed, so the test never hangs waiting for it; the copy it then tries
    // would show the failure.
    SetEvent(h->held);
    WaitForSingleObject(h->done, INFINITE);
    // The clipboard has to be closed by the thread that opened it.
    if (open) CloseClipboard();
    return 0;
  }
};

TEST(HtmlEditorText, TheHtmlFormatBlockAndItsOffsets) {
  ASSERT_EQ(CopyHtmlToClipboard("<b>x</b>", "x"), S_OK);
  std::string block = Clipboard(RegisterClipboardFormatA("HTML Format"));
  // The four offsets count bytes from the start of the block. The header takes 13 + 20 + 18 + 24 +
  // 22 = 97, and "<html><body>" with its line end brings the fragment to 111. The fragment's range
  // takes in the start marker and stops at 144, just before the end marker.
  EXPECT_EQ(block,
            "Version:0.9\r\nStartHTML:00000097\r\nEndHTML:00000180\r\nStartFragment:00000111\r\n"
            "EndFragment:00000144\r\n<html><body>\r\n<!--StartFragment -->\r\n<b>x</b>\r\n<!--EndFragment-->\r\n"
            "</body>\r\n</html>");
  EXPECT_EQ(block.find("<html>"), 97u);
  EXPECT_EQ(block.size(), 180u);
  EXPECT_EQ(Clipboard(CF_TEXT), "x");
  // Another thread holding the clipboard: nothing is written.
  Holder h;
  h.held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  h.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, &Holder::Run, &h, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Without this wait the copy could run before the other thread has the clipboard.
  WaitForSingleObject(h.held, INFINITE);
  EXPECT_EQ(CopyHtmlToClipboard("<i>y</i>", "y"), E_FAIL);
  SetEvent(h.done);
  // The thread uses h, which lives on this stack, and its events, so it must have ended before
  // they go.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(h.held);
  CloseHandle(h.done);
  // The refused copy did not empty the clipboard either: the first text is still there.
  EXPECT_EQ(Clipboard(CF_TEXT), "x");
}

TEST(HtmlEditorText, TaggedRanges) {
  struct Case {
    const char* text;
    const char* open;
    const char* close;
    DWORD mode;
    int from;
    BOOL contentOnly;
    bool found;
    std::string out;
    // Offsets count from the start of the text, whatever the search position, and the end is one
    // past the last character. Content only moves both inside the delimiters: in "<Table
    // border=1>" from 0 and 16 to 6 and 15.
    int start, end;
  } cases[] = {
      {"<div><div>x</div></div>", "<div", "</div>", TagRange::kBalanced, 0, FALSE, true, "<div><div>x</div></div>", 0, 23},
      {"<div><div>x</div></div>", "<div", "</div>", TagRange::kInnermost, 0, FALSE, true, "<div>x</div>", 5, 17},
      {"<Table border=1>", "<TABLE", ">", TagRange::kInnermost | TagRange::kNoCase, 0, TRUE, true, " border=1", 6, 15},
      {"<Table border=1>", "<TABLE", ">", TagRange::kInnermost, 0, TRUE, false, "", -1, -1},
      // The same text at both ends: between two of it.
      {"a=\"x\" b=\"y\"", "\"", "\"", TagRange::kInnermost, 0, TRUE, true, "x", 3, 4},
      {"a=\"x\" b=\"y\"", "\"", "\"", TagRange::kInnermost, 5, TRUE, true, "y", 9, 10},
      {"<div><div>x</div>", "<div", "</div>", TagRange::kBalanced, 0, FALSE, false, "", -1, -1},
      {"<b>x</b>", "<b", "</b>", 3, 0, FALSE, false, "", -1, -1},
      {"<b>x</b>", "<b", "</b>", TagRange::kInnermost, -1, FALSE, false, "", -1, -1},
      {"<b>x</b>", "<b", "</b>", TagRange::kInnermost, -5, FALSE, true, "<b>x</b>", 0, 8},
  };
  for (const auto& c : cases) {
    TagRange r;
    r.m_strStart = c.open;
    r.m_strEnd = c.close;
    r.m_nMode = c.mode;
    r.m_nSearchPos = c.from;
    CString out;
    // A range not found leaves the text empty and both offsets at -1. Mode 3 and a search position
    // of -1 are refused, while -5 searches from the beginning.
    EXPECT_EQ(FindTaggedRange(c.text, r, out, c.contentOnly), c.found) << c.text << " " << c.mode;
    EXPECT_EQ(S(out), c.out) << c.text;
    EXPECT_EQ(r.m_nFoundStart, c.start) << c.text;
    EXPECT_EQ(r.m_nFoundEnd, c.end) << c.text;
  }
  TagRange r;
  r.m_nMode = 1;
  r.Reset();
  EXPECT_EQ(r.m_nMode, (DWORD)-1);
}

TEST(HtmlEditorText, AffixesTagsEscapesAndLengths) {
  EXPECT_EQ(S(StripAffix("file.HTM", ".htm", TRUE)), "file");
  EXPECT_EQ(S(StripAffix("http://x", "HTTP://", FALSE)), "x");
  EXPECT_EQ(S(StripAffix("ab", "abc", FALSE)), "ab");
  EXPECT_EQ(S(StripOuterTag("  <DIV class=a>text</div>\r\n", "Div")), "text");
  EXPECT_EQ(S(StripOuterTag(" <p>x</p> ", "div")), "<p>x</p>");
  // An escape with wrong digits, or cut off by the end of the text, is kept as typed.
  EXPECT_EQ(S(UnescapeUrl("a%2Fb%zz%4")), "a/b%zz%4");
  struct Case {
    const char* css;
    int px;
  } cases[] = {{"12pt", 16}, {"10mm", 38}, {"2cm", 76}, {"1pc", 16}, {"1in", 96}, {"12px", 12}, {"1.9em", 1},
               {"bold", 0},  {"0pt", 0},   {"-12pt", 0}, {"-3", 0}};
  // At 96 pixels an inch 12pt is 12 * 96 / 72 = 16, and 10mm is 37.8, rounded to 38. An unknown
  // unit keeps the whole part of its number, so 1.9em gives 1; negative lengths and words give 0.
  for (const auto& c : cases) EXPECT_EQ(CssLengthToPixels(c.css), c.px) << c.css;
}

}  // namespace
