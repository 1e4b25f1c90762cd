// The RTF the rich edit writes (EM_STREAMOUT): GBK text, a colour table, character runs.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "edit_internal.h"
#include <cstdio>

namespace kr::ui::ctl::edit {

// ---- streaming: plain text, and the RTF this control writes -------------------------------
std::string RtfOut(const EditState* st, size_t from, size_t to) {
  std::vector<COLORREF> colors;
  for (size_t i = from; i < to; ++i)
    if (!st->fmt[i].autoColor && std::find(colors.begin(), colors.end(), st->fmt[i].color) == colors.end())
      colors.push_back(st->fmt[i].color);
  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 ";
  for (const char* p = FaceName(st->defaultFmt.face); *p; ++p) {
    char buf[8];
    if ((unsigned char)*p >= 0x80) snprintf(buf, sizeof buf, "\\'%02x", (unsigned char)*p), out += buf;
    else out += *p;
  }
  out += ";}}\r\n{\\colortbl ;";
  for (COLORREF c : colors) {
    char buf[64];
    snprintf(buf, sizeof buf, "\\red%u\\green%u\\blue%u;", GetRValue(c), GetGValue(c), GetBValue(c));
    out += buf;
  }
  out += "}\r\n";
  CharFmt cur;  // auto colour, no effects
  bool first = true;
  for (size_t i = from; i < to; ++i) {
    const CharFmt& f = st->fmt[i];
    bool link = (f.effects & CFE_LINK) != 0;
    if (link && (i == from || !(st->fmt[i - 1].effects & CFE_LINK))) {
      // A link is a hyperlink field whose result is the run; its instruction names the
      // run's text, the address a link written in the text stands for.
      out += "{\\field{\\*\\fldinst{HYPERLINK \"";
      for (size_t k = i; k < to && (st->fmt[k].effects & CFE_LINK) && st->text[k] != '\r'; ++k) {
        unsigned char c = (unsigned char)st->text[k];
        if (c == '\\' || c == '{' || c == '}') out += '\\', out += (char)c;
        else if (c >= 0x80 || c == '"') {
          char buf[8];
          snprintf(buf, sizeof buf, "\\'%02x", c);
          out += buf;
        } else if (c >= 0x20) out += (char)c;
      }
      out += "\"}}{\\fldrslt{";
      first = true;
    }
    std::string ctl;
    if (first || f.autoColor != cur.autoColor || f.color != cur.color) {
      size_t idx = f.autoColor ? 0 : (size_t)(std::find(colors.begin(), colors.end(), f.color) - colors.begin()) + 1;
      ctl += "\\cf" + std::to_string(idx);
    }
    if (first || (f.effects & CFE_BOLD) != (cur.effects & CFE_BOLD)) ctl += (f.effects & CFE_BOLD) ? "\\b" : "\\b0";
    if (first || (f.effects & CFE_ITALIC) != (cur.effects & CFE_ITALIC)) ctl += (f.effects & CFE_ITALIC) ? "\\i" : "\\i0";
    if (first || (f.effects & CFE_UNDERLINE) != (cur.effects & CFE_UNDERLINE))
      ctl += (f.effects & CFE_UNDERLINE) ? "\\ul" : "\\ulnone";
    if (first || (f.effects & CFE_PROTECTED) != (cur.effects & CFE_PROTECTED))
      ctl += (f.effects & CFE_PROTECTED) ? "\\protect" : "\\protect0";
    if (!ctl.empty()) out += ctl + " ";
    cur = f;
    first = false;
    unsigned char c = (unsigned char)st->text[i];
    if (c == '\r') out += "\\par\r\n";
    else if (c == '\\' || c == '{' || c == '}') out += '\\', out += (char)c;
    else if (c == '\t') out += "\\tab ";
    else if (c >= 0x80) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\'%02x", c);
      out += buf;
    } else out += (char)c;
    if (link && (i + 1 == to || !(st->fmt[i + 1].effects & CFE_LINK))) {
      out += "}}}";
      // Past the group the reader is back at the format before it: say everything again.
      first = true;
    }
  }
  out += "}\r\n";
  return out;
}

// Reads RTF into text and formats. Unknown groups and control words are skipped; only
// what RtfOut writes (and the common plain forms) carries meaning.

LRESULT StreamOut(HWND, EditState* st, WPARAM w, LPARAM l) {
  auto* es = (EDITSTREAM*)l;
  if (!es || !es->pfnCallback) return 0;
  size_t from = 0, to = st->text.size();
  if (w & SFF_SELECTION) from = SelMin(st), to = SelMax(st);
  std::string data = ((w & 0xFF) == SF_RTF || (w & 0xFF) == SF_RTFNOOBJS) ? RtfOut(st, from, to) : External(st, from, to);
  size_t off = 0;
  while (off < data.size()) {
    LONG n = (LONG)std::min<size_t>(4096, data.size() - off), done = 0;
    es->dwError = es->pfnCallback(es->dwCookie, (LPBYTE)data.data() + off, n, &done);
    if (es->dwError || done <= 0) break;
    off += (size_t)std::min(done, n);
  }
  return ByteToChar(st, to) - ByteToChar(st, from);
}

}  // namespace kr::ui::ctl::edit
