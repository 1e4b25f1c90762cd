/*
 * Reads a template file into lines and finds a marker line among them. When there is no text to
 * read, the loader puts the default on disk for later calls and leaves it to the caller to use the
 * default this time.
 */
#include "html/leftinfo/TNKStringArray.h"

#include <kr/paths.h>

#include <fstream>
#include <sstream>
#include <string>

#include "infoservice/protocol/InfoServicePacket.h"

namespace {

bool ReadWhole(const CString& path, std::string& out) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  // Binary mode keeps each "\r\n" as it stands in the file, and the split below relies on that
  // pair.
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  out = all.str();
  return true;
}

bool IsComment(const CString& line) {
  return (!line.IsEmpty() && line[0] == ';') || (line.GetLength() >= 2 && line.Left(2) == "；");
}

}  // namespace

int CTNKStringArray::LoadTemplateFile(CStringArray& lines, const CString& path, const CString& defaultText) {
  lines.RemoveAll();
  std::string text;
  // An empty file still counts as read, so the text is tested as well.
  if (!ReadWhole(path, text) || text.empty()) {
    std::string native;
    if (!defaultText.IsEmpty() && kr::ResolvePath(path, &native))
      kr::WriteFileAtomically(native, std::string((LPCSTR)defaultText, (size_t)defaultText.GetLength()));
    return 0;
  }
  CStringArray all;
  SplitStringToArray(CString(text.data(), (int)text.size()), all, "\r\n");
  for (INT_PTR i = 0; i < all.GetSize(); ++i)
    if (!IsComment(all[i])) lines.Add(all[i]);
  // A file of nothing but comment lines also gives 0, yet is not overwritten.
  return lines.GetSize() > 0 ? 1 : 0;
}

int FindStringNoCase(const CStringArray& lines, const CString& text, int start) {
  if (text.IsEmpty() || start < 0 || start > lines.GetSize()) return -1;
  for (INT_PTR i = start; i < lines.GetSize(); ++i)
    if (lines[i].CompareNoCase(text) == 0) return (int)i;
  return -1;
}
