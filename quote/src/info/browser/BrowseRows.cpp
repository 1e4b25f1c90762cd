/*
 * Builds the texts behind a browser of information items: row texts from a record's date, time and
 * title, sort keys and the order they give, and attachment links. AttachmentList turns names into
 * numbered links, InsertAttachmentList puts that list into the text, and ParseClickedLink reads
 * the number back from a clicked address, so both ends share one key. StarName looks its names up
 * in the shared table that FillStarTable fills.
 */
#include "info/browser/BrowseRows.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "HQTimeMan.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "html/leftinfo/TNKStringArray.h"
#include "infoservice/items/InfoItemPackets.h"

namespace kr::quote::info::browse {

namespace {
const char kFrameDefault[] = "<DIV>TNKHTML_Replace_Name_List</DIV>";
const char kLinkDefault[] =
    "<DIV><a href=\"TNKHTML_Replace_Name_Href\"><font color=\"blue\">TNKHTML_Replace_Name</font></a></td></DIV>";
const char kAttachKey[] = "KQINFOATTATCH";

CString LoadTemplate(const char* file, const char* builtIn) {
  CStringArray lines;
  if (!CTNKStringArray::LoadTemplateFile(lines, CKqFilePath::GetPath(4) + file, builtIn)) return builtIn;
  CString joined;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) joined += lines[i];
  return joined;
}

// 20240315 gives "2024年03月15日"; 0 gives an empty text.
CString DayPart(int32_t d) {
  CString s;
  if (d != 0) s.Format("%04d年%02d月%02d日", d / 10000, d / 100 % 100, d % 100);
  return s;
}

// Reads hhmmss, so 93005 gives "09:30:05". Midnight is 0 and so counts as no time.
CString TimePart(int32_t t) {
  CString s;
  if (t != 0) s.Format("%02d:%02d:%02d", t / 10000, t / 100 % 100, t % 100);
  return s;
}
}  // namespace

void FillStarTable() {
  static const char* const kNames[5] = {"★        ", "★★      ", "★★★    ", "★★★★  ", "★★★★★"};
  CZXSrvInfoMap& table = InfoStarTable();
  for (int i = 0; i < 5; ++i) {
    tagZXSrvInfoValue v(i, kNames[i]);
    table.SetAt(kStarBits[i], v);
  }
}

CString StarName(int32_t star) {
  // Compares the whole value, so a number with two star bits set, or with some other bit besides,
  // has no name.
  for (int32_t bit : kStarBits)
    if (star == bit) return FindNameById((uint32_t)bit, InfoStarTable());
  return CString();
}

CString TitleOf(const InfoIndex& r) { return r.TextAt(11, sizeof r.m_szTitle); }

CString ServerRowText(const InfoIndex& r) { return FormatInfoDateTime(&r); }

CString DayRowText(int32_t day, const InfoIndex& r) {
  const CString when = DayPart(day) + TimePart(r.m_lTime);
  return when.IsEmpty() ? TitleOf(r) : when + "   " + TitleOf(r);
}

CString FavoriteRowText(const FavoritesSearchIndex& r) {
  const CString when = CHQTimeMan::TransTime(r.m_index.m_lDate, r.m_index.m_lTime);
  return when.IsEmpty() ? TitleOf(r.m_index) : when + "   " + TitleOf(r.m_index);
}

CString SortKey(CString text, int column) {
  // Keys are compared as text, so click counts need equal width: "950" becomes "000000000950" and
  // sorts before "000000001200", where the bare "950" would follow "1200".
  if (column == kClickColumn && text.GetLength() < 12) text = CString('0', 12 - text.GetLength()) + text;
  if (text.GetLength() > 63) text = text.Left(63);
  return text;
}

std::vector<int> SortOrder(const std::vector<CString>& keys, bool descending) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = std::strcmp(keys[(size_t)a], keys[(size_t)b]);
    // Strict in both directions: equal keys keep their original order even when descending, which
    // reversing an ascending result would not do.
    return descending ? c > 0 : c < 0;
  });
  return order;
}

CString AttachmentList(const CString& frame, const CString& link, const CStringArray& names) {
  CString links = "\r\n";
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString href;
    href.Format("&%s&%d", kAttachKey, (int)i);
    CString one = link;
    // The name marker begins the href marker, so the href goes first.
    one.Replace("TNKHTML_Replace_Name_Href", href);
    one.Replace("TNKHTML_Replace_Name", names[i]);
    links += one + "\r\n";
  }
  CString list = frame;
  list.Replace("TNKHTML_Replace_Name_List", links);
  return list;
}

CString InsertAttachmentList(const CString& text, const CString& list) {
  CString lower = text;
  lower.MakeLower();
  // The position found in the lower-case copy is used on the original, which relies on both having
  // the same length.
  const int at = lower.Find("</body>");
  if (at < 0) return text + list;
  return text.Left(at) + list + text.Mid(at);
}

CString LoadAttachmentFrame() { return LoadTemplate("Send_Annex_List.ini", kFrameDefault); }
CString LoadAttachmentLink() { return LoadTemplate("Send_Annex_File.ini", kLinkDefault); }

LinkAction ParseClickedLink(const CString& address, int* index) {
  const int at = address.Find(kAttachKey);
  if (at >= 0) {
    // The cut at the key drops whatever stands before it; "KQINFOATTATCH&2" then gives the key and
    // "2", so index 2. atoi makes 0 of a part that is no number.
    CStringArray parts;
    CKqTools::AnalyzeStr(address.Mid(at), "&", parts);
    if (parts.GetSize() < 2) return LinkAction::kRefused;
    if (index) *index = atoi(parts[1]);
    return LinkAction::kAttachment;
  }
  if (address.Find("KQINFOQUICKUPDATE") >= 0) return LinkAction::kGrade;
  return LinkAction::kNone;
}

CString AttachmentPath(const InfoIndex& r, int32_t id) {
  CString path = r.TextAt(75, sizeof r.m_szFileName);
  // With id 7, "C:\info\a.txt" becomes "\info\7"; a path without a slash leaves just the id.
  if (path.GetLength() >= 2 && path[1] == ':') path = path.Mid(2);
  const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  CString folder = slash >= 0 ? path.Left(slash + 1) : CString();
  CString result;
  result.Format("%s%i", (LPCSTR)folder, (int)id);
  return result;
}

CString ProposedFileName(const InfoIndex& r) {
  CString name = TitleOf(r);
  for (int i = 0; i < name.GetLength(); ++i) {
    const unsigned char c = (unsigned char)name[i];
    // The second byte of a pair may equal "\" or "|", and replacing it would break the character,
    // so it is skipped unchecked.
    if (c >= 0x81 && i + 1 < name.GetLength()) {
      ++i;  // a GBK pair stays whole
      continue;
    }
    if (c < 0x20 || std::strchr("/\\:*?\"<>|", c)) name.SetAt(i, '-');
  }
  return name;
}

}  // namespace kr::quote::info::browse
