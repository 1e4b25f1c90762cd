/*
 * Turns text into an HTML page for display, and builds web addresses and list lines from raw
 * values. BuildInfoPage writes the head and the body tag, then sends the text one of two ways:
 * when CountsAsHtml accepts it, through StripActiveHtml, which copies the markup and leaves some
 * parts out, otherwise through EscapeText, which makes markup characters show as themselves.
 * StripActiveHtml finds the tags with TagEnd and passes those it keeps through CleanTag. The
 * functions keep no state between calls.
 */
#include "pages/views/InfoHtml.h"

#include <cctype>
#include <string>

namespace kr::quote::infopage {

namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  // The cast matters for Chinese text: bytes from 0x80 up are negative where char is signed, and
  // tolower on such a value is undefined.
  for (char& c : out) c = (char)std::tolower((unsigned char)c);
  return out;
}

bool StartsNoCase(const CString& text, const char* prefix) {
  const std::string t = Lower(std::string((LPCSTR)text));
  return t.rfind(prefix, 0) == 0;
}

// The end of the tag that starts at i ('<'), past quoted values; npos when it never ends.
size_t TagEnd(const std::string& s, size_t i) {
  char quote = 0;
  for (size_t j = i + 1; j < s.size(); ++j) {
    const char c = s[j];
    // Inside quotes only the same quote mark ends the value, so the '>' in title="x>y" is passed
    // over and does not end the tag.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return j;
    }
  }
  return std::string::npos;
}

bool IsNameChar(char c) { return std::isalnum((unsigned char)c) || c == '-' || c == '_' || c == ':'; }

// A value that would run: "javascript:" or "vbscript:" after any blanks and control bytes.
bool RunsScript(const std::string& value) {
  std::string squeezed;
  for (char c : value)
    if ((unsigned char)c > ' ') squeezed += (char)std::tolower((unsigned char)c);
  return squeezed.rfind("javascript:", 0) == 0 || squeezed.rfind("vbscript:", 0) == 0;
}

// One tag rewritten without event attributes and script addresses.
std::string CleanTag(const std::string& tag) {
  // tag is "<name ...>" or "</name>".
  size_t i = 1;
  if (i < tag.size() && tag[i] == '/') return tag;
  while (i < tag.size() && IsNameChar(tag[i])) ++i;
  std::string out = tag.substr(0, i);
  const size_t end = tag.size() - 1;  // the '>'
  while (i < end) {
    while (i < end && std::isspace((unsigned char)tag[i])) ++i;
    if (i >= end) break;
    if (tag[i] == '/') {
      out += '/';
      ++i;
      continue;
    }
    const size_t nameAt = i;
    while (i < end && !std::isspace((unsigned char)tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    const std::string name = Lower(tag.substr(nameAt, i - nameAt));
    while (i < end && std::isspace((unsigned char)tag[i])) ++i;
    std::string value, raw;
    if (i < end && tag[i] == '=') {
      ++i;
      while (i < end && std::isspace((unsigned char)tag[i])) ++i;
      const size_t valueAt = i;
      if (i < end && (tag[i] == '"' || tag[i] == '\'')) {
        const char q = tag[i++];
        const size_t from = i;
        while (i < end && tag[i] != q) ++i;
        value = tag.substr(from, i - from);
        if (i < end) ++i;
      } else {
        const size_t from = i;
        while (i < end && !std::isspace((unsigned char)tag[i])) ++i;
        value = tag.substr(from, i - from);
      }
      raw = tag.substr(valueAt, i - valueAt);
    }
    if (name.empty()) {
      ++i;
      continue;
    }
    // By now i stands past the value, so continue drops the attribute whole: of onclick="x"
    // align=left just align=left remains.
    if (name.rfind("on", 0) == 0 || RunsScript(value)) continue;
    // Name and value are copied from the tag itself, with their case and quotes; the lowered name
    // serves the tests alone. Blanks around '=' go: align = "left" becomes align="left".
    out += ' ' + tag.substr(nameAt, name.size());
    if (!raw.empty()) out += '=' + raw;
  }
  out += '>';
  return out;
}

}  // namespace

bool CountsAsHtml(const CString& text) {
  return text.GetLength() > 3 && text[0] == '<' && (text[1] == 'P' || text[1] == 'p');
}

bool LooksLikeAddress(const CString& text) {
  return text.GetLength() > 4 && (StartsNoCase(text, "http") || StartsNoCase(text, "www"));
}

CString WebAddressOf(const CString& text) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty() || t.FindOneOf(" \t\r\n\"<>") >= 0) return CString();
  // Both prefixes need more than 8 characters in all, since the https one is 8 long by itself and
  // names no site. LooksLikeAddress is looser: it asks for neither the colon nor the dot.
  if (StartsNoCase(t, "http://") || StartsNoCase(t, "https://")) return t.GetLength() > 8 ? t : CString();
  if (StartsNoCase(t, "www.") && t.GetLength() > 4) return "http://" + t;
  return CString();
}

CString EscapeText(const CString& text, bool bLineBreaks) {
  std::string out;
  const std::string s((LPCSTR)text);
  out.reserve(s.size() + s.size() / 8);
  // Going byte by byte does not split a Chinese character: the second bytes of GBK and Big5 start
  // at 0x40, above the codes of the four characters escaped here.
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // With bLineBreaks the CR is dropped and the LF writes the break, so a CR LF pair gives one
      // line break, not two.
      case '\r':
        if (!bLineBreaks) out += c;
        break;
      case '\n':
        out += bLineBreaks ? "<br>\r\n" : "\n";
        break;
      default: out += c; break;
    }
  }
  return CString(out.c_str());
}

CString StripActiveHtml(const CString& html) {
  const std::string s((LPCSTR)html);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      out += s[i++];
      continue;
    }
    const size_t end = TagEnd(s, i);
    if (end == std::string::npos) {
      // A tag that never closes is text.
      out += "&lt;";
      ++i;
      continue;
    }
    std::string tag = s.substr(i, end - i + 1);
    size_t n = 1;
    while (n < tag.size() && IsNameChar(tag[n])) ++n;
    const std::string name = Lower(tag.substr(1, n - 1));
    if (name == "script" || name == "style") {
      // The element goes whole, up to its closing tag (or the end of the text).
      const std::string lower = Lower(s);
      // Lower changes bytes one for one, so a position found in the lowered copy is also valid in
      // s. Without a closing tag the rest of the text is dropped.
      const size_t close = lower.find("</" + name, end + 1);
      if (close == std::string::npos) break;
      const size_t closeEnd = TagEnd(s, close);
      i = closeEnd == std::string::npos ? s.size() : closeEnd + 1;
      continue;
    }
    if (tag.rfind("<!--", 0) == 0) {
      const size_t close = s.find("-->", i + 4);
      i = close == std::string::npos ? s.size() : close + 3;
      continue;
    }
    out += CleanTag(tag);
    i = end + 1;
  }
  return CString(out.c_str());
}

CString BuildInfoPage(const CString& text, const char* pszTitle, const HtmlLook& look) {
  CString page = "<HTML><HEAD>\r\n";
  page += look.big5 ? "<meta http-equiv=Content-Type content=text/html;charset=BIG5>\r\n"
                    : "<meta http-equiv=Content-Type content=text/html;charset=gb2312>\r\n";
  if (!look.fontFace.IsEmpty()) {
    CString line;
    line.Format("<BASEFONT face=\"%s\" size=%d >\r\n", (LPCSTR)EscapeText(look.fontFace, false), look.fontSize);
    page += line;
  }
  if (pszTitle && *pszTitle) page += "<title>" + EscapeText(pszTitle, false) + "</title>\r\n";
  page += "</HEAD>\r\n";
  CString body;
  // COLORREF keeps red in its low byte, so the parts are taken out one by one to get HTML's order:
  // RGB(255, 60, 0) becomes #FF3C00.
  body.Format("<BODY text=#%02X%02X%02X bgColor=#%02X%02X%02X >\r\n", GetRValue(look.text), GetGValue(look.text),
              GetBValue(look.text), GetRValue(look.back), GetGValue(look.back), GetBValue(look.back));
  page += body;
  page += CountsAsHtml(text) ? StripActiveHtml(text) : EscapeText(text, true);
  page += "\r\n</BODY></HTML>\r\n";
  return page;
}

CString FillAddressTemplate(const CString& value, const CString& code) {
  CString out = value;
  // Replace is used and not Format, so other percent signs in the template, such as %20, stay as
  // they are.
  out.Replace("%s", code);
  return out;
}

CString InfoListLine(int32_t date, int32_t time, const CString& title) {
  CString day, clock;
  if (date != 0) day.Format("%04d年%02d月%02d日", date / 10000, date / 100 % 100, date % 100);
  // The digits are packed in decimal: 93005 gives 9, 30 and 5, shown as 09:30:05. Zero stands for
  // no value, so a time of 0 is left out.
  if (time != 0) clock.Format("%02d:%02d:%02d", time / 10000, time / 100 % 100, time % 100);
  if (day.IsEmpty() && clock.IsEmpty()) return title;
  CString line = day;
  if (!clock.IsEmpty()) line += (line.IsEmpty() ? "" : " ") + clock;
  return line + "   " + title;
}

}  // namespace kr::quote::infopage
