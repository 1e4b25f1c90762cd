// The HTML editor's text helpers: the character references that carry any Unicode text
// through 8-bit strings, variants as text, the "HTML Format" clipboard writer, and string
// operations on HTML text (tagged ranges, affixes, an enclosing tag, %XX escapes, CSS
// lengths).
#pragma once

#include <afx.h>
#include <afxdisp.h>

// The search record of FindTaggedRange. Callers set the markers, the search position
// and the mode before each search.
struct TagRange {
  enum : DWORD {
    kInnermost = 1,        // the innermost range
    kBalanced = 2,         // the range whose markers balance
    kNoCase = 0x20000,     // added: markers compared without regard to case
  };
  CString m_strStart;  // opens the range
  CString m_strEnd;    // closes it
  int m_nFoundStart = -1;
  int m_nFoundEnd = -1;
  int m_nSearchPos = 0;  // where the search for the start marker begins
  DWORD m_nMode = (DWORD)-1;
  void Reset() { *this = TagRange(); }
};

// Code units above 126 as "&#x%04X;", 1..126 as themselves, up to a 0 or `length`; stops
// before a character when no more than eight bytes are left; always ends with a NUL.
void EncodeCharRefs(const WCHAR* text, int length, char* buffer, int size, int* consumed, int* written);
// The BSTR as a text with character references; the BSTR is freed.
CString BstrToRefText(BSTR text);
// "&#xHHHH;" references back to their characters, the text in the code page.
CString DecodeCharRefs(const CString& text);
// VT_I4 and VT_BOOL as numbers, VT_BSTR in the code page, anything else "".
CString VariantToText(const VARIANT& value);
// The fragment (ASCII with references) as "HTML Format" and the text as CF_TEXT on the
// clipboard; E_FAIL when the clipboard cannot be had.
HRESULT CopyHtmlToClipboard(const CString& fragment, const CString& text);
// The range between the record's markers (with them, or only what lies between when
// contentOnly), its positions in the record.
bool FindTaggedRange(const CString& text, TagRange& range, CString& found, BOOL contentOnly);
// The text without the affix at its start (or end), compared without case.
CString StripAffix(const CString& text, const CString& affix, BOOL atEnd);
// What the element of that tag around the whole HTML holds, else the HTML trimmed.
CString StripOuterTag(const CString& html, const CString& tag);
// %XX escapes as their bytes.
CString UnescapeUrl(const CString& url);
// A CSS length ("12pt", "10mm", "1in", "12px") in pixels; 0 for a negative or unreadable
// one.
int CssLengthToPixels(const CString& length);
