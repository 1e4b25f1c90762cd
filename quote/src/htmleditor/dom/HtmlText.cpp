// The HTML editor's text helpers.
#include "htmleditor/dom/HtmlText.h"

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kr/gbk.h"

namespace {

// Moves HTML text between 8-bit CStrings, UTF-16 and the clipboard, and cuts pieces out of it by
// marker or tag. Most functions copy the CString with its explicit length into a std::string
// through Std, work there and return through Cs. EncodeCharRefs and DecodeCharRefs form a pair:
// encoded text is plain ASCII, and decoding turns it into GBK. Comparisons without case use
// lowered copies, which keep the byte positions because lowering changes no length.
std::string Std(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }
CString Cs(const std::string& s) { return CString(s.c_str(), (int)s.size()); }
std::string Lower(std::string s) {
  // The cast matters: bytes above 127 are negative as plain char, and tolower is undefined for
  // those.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
// Gives -1 instead of npos for "not found", so callers can keep positions in an int; a start
// beyond the end also counts as not found.
int Find(const std::string& s, const std::string& what, int from) {
  if (from < 0) from = 0;
  if ((size_t)from > s.size()) return -1;
  size_t at = s.find(what, (size_t)from);
  return at == std::string::npos ? -1 : (int)at;
}

}  // namespace

void EncodeCharRefs(const WCHAR* text, int length, char* buffer, int size, int* consumed, int* written) {
  int used = 0, n = 0;
  if (text)
    for (; n < length && text[n] != 0; ++n) {
      // A reference takes 8 bytes, as in "&#x4E2D;", and snprintf adds a NUL, so 9 must be free.
      // Stopping before the character leaves no half reference, and the consumed count tells the
      // caller where to go on.
      if (size - used <= 8) break;
      unsigned c = text[n];
      if (c > 126) used += std::snprintf(buffer + used, (size_t)(size - used), "&#x%04X;", c);
      else buffer[used++] = (char)c;
    }
  if (size > 0) buffer[used < size ? used : size - 1] = 0;
  if (consumed) *consumed = n;
  if (written) *written = used;
}

CString BstrToRefText(BSTR text) {
  CString out;
  if (text) {
    int length = (int)SysStringLen(text);
    if (length > 0) {
      // Eight bytes for each unit plus the NUL is the worst case, so the encoder does not run out
      // of room: for 3 units the buffer has 25 bytes, and after two references 9 are still free.
      std::string buffer((size_t)length * 8 + 1, '\0');
      int written = 0;
      EncodeCharRefs(text, length, buffer.data(), (int)buffer.size(), nullptr, &written);
      out = CString(buffer.c_str(), written);
    }
    SysFreeString(text);
  }
  return out;
}

CString DecodeCharRefs(const CString& text) {
  std::string s = Std(text);
  std::u16string wide;
  for (size_t i = 0; i < s.size(); ++i) {
    // The form accepted is exactly what EncodeCharRefs writes: a small x, four digits and the
    // semicolon. A character that is not a hex digit counts as 0.
    if (i + 8 <= s.size() && s.compare(i, 3, "&#x") == 0 && s[i + 7] == ';') {
      unsigned v = 0;
      for (size_t k = 3; k < 7; ++k) {
        int d = HexDigit(s[i + k]);
        v = v * 16 + (unsigned)(d < 0 ? 0 : d);
      }
      wide += (char16_t)v;
      // Seven here and one from the loop step over the 8 bytes of the reference.
      i += 7;
      continue;
    }
    // Any other byte becomes the code unit of the same value, which is right for ASCII; characters
    // beyond it are expected as references.
    wide += (char16_t)(unsigned char)s[i];
  }
  return Cs(kr::Utf16ToGbk(wide));
}

CString VariantToText(const VARIANT& value) {
  CString out;
  switch (value.vt) {
    case VT_I4: out.Format("%d", (int)value.lVal); break;
    // VARIANT_TRUE is -1, so a true value comes out as "-1", not "1".
    case VT_BOOL: out.Format("%d", (int)value.boolVal); break;
    case VT_BSTR:
      if (value.bstrVal) out = Cs(kr::Utf16ToGbk(std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal))));
      break;
    default: break;
  }
  return out;
}

HRESULT CopyHtmlToClipboard(const CString& fragment, const CString& text) {
  static UINT format = RegisterClipboardFormatA("HTML Format");
  std::string html =
      "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\nEndFragment:00000000\r\n"
      "<html><body>\r\n<!--StartFragment -->\r\n" +
      Std(fragment) + "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";
  // Overwrites the eight zeros after a header field with exactly eight digits, so the text keeps
  // its length and offsets already measured stay right. The header comes first, so find meets the
  // field there before any fragment text.
  auto fill = [&](const char* field, size_t value) {
    size_t at = html.find(field);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", (unsigned)value);
    html.replace(at + std::strlen(field), 8, digits);
  };
  // The header is 97 bytes long, so StartHTML becomes 00000097, and the start marker follows 14
  // bytes later at 111. The fragment offsets point at the marker comments themselves.
  size_t startFragment = html.find("<!--StartFrag"), endFragment = html.find("<!--EndFrag");
  fill("StartHTML:", html.find("<html>"));
  fill("EndHTML:", html.size());
  fill("StartFragment:", startFragment);
  fill("EndFragment:", endFragment);
  if (!OpenClipboard(nullptr)) return E_FAIL;
  EmptyClipboard();
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, html.size() + 4)) {
    std::memcpy(GlobalLock(h), html.c_str(), html.size() + 1);
    GlobalUnlock(h);
    // Once SetClipboardData succeeds the system owns the memory; it may be freed here only after a
    // failure.
    if (!SetClipboardData(format, h)) GlobalFree(h);
  }
  std::string plain = Std(text);
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, plain.size() + 1)) {
    std::memcpy(GlobalLock(h), plain.c_str(), plain.size() + 1);
    GlobalUnlock(h);
    if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
  }
  CloseClipboard();
  return S_OK;
}

bool FindTaggedRange(const CString& text, TagRange& range, CString& found, BOOL contentOnly) {
  DWORD kind = range.m_nMode & 0xFFFF;
  // The low word of the mode picks the kind of range. A record still at its default mode of -1 has
  // 0xFFFF there and is refused.
  if (text.IsEmpty() || range.m_strStart.IsEmpty() || range.m_strEnd.IsEmpty() || range.m_nSearchPos == -1 ||
      (kind != TagRange::kInnermost && kind != TagRange::kBalanced))
    return false;
  std::string t = Std(text), open = Std(range.m_strStart), close = Std(range.m_strEnd);
  if ((range.m_nMode >> 16) == 2) {
    t = Lower(t);
    open = Lower(open);
    close = Lower(close);
  }
  int a = Find(t, open, range.m_nSearchPos < 0 ? 0 : range.m_nSearchPos);
  if (a < 0) return false;
  int b = Find(t, close, a + 1);
  if (b < 0) return false;
  if (kind == TagRange::kInnermost) {
    // Moves the start to the last opening marker before the first closing one. In
    // "<p><p>x</p></p>" a goes from 0 to 3 while b stays at 7.
    for (int n = Find(t, open, a + 1); n >= 0 && n < b; n = Find(t, open, a + 1)) a = n;
  } else {
    const int first = a;
    for (;;) {
      int count = 0;
      // Every further opening marker before b needs one more closing marker. In "<p><p>x</p></p>"
      // one is found at 3, so b moves from 7 to 11; the next round finds none and the range starts
      // at the first marker again. Since a stays at the last one counted, none is counted twice.
      for (int n = Find(t, open, a + 1); n >= 0 && n < b; n = Find(t, open, a + 1)) {
        a = n;
        ++count;
      }
      if (count == 0) {
        a = first;
        break;
      }
      for (int k = 0; k < count; ++k) {
        b = Find(t, close, b + 1);
        if (b < 0) {
          // The closing markers ran out. The failures above leave the positions in the record as
          // they were; this one clears them.
          range.m_nFoundStart = range.m_nFoundEnd = -1;
          return false;
        }
      }
    }
  }
  if (contentOnly) {
    range.m_nFoundStart = a + (int)open.size();
    range.m_nFoundEnd = b;
  } else {
    range.m_nFoundStart = a;
    range.m_nFoundEnd = b + (int)close.size();
  }
  found = Cs(t.substr((size_t)range.m_nFoundStart, (size_t)(range.m_nFoundEnd - range.m_nFoundStart)));
  return true;
}

// Compares lowered copies but cuts the original, so the rest keeps its case: "Photo.JPG" without
// ".jpg" at the end is "Photo". One occurrence is removed, not a repeated one.
CString StripAffix(const CString& text, const CString& affix, BOOL atEnd) {
  if (text.IsEmpty() || affix.IsEmpty() || text.GetLength() < affix.GetLength()) return text;
  std::string t = Std(text), lt = Lower(t), la = Lower(Std(affix));
  if (atEnd) {
    if (lt.compare(lt.size() - la.size(), la.size(), la) == 0) return Cs(t.substr(0, t.size() - la.size()));
  } else if (lt.compare(0, la.size(), la) == 0) {
    return Cs(t.substr(la.size()));
  }
  return text;
}

CString StripOuterTag(const CString& html, const CString& tag) {
  std::string h = Std(html);
  size_t a = h.find_first_not_of(" \t\r\n"), b = h.find_last_not_of(" \t\r\n");
  h = a == std::string::npos ? std::string() : h.substr(a, b - a + 1);
  std::string name = Lower(Std(tag)), lh = Lower(h);
  std::string open = "<" + name, close = "</" + name + ">";
  if (lh.size() >= open.size() + close.size() && lh.compare(0, open.size(), open) == 0 &&
      lh.compare(lh.size() - close.size(), close.size(), close) == 0) {
    size_t gt = h.find('>', open.size());
    // The first ">" has to end before the closing tag begins; otherwise it belongs to the closing
    // tag and there is no content to cut out.
    if (gt != std::string::npos && gt + 1 <= h.size() - close.size())
      return Cs(h.substr(gt + 1, h.size() - close.size() - gt - 1));
  }
  return Cs(h);
}

CString UnescapeUrl(const CString& url) {
  std::string s = Std(url), out;
  for (size_t i = 0; i < s.size(); ++i) {
    // An escape that is cut off or has a wrong digit is copied as it stands: "%20" becomes a
    // space, "%4" at the end stays "%4".
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += (char)(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
      continue;
    }
    out += s[i];
  }
  return Cs(out);
}

int CssLengthToPixels(const CString& length) {
  std::string s = Std(length);
  long long n = std::atoll(s.c_str());
  // A negative length has no pixels (the old unsigned arithmetic made it billions).
  if (n <= 0) return 0;
  auto has = [&](const char* unit) { return s.size() > 1 && s.find(unit, 1) != std::string::npos; };
  // Based on 96 pixels an inch in whole numbers: "12pt" gives 16, "10mm" gives 38, "2pc" gives 32.
  // atoll drops a fraction, so "1.5in" counts as 1 inch, and an unlisted unit leaves the bare
  // number.
  long long px = has("pt") ? n * 4 / 3 : has("mm") ? n * 38 / 10 : has("cm") ? n * 38 : has("pc") ? n * 16
               : has("in") ? n * 96 : n;
  return px > INT_MAX ? INT_MAX : (int)px;
}
