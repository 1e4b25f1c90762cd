// What the information page makes of the server's texts before a browser sees them: the
// local HTML page of a text, the address a text stands for, the lines of the title list.
// The server's texts are data: never a format, never markup that runs.
#pragma once

#include <afx.h>

#include <cstdint>

namespace kr::quote::infopage {

// The text is a page of its own: longer than 3 characters, starting "<P" or "<p".
bool CountsAsHtml(const CString& text);
// The text names an address: longer than 4 characters, starting "http" or "www" (any case).
bool LooksLikeAddress(const CString& text);
// The address a one-line text opens, or empty: http and https addresses as they stand, a
// "www" text as an http address; anything else (other schemes, "httpfoo") opens nothing.
CString WebAddressOf(const CString& text);
// "&", "<", ">" and '"' as entities; line breaks become "<br>".
CString EscapeText(const CString& text, bool bLineBreaks);
// A page text the server sent as HTML without what would run in the browser: script and
// style elements, on... event attributes, and "javascript:"/"vbscript:" addresses.
CString StripActiveHtml(const CString& html);

struct HtmlLook {
  bool big5 = false;      // the category's character set
  CString fontFace;       // empty: no base font
  int fontSize = 0;
  COLORREF text = RGB(0, 0, 0);
  COLORREF back = RGB(255, 255, 255);
};
// The local page of a text: head with character set, base font and title (escaped), a body
// of the colours holding the text (escaped, or stripped when it counts as HTML).
CString BuildInfoPage(const CString& text, const char* pszTitle, const HtmlLook& look);

// "%s" in a configured address template replaced by the code, literally, every time.
CString FillAddressTemplate(const CString& value, const CString& code);
// A line of the title list: "yyyy年mm月dd日 hh:mm:ss   title", the date or time left out
// when 0, the title alone when both are.
CString InfoListLine(int32_t date, int32_t time, const CString& title);

}  // namespace kr::quote::infopage
