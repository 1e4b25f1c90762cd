/*
 * Reads a profile into memory, cuts it into chunks, joins them with the chosen sections last and
 * swaps the result in. The chunks put end to end give back the file's text, so reordering needs no
 * knowledge of keys. The profile itself is replaced only after the write and the caller's edit
 * have both succeeded.
 */
#include "ProfileRewrite.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

bool ReadWhole(LPCSTR path, std::string* out) {
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  char buf[8192];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    out->append(buf, got);
  }
  CloseHandle(h);
  return ok;
}

bool WriteWhole(LPCSTR path, const std::string& text) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  // WriteFile can succeed with fewer bytes, so the count is compared too; an empty text counts as
  // written.
  bool ok = text.empty() || (WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr) && put == text.size());
  ok = CloseHandle(h) && ok;
  return ok;
}

struct Chunk {
  CString name;      // the section's name; empty for the lines before the first section
  bool section = false;
  std::string text;  // its header and lines, line ends included
};

// The name of a section header line ("[name]" after leading blanks), or false.
bool HeaderName(const std::string& line, CString* name) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '[') return false;
  size_t close = line.find(']', i + 1);
  if (close == std::string::npos) return false;
  *name = CString(line.c_str() + i + 1, (int)(close - i - 1));
  return true;
}

std::vector<Chunk> Split(const std::string& text) {
  // Chunk 0 takes the lines before the first header and stays empty when the file begins with one.
  std::vector<Chunk> chunks(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The line keeps its newline; a last line without one runs to the end of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(pos, end - pos);
    CString name;
    if (HeaderName(line, &name)) {
      chunks.push_back(Chunk{name, true, std::string()});
    }
    chunks.back().text += line;
    pos = end;
  }
  return chunks;
}

void AppendChunk(std::string* out, const std::string& text) {
  // Without this break a header placed after the file's former last line would be glued to it.
  if (!out->empty() && out->back() != '\n') *out += "\r\n";
  *out += text;
}

}  // namespace

int CommRewriteProfile(LPCSTR pszProfile, const CStringArray& moveToEnd,
                       const std::function<int(LPCSTR pszTempFile)>& edit) {
  if (!pszProfile || !*pszProfile) return 0;
  std::string text;
  if (!ReadWhole(pszProfile, &text)) return 0;

  std::vector<Chunk> chunks = Split(text);
  std::vector<bool> moved(chunks.size(), false);
  std::vector<size_t> tail;
  for (INT_PTR i = 0; i < moveToEnd.GetSize(); ++i) {
    for (size_t c = 0; c < chunks.size(); ++c) {
      // Chunk 0 is no section, so an empty name cannot move it.
      if (!chunks[c].section || moved[c] || chunks[c].name.CompareNoCase(moveToEnd[i]) != 0) continue;
      moved[c] = true;
      tail.push_back(c);
      break;
    }
  }
  std::string out;
  for (size_t c = 0; c < chunks.size(); ++c)
    if (!moved[c]) AppendChunk(&out, chunks[c].text);
  // With sections A, B, C, D and moveToEnd C, A, tail is {3, 1} and the file becomes B, D, C, A.
  for (size_t c : tail) AppendChunk(&out, chunks[c].text);

  CString temp = CString(pszProfile) + ".new";
  if (!WriteWhole(temp, out) || (edit && !edit(temp)) || !MoveFileExA(temp, pszProfile, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp);
    return 0;
  }
  return 1;
}
