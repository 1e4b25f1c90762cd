// INI files and in-memory INI text.
#include "WriteReadStandardConfig.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "KqTools.h"
#include "kr/paths.h"
#include "sysbench_internal.h"

namespace {

// Passed as the default to detect a missing key, since 0 and -1 are ordinary values. A key that
// stores this very number reads as absent.
constexpr int kAbsent = INT_MIN;

LONGLONG FileSizeOf(LPCSTR file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesEx(file, GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  // The low half is unsigned, so joining it cannot disturb the high half: high 1 and low 0 give
  // 4294967296.
  return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// A double-NUL list of the profile functions, split.
void SplitList(const std::vector<char>& buf, DWORD len, CStringArray& out) {
  // For "A", NUL, "BC", NUL the length is 5: names are taken at 0 and 2, then pos is 5 and the
  // loop ends.
  size_t pos = 0;
  while (pos < len && pos < buf.size()) {
    size_t n = 0;
    while (pos + n < buf.size() && buf[pos + n] != '\0') ++n;
    if (n == 0) break;
    out.Add(CString(buf.data() + pos, (int)n));
    pos += n + 1;
  }
}

// Key names of a section, or section names when section is NULL.
bool ListNames(LPCSTR section, CStringArray& names, LPCSTR file) {
  // Cleared first, so a failure leaves no old names behind.
  names.RemoveAll();
  if (!file) return false;
  LONGLONG size = FileSizeOf(file);
  // A missing file, a directory and an empty file all fail here. A section that does not exist in
  // a readable file is different: it gives true and no names.
  if (size <= 0) return false;
  // Every name in the list stands in the file with at least one more byte than it takes
  // in the list, so the file size bounds the list.
  std::vector<char> buf((size_t)size + 2, '\0');
  DWORD len = section ? GetPrivateProfileString(section, NULL, "", buf.data(), (DWORD)buf.size(), file)
                      : GetPrivateProfileSectionNames(buf.data(), (DWORD)buf.size(), file);
  SplitList(buf, len, names);
  return true;
}

bool LineIsComment(const CString& line) {
  // The caller has already skipped empty lines, so there is a first character.
  char c = line[0];
  return c == ';' || c == ',' || c == '#' || c == '$';
}

}  // namespace

// Returns 1 only for a non-empty value. If the file does not exist value is left alone, but once
// the file is consulted value is overwritten, with empty text when the key is missing.
int CWriteReadStandardConfig::ReadConfigString(LPCSTR section, LPCSTR key, CString& value, LPCSTR file) {
  if (!file || !sysbench::PathExists(file)) return 0;
  std::vector<char> buf(256);
  for (;;) {
    DWORD n = GetPrivateProfileString(section, key, "", buf.data(), (DWORD)buf.size(), file);
    // A cut value returns the buffer size less one, so such a result is read again with twice the
    // room. A value of 300 bytes first returns 255, then fits in 512. The upper limit ends the
    // growth.
    if (n + 1 < buf.size() || buf.size() >= 0x10000000) {
      value = CString(buf.data(), (int)n);
      break;
    }
    buf.assign(buf.size() * 2, '\0');
  }
  return value.IsEmpty() ? 0 : 1;
}

int CWriteReadStandardConfig::ReadConfigInt(LPCSTR section, LPCSTR key, int& value, LPCSTR file) {
  if (!file || !sysbench::PathExists(file)) return 0;
  int n = (int)GetPrivateProfileInt(section, key, kAbsent, file);
  if (n == kAbsent) {
    value = 0;
    return 0;
  }
  value = n;
  return 1;
}

// As the profile function defines it, a NULL value deletes the key and a NULL key deletes the
// section.
int CWriteReadStandardConfig::WriteConfigString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!file) return 0;
  return WritePrivateProfileString(section, key, value, file) ? 1 : 0;
}

int CWriteReadStandardConfig::WriteSectionInt(LPCSTR section, LPCSTR key, long number, LPCSTR file) {
  CString text;
  text.Format("%d", (int)number);
  return WriteConfigString(section, key, text, file);
}

int CWriteReadStandardConfig::WriteSectionInt(LPCSTR section, LPCSTR key, CUIntArray& numbers, LPCSTR file) {
  CString text;
  // Each number is followed by a semicolon: 5 and 7 give "5;7;". Numbers above INT_MAX are written
  // as negatives, and ReadSectionInt's cast turns them back: 4294967295 is stored as -1.
  for (INT_PTR i = 0; i < numbers.GetSize(); ++i) text.AppendFormat("%d;", (int)numbers[i]);
  return WriteConfigString(section, key, text, file);
}

int CWriteReadStandardConfig::ReadSectionInt(LPCSTR section, LPCSTR key, CUIntArray& numbers, LPCSTR file) {
  numbers.RemoveAll();
  if (!file) return 0;
  CString value;
  if (!ReadConfigString(section, key, value, file)) return 0;
  int start = 0;
  // Empty pieces are skipped, so "5;;7;" gives 5 and 7. When no separator is left, end becomes the
  // length and start moves past it, which ends the loop.
  while (start <= value.GetLength()) {
    int end = value.Find(';', start);
    if (end < 0) end = value.GetLength();
    if (end > start) numbers.Add((UINT)atoi(value.Mid(start, end - start)));
    start = end + 1;
  }
  return 1;
}

int CWriteReadStandardConfig::ReadConfigSectionEntry(LPCSTR section, CStringArray& names, LPCSTR file) {
  return ListNames(section, names, file) ? 1 : 0;
}

// values follows the order of the section's keys, with an empty text for a key without a value, so
// positions match a list of the names.
int CWriteReadStandardConfig::ReadConfigSectionString(LPCSTR section, CStringArray& values, LPCSTR file) {
  values.RemoveAll();
  CStringArray keys;
  if (!ListNames(section, keys, file)) return 0;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString v;
    ReadConfigString(section, keys[i], v, file);
    values.Add(v);
  }
  return 1;
}

int CWriteReadStandardConfig::ChangeSection(LPCSTR newSection, LPCSTR oldSection, LPCSTR file) {
  if (!file) return 0;
  if (!newSection || !oldSection) return 0;
  // Moving a section onto itself would copy nothing and then delete it.
  if (kr::EqualNoCaseGbk(newSection, oldSection)) return 1;
  CStringArray keys;
  // The result is not needed: without keys the loop copies nothing and the call still returns 1.
  // Keys of the same name in the new section are overwritten, its other keys stay.
  ListNames(oldSection, keys, file);
  int ok = 1;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString v;
    ReadConfigString(oldSection, keys[i], v, file);
    if (!WriteConfigString(newSection, keys[i], v, file)) ok = 0;
  }
  // Keep the old section when its keys could not all be moved: nothing is lost.
  if (!ok) return 0;
  // The NULL key removes the whole old section, which is why this comes only after every copy
  // succeeded.
  WriteConfigString(oldSection, NULL, NULL, file);
  return 1;
}

// Reads INI text from memory. A null section lists the section names; otherwise names receives the
// section's keys and value the text of key. Both outputs are optional, and 1 means that at least
// one of them got something. Names are compared with regard to case, unlike in the Windows profile
// functions.
int CWriteReadStandardConfig::ReadConfigSectionEntry(LPCSTR section, LPCSTR key, CString* value, CStringArray* names,
                                                     const char* text, int length) {
  if (!text || length < 1) return 0;
  if (names) names->RemoveAll();
  if (value) value->Empty();
  try {
    CString all(text, length);
    all.Trim();
    // Trimming may have shortened the text, so the smaller length bounds the scan.
    const int end = length < all.GetLength() ? length : all.GetLength();
    bool inside = false;
    int offset = 0;
    while (offset < end) {
      int stop = all.Find('\n', offset);
      // Text with bare carriage returns is split at those. A last line without an ending runs to
      // the final character: for "a=1" end is 3 and stop is 2.
      if (stop < 0 || stop >= end) stop = all.Find('\r', offset);
      if (stop < 0 || stop >= end) stop = end - 1;
      CString line = all.Mid(offset, stop - offset + 1);
      offset = stop + 1;
      line.Trim();
      line.TrimRight("\r\n");
      if (line.IsEmpty() || LineIsComment(line)) continue;
      if (line[0] == '[') {
        int close = line.Find(']', 1);
        // A header without its closing bracket takes the rest of the line as its name.
        CString name = close < 0 ? line.Mid(1) : line.Mid(1, close - 1);
        name.Trim();
        if (name.IsEmpty()) continue;
        if (!section) {
          if (names) names->Add(name);
        } else if (name == section) {
          // A repeated header of the same name keeps the scan inside; the first different one ends
          // it.
          inside = true;
        } else if (inside) {
          break;
        }
        continue;
      }
      if (!inside) continue;
      int eq = line.Find('=');
      if (eq < 0) continue;
      CString k = line.Left(eq);
      k.Trim();
      if (k.IsEmpty()) continue;
      if (names) names->Add(k);
      if (key && value && k == key) {
        CString v = line.Mid(eq + 1);
        v.Trim();
        // An empty value does not replace one found earlier. When names is wanted the scan
        // continues to the end of the section, so the last non-empty duplicate wins; without names
        // it stops at the first match.
        if (!v.IsEmpty()) *value = v;
        if (!names) break;
      }
    }
  } catch (CFileException* e) {
    CString desc;
    desc.Format("File:%s, cause:%d, Oserror:%d", (LPCSTR)e->m_strFileName, e->m_cause, (int)e->m_lOsError);
    e->Delete();
    sysbench::ReportError("WriteReadStandardConfig", 261, desc);
    return 0;
  } catch (CMemoryException* e) {
    e->Delete();
    sysbench::ReportError("WriteReadStandardConfig", 266, "MemoryException");
    return 0;
  } catch (const std::bad_alloc&) {
    sysbench::ReportError("WriteReadStandardConfig", 266, "MemoryException");
    return 0;
  }
  if (names && !names->IsEmpty()) return 1;
  if (value && !value->IsEmpty()) return 1;
  return 0;
}

CString CWriteReadStandardConfig::GetContentsByHelpID(CString strHelpFile, CString strHelpID) {
  const CString kUnknown = "这是什么?";
  if (strHelpID.IsEmpty()) return kUnknown;
  CString result;
  // Writers are shut out while the file is read; it is never created here.
  HANDLE h = CreateFile(strHelpFile, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return kUnknown;
  try {
    std::string data;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, NULL) && got > 0) data.append(buf, got);
    // The file is read as one zero-terminated text.
    CString text(data.c_str());
    int at = text.Find(strHelpID);
    if (at >= 0) {
      CString entry = text.Mid(at);
      // The first character of the id also marks the start of the next entry, and its last
      // character ends the id. With "[12]Open[13]Close" and the id "[12]", the entry is cut to
      // "[12]Open" and the result is "Open".
      int next = entry.Find(strHelpID[0], 1);
      if (next >= 0) entry = entry.Left(next);
      int last = entry.Find(strHelpID[strHelpID.GetLength() - 1]);
      if (last >= 0) {
        result = entry.Mid(last + 1);
        result.TrimLeft("\r\n");
      }
    } else {
      // The missing id is left in the file for a help author to fill in; the next request
      // finds its empty entry and appends nothing more.
      std::string native;
      if (kr::ResolvePath(strHelpFile, &native))
        kr::WriteFileAtomically(native, data + "\r\n" + std::string((LPCSTR)strHelpID) + "\r\n");
    }
  } catch (CException* e) {
    e->Delete();
    // A partial result is dropped, so the caller gets the same text as for an unknown id.
    result.Empty();
  } catch (const std::bad_alloc&) {
    result.Empty();
  }
  // Both handlers fall through to this point, so the file handle is closed after an exception too.
  CloseHandle(h);
  return result.IsEmpty() ? kUnknown : result;
}
