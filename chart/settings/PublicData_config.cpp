// Configuration over one or two INI files and the application profile, and the window
// style kept in "windowstyle.ini" of the setting folder.
#include <afxwin.h>

#include <string>

#include "BlockFiles.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"

namespace {

using Config = CWriteReadStandardConfig;

// kPageStyle names the section of windowstyle.ini that belongs to no single style. The current
// style and the colour and font templates are keys in it, while the style id, tab flag, DLL name
// and key template are looked up in the section that carries the style's own name. The bytes of
// these literals are the names sought in the file, so saving this source in another encoding
// changes which entries are found.
const char kPageStyle[] = "页面风格";
const char kCurrentStyle[] = "当前风格";
const char kColourTemplate[] = "配色模板";
const char kFontTemplate[] = "字体模板";
const char kStyleId[] = "风格ID";
const char kShowTab[] = "是否显示窗口tab";
const char kResDll[] = "资源DLL名称";
const char kKeyTemplate[] = "快键模板";
const char kDefaultResDll[] = "Stylebin.dll";

// A directory with the wanted name does not count as a file, so the two-file calls fall back to
// the second file in that case too.
bool IsFile(const CString& path) {
  if (path.IsEmpty()) return false;
  const DWORD a = GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Gives -1 when the attributes cannot be read, which keeps a missing file apart from an empty one
// (0). The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined;
// high 1 and low 5 give 4294967301.
LONGLONG SizeOf(const CString& path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesEx(path, GetFileExInfoStandard, &d)) return -1;
  return ((LONGLONG)d.nFileSizeHigh << 32) | d.nFileSizeLow;
}

// The files a two-file call works on: the second alone when the first is empty, the
// default profile when both are. False when no file can be named.
bool NameFiles(const char* file, const char* second, CString& first, CString& other) {
  first = file != nullptr ? file : "";
  other = second != nullptr ? second : "";
  // After this step the second name is set only if the first is too, so callers test the second
  // alone to learn whether there are two files.
  if (first.IsEmpty() && !other.IsEmpty()) {
    first = other;
    other.Empty();
  } else if (first.IsEmpty()) {
    first = g_strProfile;
  }
  return !first.IsEmpty();
}

CString DefaultFile(const char* file) { return file != nullptr && *file != '\0' ? CString(file) : g_strProfile; }

// Values are read whole, however long.
bool ReadOne(const char* section, const char* key, CString& text, const CString& file) {
  // The value goes through a local so that a failed read leaves the caller's text as it was. The
  // two-file read depends on this: a key absent from the second file must not wipe what the first
  // one gave.
  CString value;
  if (!Config::ReadConfigString(section, key, value, file)) return false;
  text = value;
  return true;
}

// Key names of one file (section names without a section), with the text reading for a
// section whose lines the profile reader does not take for keys.
void NamesOf(const char* section, CStringArray& out, const CString& file) {
  // Collected apart from the caller's array, because the test below asks whether this file gave
  // any names, and the caller's array may already hold those of another file.
  CStringArray names;
  Config::ReadConfigSectionEntry(section, names, file);
  // The text reading needs a section to look for, so it is left out when section names are wanted.
  // Three bytes are the least that can hold a header such as "[a]"; the -1 of an unreadable file
  // fails the test as well.
  if (names.IsEmpty() && section != nullptr && SizeOf(file) >= 3) {
    std::string text;
    if (chartcraft::blocks::ReadWholeFile(file, &text)) chartcraft::blocks::SectionLines(text, section, names);
  }
  out.Append(names);
}

}  // namespace

// ---- two-file configuration ----------------------------------------------------------------

int CPublicData::ReadConfigString(const char* section, const char* key, CString& text, const char* file,
                                  const char* second) {
  CString first, other;
  if (!NameFiles(file, second, first, other)) return 0;
  // Used whenever the first file cannot supply the key. Without a second file, or when that read
  // fails too, the result is 0 and the text is untouched.
  auto alone = [&]() { return !other.IsEmpty() && ReadOne(section, key, text, other) ? 1 : 0; };
  if (!IsFile(first)) return alone();
  if (!ReadOne(section, key, text, first)) return alone();
  // Read last so that the second file overrides the first: with 5 in the first and 7 in the second
  // the caller gets 7. The key was already found, so the outcome of this read does not change the
  // result.
  if (!other.IsEmpty()) ReadOne(section, key, text, other);
  return 1;
}

// A result of 1 means that the file exists, not that the key does: a missing key sets the value to
// 0 and still returns 1. Without the file the value keeps what the caller put there.
int CPublicData::ReadConfigInt(const char* section, const char* key, int& value, const char* file) {
  const CString path = DefaultFile(file);
  if (!IsFile(path)) return 0;
  value = (int)GetPrivateProfileInt(section, key, 0, path);
  return 1;
}

// A null value removes the key, as the Windows profile functions define it. With a single file the
// call writes only when that file already exists; a missing file is created only when it is the
// second of two names.
int CPublicData::WriteConfigString(const char* section, const char* key, const char* value, const char* file,
                                   const char* second) {
  CString first, other;
  if (!NameFiles(file, second, first, other)) return 0;
  if (!IsFile(first)) {
    // The second file alone, made when it is missing, as the profile writer makes a file.
    if (other.IsEmpty()) return 0;
    return WritePrivateProfileString(section, key, value, other) ? 1 : 0;
  }
  WritePrivateProfileString(section, key, value, first);
  if (!other.IsEmpty()) WritePrivateProfileString(section, key, value, other);
  return 1;
}

// Names are appended, so the caller empties the array first if it wants these alone. A key held by
// both files is listed twice, the first file's names coming before the second's.
int CPublicData::ReadConfigSectionEntry(const char* section, CStringArray& entries, const char* file,
                                        const char* second) {
  CString first, other;
  if (!NameFiles(file, second, first, other)) return 0;
  if (!IsFile(first)) {
    if (other.IsEmpty()) return 0;
    // The second file takes the place of the first. The recursion is one level deep, since the
    // inner call has no second name and returns 0 if this file is missing too.
    return ReadConfigSectionEntry(section, entries, other, nullptr);
  }
  const bool empty = SizeOf(first) == 0;
  if (!empty) NamesOf(section, entries, first);
  if (!other.IsEmpty() && IsFile(other)) NamesOf(section, entries, other);
  // The result speaks of the first file: when that one is empty it is 0, even though names from
  // the second may have been added above.
  return empty ? 0 : 1;
}

// Works from the file's text alone, without the profile reader, and a null file does not select
// the default profile here. The result is the size of the whole array after the call, not a plain
// success flag.
int CPublicData::MyReadConfigSectionEntry(const char* section, CStringArray& entries, const char* file) {
  if (file == nullptr || section == nullptr) return 0;
  std::string text;
  if (!chartcraft::blocks::ReadWholeFile(file, &text) || text.empty()) return 0;
  chartcraft::blocks::SectionLines(text, section, entries);
  return (int)entries.GetSize();
}

int CPublicData::ReadConfigSectionString(const char* section, CStringArray& values, const char* file,
                                         const char* second) {
  CString first, other;
  if (!NameFiles(file, second, first, other)) return 0;
  // The keys are local to each file, so every value is read from the file that listed its key. One
  // value is added per key even if its read fails, which keeps the values in step with the key
  // list.
  auto valuesOf = [&](const CString& path) {
    CStringArray keys;
    Config::ReadConfigSectionEntry(section, keys, path);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
      CString v;
      Config::ReadConfigString(section, keys[i], v, path);
      values.Add(v);
    }
  };
  if (!IsFile(first)) {
    if (other.IsEmpty()) return 0;
    return ReadConfigSectionString(section, values, other, nullptr);
  }
  const bool empty = SizeOf(first) == 0;
  if (!empty) valuesOf(first);
  if (!other.IsEmpty() && IsFile(other)) valuesOf(other);
  return empty ? 0 : 1;
}

// Numbers are appended to the caller's array. For "3;5;" the parts are "3" at 0 and "5" at 2, then
// start becomes 4, the length, and the loop ends. A last number without ";" is taken as well,
// empty parts as in "3;;7" are skipped, and a part that is not numeric counts as 0 through atoi.
int CPublicData::ReadSectionInt(const char* section, const char* key, CArray<int, int>& numbers, const char* file) {
  CString value;
  if (!Config::ReadConfigString(section, key, value, DefaultFile(file))) return 0;
  int start = 0;
  // The stored form ends every number with ";", so an empty last part is no number.
  while (start < value.GetLength()) {
    int end = value.Find(';', start);
    if (end < 0) end = value.GetLength();
    const CString part = value.Mid(start, end - start);
    if (!part.IsEmpty()) numbers.Add(atoi(part));
    start = end + 1;
  }
  return 1;
}

// Writes the form ReadSectionInt takes apart: 3 and 5 become "3;5;", and an empty array becomes an
// empty value. As only one file is passed on, nothing is written when that file does not exist.
int CPublicData::WriteSectionInt(const char* section, const char* key, const CArray<int, int>& numbers,
                                 const char* file) {
  CString value;
  for (INT_PTR i = 0; i < numbers.GetSize(); ++i) {
    CString one;
    one.Format("%d;", numbers[i]);
    value += one;
  }
  const CString path = DefaultFile(file);
  return WriteConfigString(section, key, value, path);
}

// ---- the application profile by string identifiers -----------------------------------------

namespace {

// A key text, when given, takes precedence over the key identifier, which is then not looked at. A
// string resource that is missing or empty makes the call fail before the profile is touched.
bool Names(UINT sectionId, UINT keyId, const char* keyText, CString& section, CString& key) {
  if (!section.LoadString(sectionId) || section.IsEmpty()) return false;
  if (keyText != nullptr) {
    key = keyText;
    return true;
  }
  return key.LoadString(keyId) && !key.IsEmpty();
}

// The default value covers a key absent from the profile. Without an application object, or when
// the names cannot be loaded, the result is 0 whatever default was passed.
int ProfileInt(UINT sectionId, UINT keyId, const char* keyText, int defaultValue) {
  CWinApp* app = AfxGetApp();
  CString section, key;
  if (app == nullptr || !Names(sectionId, keyId, keyText, section, key)) return 0;
  return (int)app->GetProfileInt(section, key, defaultValue);
}

int WriteInt(UINT sectionId, UINT keyId, const char* keyText, int value) {
  CWinApp* app = AfxGetApp();
  CString section, key;
  if (app == nullptr || !Names(sectionId, keyId, keyText, section, key)) return 0;
  return app->WriteProfileInt(section, key, value) ? 1 : 0;
}

CString ProfileString(UINT sectionId, UINT keyId, const char* keyText, const char* defaultValue) {
  CWinApp* app = AfxGetApp();
  CString section, key;
  if (app == nullptr || !Names(sectionId, keyId, keyText, section, key)) return CString();
  return app->GetProfileString(section, key, defaultValue);
}

// A null value removes the entry, which is how WriteProfileString of the application object treats
// it.
int WriteString(UINT sectionId, UINT keyId, const char* keyText, const char* value) {
  CWinApp* app = AfxGetApp();
  CString section, key;
  if (app == nullptr || !Names(sectionId, keyId, keyText, section, key)) return 0;
  return app->WriteProfileString(section, key, value) ? 1 : 0;
}

}  // namespace

int CPublicData::GetProfileIntA(UINT section, UINT key, int defaultValue) {
  return ProfileInt(section, key, nullptr, defaultValue);
}
// Null has to be caught here, because ProfileInt takes a null key text as "load the key by its
// identifier" and would go on with identifier 0. The other overloads with a key text test for the
// same reason.
int CPublicData::GetProfileIntA(UINT section, const char* key, int defaultValue) {
  return key == nullptr ? 0 : ProfileInt(section, 0, key, defaultValue);
}
int CPublicData::WriteProfileInt(UINT section, UINT key, int value) { return WriteInt(section, key, nullptr, value); }
int CPublicData::WriteProfileInt(UINT section, const char* key, int value) {
  return key == nullptr ? 0 : WriteInt(section, 0, key, value);
}
CString CPublicData::GetProfileStringA(UINT section, UINT key, const char* defaultValue) {
  return ProfileString(section, key, nullptr, defaultValue);
}
CString CPublicData::GetProfileStringA(UINT section, const char* key, const char* defaultValue) {
  return key == nullptr ? CString() : ProfileString(section, 0, key, defaultValue);
}
int CPublicData::WriteProfileStringA(UINT section, UINT key, const char* value) {
  return WriteString(section, key, nullptr, value);
}
int CPublicData::WriteProfileStringA(UINT section, const char* key, const char* value) {
  return key == nullptr ? 0 : WriteString(section, 0, key, value);
}

// ---- window style --------------------------------------------------------------------------

CString WindowStyle::GetWinStyleCfg() { return CKqFilePath::GetPath(4) + "windowstyle.ini"; }

int WindowStyle::WriteShowWinTab(int value) {
  // -1 toggles bit 0 and keeps bit 1, dropping higher bits: 3 becomes 2, and 2 becomes 3. Other
  // values are stored as they are. The member changes even if no style is current, in which case
  // nothing reaches the file.
  if (value == -1)
    m_nShowTab = ((m_nShowTab & 1) ^ 1) | (m_nShowTab & 2);
  else
    m_nShowTab = value;
  if (m_strName.IsEmpty()) return 0;  // no style section to keep it in
  return Config::WriteSectionInt(m_strName, kShowTab, m_nShowTab, GetWinStyleCfg());
}

CString WindowStyle::GetResDll() {
  if (m_strName.IsEmpty()) return kDefaultResDll;
  const CString file = GetWinStyleCfg();
  CString name;
  Config::ReadConfigString(m_strName, kResDll, name, file);
  // A style without a DLL name gets the default written into its section, so a read of this kind
  // can change the file. Without a current style the default is returned and the file is left
  // alone.
  if (name.IsEmpty()) {
    name = kDefaultResDll;
    Config::WriteConfigString(m_strName, kResDll, name, file);
  }
  return name;
}

int WindowStyle::SetResDll(const char*) { return 1; }

// Returns 1 only when another style was taken over. The comparison ignores case, and edits inside
// the section of the style already current are not picked up, since an unchanged name ends the
// call.
int CPublicData::ReReadWindowStyle() {
  const CString file = WindowStyle::GetWinStyleCfg();
  CString name;
  Config::ReadConfigString(kPageStyle, kCurrentStyle, name, file);
  if (name.CompareNoCase(m_windowStyle.m_strName) == 0 || name.IsEmpty()) return 0;
  int bits = 0;
  // A section without a style id is given one of 0 and the switch is not made in this call. The
  // members are set only after the id was read, so the previous style stays whole until then.
  if (!Config::ReadConfigInt(name, kStyleId, bits, file)) {
    Config::WriteSectionInt(name, kStyleId, 0, file);
    return 0;
  }
  m_windowStyle.m_nStyle = bits;
  m_windowStyle.m_strName = name;
  int tab = 0;
  // Only the low byte is kept, so a stored 0x103 gives 3. Without an entry the value is 1, meaning
  // bit 0 set.
  m_windowStyle.m_nShowTab = Config::ReadConfigInt(name, kShowTab, tab, file) ? (tab & 0xFF) : 1;
  return 1;
}

// The list is built once and shared by every caller, so the pointer must not be deleted and
// changes made through it persist. Styles added to the file later do not appear while the list has
// entries; an empty result is tried again at the next call. The common section is left out because
// it is no style.
CStringArray* CPublicData::GetAllSytleNames() {
  static CStringArray names;
  if (names.IsEmpty()) {
    CStringArray all;
    Config::ReadConfigSectionEntry(nullptr, all, WindowStyle::GetWinStyleCfg());
    for (INT_PTR i = 0; i < all.GetSize(); ++i)
      if (all[i].CompareNoCase(kPageStyle) != 0) names.Add(all[i]);
  }
  return &names;
}

CString CPublicData::GetStyleName(int) { return m_windowStyle.m_strName; }

int CPublicData::GetColorAndKeyTemp(CString& colour, CString& font, CString& key) {
  // The colour and font schemes are kept for every style (SaveColorAndKeyTemp writes them
  // without one); only the key template belongs to a style.
  const CString file = WindowStyle::GetWinStyleCfg();
  Config::ReadConfigString(kPageStyle, kColourTemplate, colour, file);
  Config::ReadConfigString(kPageStyle, kFontTemplate, font, file);
  // Without a current style the key text stays as the caller passed it. The result depends on the
  // colour and font texts alone, so a missing key template is not reported.
  if (!m_windowStyle.m_strName.IsEmpty()) Config::ReadConfigString(m_windowStyle.m_strName, kKeyTemplate, key, file);
  return !colour.IsEmpty() && !font.IsEmpty() ? 1 : 0;
}

int CPublicData::SaveColorAndKeyTemp(const char* colour, const char* font, const char* key) {
  const CString file = WindowStyle::GetWinStyleCfg();
  // A null or empty argument leaves the stored entry as it is, so a caller can save one template
  // without the others, but cannot clear one through this call.
  if (colour != nullptr && *colour != '\0') Config::WriteConfigString(kPageStyle, kColourTemplate, colour, file);
  if (font != nullptr && *font != '\0') Config::WriteConfigString(kPageStyle, kFontTemplate, font, file);
  if (key != nullptr && *key != '\0' && !m_windowStyle.m_strName.IsEmpty())
    Config::WriteConfigString(m_windowStyle.m_strName, kKeyTemplate, key, file);
  return 1;
}
