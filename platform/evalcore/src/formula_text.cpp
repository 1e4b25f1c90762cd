// Text helpers: the ones the formula objects share, and the free ones callers use (names,
// splitting and cutting GBK text, numbers, period names).
#include "expression_internal.h"

#include <kr/gbk.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

using namespace kr::eval;
using namespace kr::eval::objects;

namespace kr::eval::objects {

CString Upper(const CString& s) {
  CString r = s;
  r.MakeUpper();  // ASCII only: GBK bytes are left alone
  return r;
}

CString FromStd(const std::string& s) { return CString(s.c_str(), static_cast<int>(s.size())); }
std::string ToStd(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// Keys of formulas in the store: the name, then a tab and the type (so that an indicator and
// a condition of one name can live side by side).
CString TypedKey(const CString& name, int type) {
  CString k = Upper(name);
  if (type) {
    // Built by hand: formatting the number was most of a look-up's cost.
    char digits[16];
    int n = 0;
    unsigned v = type < 0 ? 0u - static_cast<unsigned>(type) : static_cast<unsigned>(type);
    do digits[n++] = static_cast<char>('0' + v % 10); while (v /= 10);
    if (type < 0) digits[n++] = '-';
    k += '\t';
    while (n) k += digits[--n];
  }
  return k;
}

const char* TypedKeyInto(std::string& key, const CString& name, int type) {
  const char* p = name;
  const char* end = p + name.GetLength();
  key.assign(p, end);
  // Upper-cased as CString::MakeUpper does: single-byte letters only, GBK pairs left alone.
  for (size_t at = 0; p + at < end;) {
    const size_t n = kr::GbkCharLen(p + at, end);
    if (n == 1 && key[at] >= 'a' && key[at] <= 'z') key[at] = static_cast<char>(key[at] - 'a' + 'A');
    at += n;
  }
  if (type) {
    char digits[16];
    int n = 0;
    unsigned v = type < 0 ? 0u - static_cast<unsigned>(type) : static_cast<unsigned>(type);
    do digits[n++] = static_cast<char>('0' + v % 10); while (v /= 10);
    if (type < 0) digits[n++] = '-';
    key += '\t';
    while (n) key += digits[--n];
  }
  return key.c_str();
}

BOOL ContainsNoCase(const CString& text, const CString& keyword) {
  return Upper(text).Find(Upper(keyword)) >= 0;
}

}  // namespace kr::eval::objects

// ---- free functions ----------------------------------------------------------------------
CString GetIdentifierExpressName(const CString& identifier) {
  int dot = identifier.Find('.');
  CString n = dot >= 0 ? identifier.Left(dot) : identifier;
  int hash = n.Find('#');
  if (hash >= 0) n = n.Left(hash);
  n.Trim();
  return Upper(n);
}

CString GetIdentifierExpressName(const CString& name, int type, CMapVariabile* map) {
  CValue* taken = nullptr;
  for (int i = 1;; ++i) {
    CString candidate;
    candidate.Format("%s%d", (LPCTSTR)name, i);
    if (!map || !map->Lookup(candidate, type, taken)) return candidate;
  }
}

int AnalyzeStr(const CString& text, LPCTSTR separators, CStringArray& parts) {
  parts.RemoveAll();
  if (text.IsEmpty()) return 0;
  const char* sep = separators ? separators : ";";
  // Each part is copied once, as a run of the text: scheme files split a record per key.
  const char* p = text;
  const int n = text.GetLength();
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (IsChinese(text, i)) {  // a GBK pair is never a separator
      ++i;
      continue;
    }
    if (p[i] && std::strchr(sep, p[i])) {
      parts.Add(CString(p + start, i - start));
      start = i + 1;
    }
  }
  parts.Add(CString(p + start, n - start));
  return static_cast<int>(parts.GetSize());
}

CString AdjustStr(const CString& text, int& length, CString* rest) {
  const int size = text.GetLength();
  int n = std::clamp(length, 0, size);
  // Walk whole characters: a trail byte can look like a lead byte, so scanning back from the
  // cut would misjudge runs of double-byte text.
  int i = 0;
  while (i < n) {
    int step = IsChinese(text, i) ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  length = i;
  if (rest) *rest = text.Mid(i);
  return text.Left(i);
}

int IsChinese(const CString& text, int i) {
  if (i < 0 || i + 1 >= text.GetLength()) return 0;
  auto lead = static_cast<unsigned char>(text[i]);
  auto trail = static_cast<unsigned char>(text[i + 1]);
  if (!kr::IsGbkLead(lead) || !kr::IsGbkTrail(trail)) return 0;
  // Rows A1-A9 hold GBK's symbols and punctuation; row A3 also the full-width digits and
  // letters, which belong to words.
  if (lead >= 0xA1 && lead <= 0xA9) {
    const bool fullWidthWord = lead == 0xA3 && ((trail >= 0xB0 && trail <= 0xB9) || (trail >= 0xC1 && trail <= 0xDA) ||
                                                (trail >= 0xE1 && trail <= 0xFA));
    return fullWidthWord ? 1 : 2;
  }
  return 1;
}

CString ReplaceNumber(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsChinese(text, i)) {
      const auto t = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xA3 && t >= 0xB0 && t <= 0xB9) out += static_cast<char>('0' + (t - 0xB0));
      else if (c == 0xA3 && t == 0xAE) out += '.';
      else if (c == 0xA3 && t == 0xAD) out += '-';
      else if (c == 0xA3 && t == 0xAB) out += '+';
      else if (!(c == 0xA1 && t == 0xA1)) {  // the full-width blank is dropped
        out += text[i];
        out += text[i + 1];
      }
      i += 2;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += text[i];
    ++i;
  }
  return out;
}

CString ReplaceNumber(const CString& text, double value, BOOL all) {
  CString v;
  v.Format("%f", value);
  v = jwSubZero(v);
  CString out;
  bool done = false;
  for (int i = 0; i < text.GetLength();) {
    char c = text[i];
    bool prevIdent = i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
    if (std::isdigit(static_cast<unsigned char>(c)) && !prevIdent && (all || !done)) {
      int j = i;
      while (j < text.GetLength() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
      out += v;
      i = j;
      done = true;
      continue;
    }
    if (IsChinese(text, i)) {
      out += c;
      out += text[i + 1];
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

CString jwSubZero(const CString& number) {
  CString s = number;
  s.Trim();
  if (s.Find('.') < 0 || s.FindOneOf("eE") >= 0) return s;
  s.TrimRight('0');
  s.TrimRight('.');
  if (s.IsEmpty() || s == "-") s = "0";
  if (s == "-0") s = "0";
  return s;
}

CString jwRelaceReturnKey(const CString& text, const CString& search, const CString& replacement) {
  CString s = text;
  if (!search.IsEmpty()) s.Replace(search, replacement);
  return s;
}

CString jwRelaceReturnKey(const CString& text) {
  CString s = text;
  s.Replace("\r\n", " ");
  s.Replace('\r', ' ');
  s.Replace('\n', ' ');
  return s;
}

namespace {
const char* const kPeriodNames[] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线",
                                    "日线",    "周线",    "月线",     "多日线"};
}

int GetPeriodNumByName(const CString& name) {
  CString n = CString(name).Trim();
  for (int i = 0; i < 9; ++i)
    if (n == kPeriodNames[i]) return i + 1;
  return 0;
}

CString GetPeriodStr(int number, int* index) {
  if (number >= 1 && number <= 9) {
    if (index) *index = number - 1;
    return kPeriodNames[number - 1];
  }
  if (index) *index = -1;
  return CString();
}

void AddPeriodNameToWnd(CStringArray& names) {
  names.RemoveAll();
  for (const char* n : kPeriodNames) names.Add(n);
}
