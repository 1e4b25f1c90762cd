// The scheme files of the settings folder.
#include "settings/TemplateFile.h"

#include <afxwin.h>

#include <evalcore/expression.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ColumnCatalogue.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"
#include "settings/ControlColors.h"
#include "settings/IniReaders.h"
#include "settings/lists/KqListBox.h"

namespace TemplateFile {
namespace {

constexpr UINT kIdsSystem = 30542;
constexpr UINT kIdsExternalPrograms = 30553;
constexpr UINT kIdsColumnGroups = 30547;

// The texts serve as section and file names, so a missing or empty resource must not yield an
// empty one.
CString LoadText(UINT nID, const char* pszFallback) {
  CString s;
  if (!s.LoadString(nID) || s.IsEmpty()) s = pszFallback;
  return s;
}

// The profile keeps the current scheme's name under the template's file name, so kind 1 is looked
// up as "ColorTempl.cfg".
CString ProfileScheme(int nKind) {
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->GetProfileString(LoadText(kIdsSystem, "system"), GetTemplateFileName(nKind), "") : CString();
}

// A section's "key=value" entries in the form the section writer takes, built in one text
// so that a whole page of records costs no allocation per row. A later key replaces an
// earlier one's value in place.
class SectionText {
 public:
  // Set and read by SaveColorScheme to mark a file that has to be written; Clear leaves it alone.
  bool used = false;

  void Reserve(size_t rows) {
    text_.reserve(rows * 40);
    entries_.reserve(rows);
  }
  void Clear() {
    text_.clear();
    spare_.clear();
    entries_.clear();
    slots_.clear();
    replaced_ = false;
  }
  // Finds the key by open addressing with linear probing. Keys are compared byte for byte, so
  // letter case matters.
  void Put(std::string_view key, std::string_view value) {
    // Keeps at least half of the slots free, so the probe below must end at a free slot or at the
    // key. Sizes are 256 doubled, powers of two as the mask needs: with 128 entries in 256 slots
    // the next Put finds 256 < 258 and grows to 512.
    if (slots_.size() < 2 * (entries_.size() + 1)) Rehash(slots_.empty() ? 256 : slots_.size() * 2);
    const size_t mask = slots_.size() - 1;
    for (size_t s = std::hash<std::string_view>{}(key) & mask;; s = (s + 1) & mask) {
      if (slots_[s] == kFree) {
        slots_[s] = (uint32_t)entries_.size();
        Entry e;
        e.key = (uint32_t)text_.size();
        e.keyLength = (uint32_t)key.size();
        text_.append(key).append(1, '=');
        e.value = (uint32_t)text_.size();
        e.valueLength = (uint32_t)value.size();
        text_.append(value).append(1, '\0');
        entries_.push_back(e);
        return;
      }
      Entry& e = entries_[slots_[s]];
      if (KeyOf(e) != key) continue;
      // The new value may differ in length, and changing text_ would shift the offsets of later
      // entries. It goes to spare_, and the old one stays in text_ until TakeBlock leaves it out.
      e.value = (uint32_t)spare_.size();
      e.valueLength = (uint32_t)value.size();
      e.spare = true;
      spare_.append(value);
      replaced_ = true;
      return;
    }
  }
  // The double-zero-terminated block; the text is taken.
  std::string TakeBlock() {
    // Without replacements text_ already is the block. Otherwise it is rebuilt in the order in
    // which the keys first came, with each value from its current place.
    if (replaced_) {
      std::string out;
      out.reserve(text_.size() + spare_.size() + 1);
      for (const Entry& e : entries_) {
        out.append(KeyOf(e)).append(1, '=');
        out.append(e.spare ? spare_.data() + e.value : text_.data() + e.value, e.valueLength).append(1, '\0');
      }
      text_.swap(out);
    }
    // Each entry ends in its own zero, and this one closes the list. For an empty section the
    // terminator of c_str() supplies the second zero.
    text_.append(1, '\0');
    // The entries' offsets no longer fit the text after this, so Clear must come before another
    // Put.
    return std::move(text_);
  }

 private:
  // Holds offsets instead of pointers, because the strings may move when they grow.
  struct Entry {
    uint32_t key = 0, keyLength = 0, value = 0, valueLength = 0;
    bool spare = false;  // the value is a replacement, kept in spare_
  };
  static constexpr uint32_t kFree = 0xFFFFFFFFu;

  std::string_view KeyOf(const Entry& e) const { return std::string_view(text_.data() + e.key, e.keyLength); }
  // The entries' keys are distinct, so each takes the first free slot without a comparison.
  void Rehash(size_t size) {
    slots_.assign(size, kFree);
    const size_t mask = size - 1;
    for (uint32_t i = 0; i < (uint32_t)entries_.size(); ++i) {
      size_t s = std::hash<std::string_view>{}(KeyOf(entries_[i])) & mask;
      while (slots_[s] != kFree) s = (s + 1) & mask;
      slots_[s] = i;
    }
  }

  std::string text_, spare_;
  std::vector<Entry> entries_;
  // Maps a hash slot to an index in entries_, or kFree.
  std::vector<uint32_t> slots_;
  bool replaced_ = false;
};

// Appends the decimal digits of n.
template <class T>
void AppendNumber(std::string& out, T n) {
  // Room for the sign and digits of a 64-bit number; to_chars writes no terminator, hence the
  // explicit length.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, (size_t)(end - digits));
}

// Scales a stored size and cuts it toward zero; false when it leaves the 16-bit range.
bool Scale(long value, float fZoom, bool bMultiply, long& out) {
  const double v = bMultiply ? (double)value * fZoom : (double)value / fZoom;
  // Written as a negated range test so that a NaN fails too, as does the infinity from a division
  // by zero.
  if (!(v > -32768.0 && v < 32768.0)) return false;
  out = (long)std::trunc(v);
  return true;
}

// Keeps a hand-edited face name within the logical font without splitting a character.
void CopyFaceName(char (&dst)[LF_FACESIZE], const CString& src) {
  const unsigned char* p = (const unsigned char*)(LPCTSTR)src;
  size_t n = 0;
  const size_t len = std::strlen((const char*)p);
  while (n < len) {
    // A byte from 0x81 up that has a successor is taken as the lead of a two-byte character. After
    // 30 single bytes such a character would need 32 of the 31 usable places, so the name ends at
    // 30.
    const size_t step = (p[n] >= 0x81 && n + 1 < len) ? 2 : 1;
    if (n + step > LF_FACESIZE - 1) break;
    n += step;
  }
  std::memcpy(dst, p, n);
  dst[n] = 0;
}

}  // namespace

CString GetTemplateFileName(int nKind) {
  // The bits are tested in this order, so kind 3 names the colour file; kind 4, like any kind
  // without these bits, falls through to the column groups.
  if (nKind & 1) return "ColorTempl.cfg";
  if (nKind & 2) return "FontTempl.cfg";
  if (nKind & 128) return LoadText(kIdsExternalPrograms, "外部程序");
  return LoadText(kIdsColumnGroups, "TableColGroup.cfg");
}

CString GetTemplateFilePath(int nKind) {
  CString strPath = CKqFilePath::GetPath(4) + GetTemplateFileName(nKind);
  // Whether it is there is all that is asked: its times and full name are not wanted.
  if (::GetFileAttributes(strPath) == INVALID_FILE_ATTRIBUTES) {
    // Leaves an empty file for the readers and writers that follow. A failure is not reported: the
    // path is returned either way.
    CFile file;
    if (file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone)) file.Close();
  }
  return strPath;
}

int WriteTemplateValue(LPCTSTR lpszKey, LPCTSTR lpszValue, int nKind) {
  CWinApp* pApp = AfxGetApp();
  // A null key would make WritePrivateProfileString delete the whole section.
  if (pApp == nullptr || lpszKey == nullptr) return 0;
  const CString strFile = GetTemplateFileName(nKind);
  const CString strScheme = pApp->GetProfileString(LoadText(kIdsSystem, "system"), strFile, "");
  if (strScheme.IsEmpty()) return 0;
  return ::WritePrivateProfileString(strScheme, lpszKey, lpszValue, GetTemplateFilePath(nKind)) ? 1 : 0;
}

// The list owns its arrays, and RemoveAll would drop just the pointers.
void FreeTemplateRecords(TemplateRecords& records) {
  for (INT_PTR i = 0; i < records.GetSize(); ++i) delete records[i];
  records.RemoveAll();
}

int GetTemplateNames(CStringArray& names, int nKind) {
  ReadIniSectionNames(GetTemplateFilePath(nKind), names);
  return (int)names.GetSize();
}

// Adds one array per entry and drops the keys, since a record carries its index itself. The caller
// frees the arrays with FreeTemplateRecords; the result also counts records that were there
// before.
int ReadTemplateSection(const CString& strName, TemplateRecords& records, int nKind) {
  CStringArray keys, values;
  // The readers bound every list by the file's size and every value to 1022 characters.
  ReadIniSectionEntries(GetTemplateFilePath(nKind), strName, keys, &values);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    auto* pFields = new CStringArray;
    AnalyzeStr(values[i], ";", *pFields);
    records.Add(pFields);
  }
  return (int)records.GetSize();
}

// Answers -1 when no scheme name can be found, the record count when column groups are read into
// pRecords, and otherwise 0, whether or not anything was applied.
int LoadColorScheme(CString strColour, CString strFont, int nKind, TemplateRecords* pRecords) {
  CString styleColour, styleFont, styleKey;
  if (CPublicData* pData = GetZetPublicData()) pData->GetColorAndKeyTemp(styleColour, styleFont, styleKey);
  if (strColour.IsEmpty()) {
    // For colours the window style names the default scheme, for the other kinds the profile does.
    if (nKind & 1) {
      strColour = styleColour;
    } else if (CWinApp* pApp = AfxGetApp()) {
      strColour = pApp->GetProfileString(LoadText(kIdsSystem, "system"), GetTemplateFileName(nKind), "");
    }
  }
  if (strColour.IsEmpty()) return -1;
  if (strFont.IsEmpty()) strFont = styleFont;
  // Column groups are just read here; using them is left to the caller.
  if ((nKind & 4) && pRecords) return ReadTemplateSection(strColour, *pRecords, 4);
  CPublicData* pData = GetZetPublicData();
  if (!pData) return 0;
  if (nKind & 1) {
    TemplateRecords records;
    ReadTemplateSection(strColour, records, 1);
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
      const CStringArray& f = *records[i];
      // The first field tells the record's type: "1;59;0;1;255" gives colour 59 pen style 0, width
      // 1 and the value 255. Types other than 1 and 8, and records with too few fields, are
      // skipped.
      const int first = f.GetSize() > 0 ? atoi(f[0]) : 0;
      if (first == 1 && f.GetSize() >= 5) {
        if (ColorProperty* c = pData->GetColorProperty((short)atoi(f[1]))) {
          c->m_nPenStyle = atoi(f[2]);
          c->m_nWidth = atoi(f[3]);
          // The colour is written as an unsigned number, which may exceed what atoi can hold.
          c->m_lColor = (COLORREF)strtoul(f[4], nullptr, 10);
        }
      } else if (first == 8 && f.GetSize() >= 4) {
        ZetSettingProperty* s = pData->GetSettingProperty((short)atoi(f[1]));
        if (!s) continue;
        // Type 1 is a switch kept among the styles, so "8;12;1;0" removes the style of setting 12;
        // other types take the fourth field as their text.
        if (atoi(f[2]) == 1) {
          if (atoi(f[3]) != 0) pData->AddStyle((int64_t)s->m_lKey);
          else pData->RemoveStyle((int64_t)s->m_lKey);
        } else {
          s->m_strValue = f[3];
        }
      }
    }
    FreeTemplateRecords(records);
  }
  if ((nKind & 2) && !strFont.IsEmpty()) {
    TemplateRecords records;
    ReadTemplateSection(strFont, records, 2);
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
      LOGFONT lf{};
      // Success guarantees 16 fields, so reading field 1 below stays within the array.
      if (!FontFromRecord(*records[i], pData->GetFontZoom(), lf)) continue;
      auto* font = new CFont;
      const BOOL made = font->CreateFontIndirect(&lf);
      FontProperty* p = pData->GetFontProperty((short)atoi((*records[i])[1]));
      if (!p) {
        delete font;
        continue;
      }
      // The property owns its font, so the old one is deleted before the pointer changes. If
      // creation failed the pointer becomes null instead of pointing at a freed font.
      delete p->m_pFont;
      p->m_pFont = made ? font : nullptr;
      if (!made) delete font;
    }
    FreeTemplateRecords(records);
    ApplyTipLook();
  }
  return 0;
}

namespace {
// Built by hand: a whole page of these is written on every save and scheme switch.
void AppendColourText(std::string& out, int nIndex, int nPenStyle, int nPenWidth, COLORREF colour) {
  out += "1;";
  AppendNumber(out, nIndex);
  out += ';';
  AppendNumber(out, nPenStyle);
  out += ';';
  AppendNumber(out, nPenWidth);
  out += ';';
  AppendNumber(out, (unsigned long)colour);
}

void AppendSettingText(std::string& out, const ZetSettingProperty& entry, int nRecordKind) {
  AppendNumber(out, nRecordKind);
  out += ';';
  AppendNumber(out, (int)entry.m_nID);
  // A switch is written from the live style state, not from m_strValue, as the loader puts it back
  // there; without public data it is written as off.
  if (entry.m_cType == 1) {
    CPublicData* pData = GetZetPublicData();
    out += pData && pData->IsStyle((int64_t)entry.m_lKey) ? ";1;1" : ";1;0";
    return;
  }
  out += ';';
  AppendNumber(out, (int)entry.m_cType);
  out += ';';
  out += (LPCTSTR)entry.m_strValue;
}

// "<name>-<index>", the key of a record.
void AppendKey(std::string& out, const CString& name, int nIndex) {
  out += (LPCTSTR)name;
  out += '-';
  AppendNumber(out, nIndex);
}
}  // namespace

CString ColourRecord(int nIndex, int nPenStyle, int nPenWidth, COLORREF colour) {
  std::string s;
  AppendColourText(s, nIndex, nPenStyle, nPenWidth, colour);
  return CString(s.c_str());
}

CString SettingRecord(const ZetSettingProperty& entry, int nRecordKind) {
  std::string s;
  AppendSettingText(s, entry, nRecordKind);
  return CString(s.c_str());
}

// Height and width are stored with the zoom divided out, and FontFromRecord multiplies it in
// again. At zoom 1.5 a height of -18 is stored as -12 and returns as -18, but -17 is cut to -11
// and returns as -16.
CString FontRecord(int nIndex, const LOGFONT& lf, float fZoom) {
  long h = 0, w = 0;
  // With a zoom that is not positive, or a result out of range, the size is stored unscaled.
  if (!(fZoom > 0) || !Scale(lf.lfHeight, fZoom, false, h)) h = lf.lfHeight;
  if (!(fZoom > 0) || !Scale(lf.lfWidth, fZoom, false, w)) w = lf.lfWidth;
  CString s;
  s.Format("2;%i;%ld;%ld;%ld;%ld;%ld;%u;%u;%u;%u;%u;%u;%u;%u;%s", nIndex, h, w, (long)lf.lfEscapement,
           (long)lf.lfOrientation, (long)lf.lfWeight, (unsigned)(BYTE)lf.lfItalic, (unsigned)(BYTE)lf.lfUnderline,
           (unsigned)(BYTE)lf.lfStrikeOut, (unsigned)(BYTE)lf.lfCharSet, (unsigned)(BYTE)lf.lfOutPrecision,
           (unsigned)(BYTE)lf.lfClipPrecision, (unsigned)(BYTE)lf.lfQuality, (unsigned)(BYTE)lf.lfPitchAndFamily,
           lf.lfFaceName);
  return s;
}

// Expects the 16 fields FontRecord writes: the 2, the index, 13 numbers and the face name. On
// failure lf is left untouched.
bool FontFromRecord(const CStringArray& f, float fZoom, LOGFONT& lf) {
  if (f.GetSize() < 16 || atoi(f[0]) != 2) return false;
  long h = 0, w = 0;
  if (!Scale(atol(f[2]), fZoom, true, h) || !Scale(atol(f[3]), fZoom, true, w)) return false;
  lf = LOGFONT{};
  lf.lfHeight = h;
  lf.lfWidth = w;
  lf.lfEscapement = atol(f[4]);
  lf.lfOrientation = atol(f[5]);
  lf.lfWeight = atol(f[6]);
  lf.lfItalic = (BYTE)atoi(f[7]);
  lf.lfUnderline = (BYTE)atoi(f[8]);
  lf.lfStrikeOut = (BYTE)atoi(f[9]);
  lf.lfCharSet = (BYTE)atoi(f[10]);
  lf.lfOutPrecision = (BYTE)atoi(f[11]);
  lf.lfClipPrecision = (BYTE)atoi(f[12]);
  lf.lfQuality = (BYTE)atoi(f[13]);
  lf.lfPitchAndFamily = (BYTE)atoi(f[14]);
  CopyFaceName(lf.lfFaceName, f[15]);
  return true;
}

int SaveSettingToTemplate(ZetSettingProperty* pEntry, int nRecordKind, const CString& strValue) {
  if (!pEntry) return 0;
  // For a switch strValue is ignored: the record takes the style's state, so the caller must
  // change the style before this call.
  if (pEntry->m_cType != 1) pEntry->m_strValue = strValue;
  CString key;
  key.Format("%s-%i", (LPCTSTR)pEntry->m_strName, (int)pEntry->m_nID);
  return WriteTemplateValue(key, SettingRecord(*pEntry, nRecordKind), 1);
}

// Saves the list's rows as scheme strName. A row gives just a kind and an index, and the values
// come from the public data. Colour and setting rows go to the colour file, font rows to the font
// file; each section is built in memory and written once.
void SaveColorScheme(const CString& strName, CListBox* pList, int nKind) {
  if (strName.IsEmpty() || !pList || !pList->GetSafeHwnd()) return;
  const int rows = pList->GetCount();
  // An empty list writes no scheme; if strName is the profile's current scheme, the null value
  // removes that entry.
  if (rows <= 0) {
    if (ProfileScheme(nKind) == strName)
      if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString(LoadText(kIdsSystem, "system"), GetTemplateFileName(nKind), nullptr);
    CKqTools::WriteError("Quoteboard DlgColorSetting 926: 色彩出错喽");
    return;
  }
  std::string key, value;
  if (nKind == 4) {
    SectionText groups;
    groups.Reserve((size_t)rows);
    for (int i = 0; i < rows; ++i) {
      // The low 16 bits of the item data are the column id.
      const WORD id = (WORD)pList->GetItemData(i);
      // Unknown columns are left out, but the key stays the row number: if row 1 of three is
      // unknown, the keys are 0 and 2.
      if (!jwTableColumnBase::GetByKey(id)) continue;
      key.clear();
      AppendNumber(key, i);
      value.clear();
      AppendNumber(value, (int)id);
      groups.Put(key, value);
    }
    ::WritePrivateProfileSection(strName, groups.TakeBlock().c_str(), GetTemplateFilePath(4));
    return;
  }

  CPublicData* pData = GetZetPublicData();
  // The section writer creates a missing file, so the paths are made once and the files are
  // not looked at before their one write.
  const CString folder = CKqFilePath::GetPath(4);
  const CString paths[2] = {folder + GetTemplateFileName(1), folder + GetTemplateFileName(2)};
  // The colour file (index 0) and the font file (index 1); a section not replaced keeps the
  // keys no row writes.
  SectionText files[2];
  files[0].Reserve((size_t)rows);
  bool replaced[2] = {false, false}, removedOnce = false;
  // Ends as the kind of the last colour or font row and decides which scheme name goes to the
  // style below; setting rows do not change it.
  int closing = nKind;
  // Loads the stored section before the first row is put, so that rows override the old values. It
  // does nothing once the section is loaded or replaced.
  auto base = [&](int which) {
    if (files[which].used || replaced[which]) return;
    files[which].used = true;
    CStringArray keys, values;
    ReadIniSectionEntries(paths[which], strName, keys, &values);
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) files[which].Put((LPCTSTR)keys[k], (LPCTSTR)values[k]);
  };
  for (int i = 0; i < rows; ++i) {
    auto data = (ULONG_PTR)pList->GetItemData(i);
    // GetItemData answers -1 (LB_ERR) on an error, and 0 means the row has no record; neither may
    // be dereferenced.
    if (data == 0 || data == (ULONG_PTR)-1) continue;
    const auto& row = *reinterpret_cast<const CKqListBox::ListData*>(data);
    // Just the first colour or font row starts its section afresh. If that is a colour row, the
    // colour section begins empty, while later font rows are laid over the stored font section.
    if ((row.nKind == 1 || row.nKind == 2) && !removedOnce) {
      removedOnce = true;
      const int which = row.nKind == 1 ? 0 : 1;
      replaced[which] = true;
      files[which].used = true;
      files[which].Clear();
    }
    if (row.nKind == 1) closing = 1;
    if (row.nKind == 2) closing = 2;
    if (!pData) continue;
    key.clear();
    value.clear();
    if (row.nKind == 1) {
      ColorProperty* c = pData->GetColorProperty((short)row.nIndex);
      if (!c) continue;
      base(0);
      AppendKey(key, c->m_strName, row.nIndex);
      AppendColourText(value, row.nIndex, c->m_nPenStyle, c->m_nWidth, c->m_lColor);
      files[0].Put(key, value);
    } else if (row.nKind == 2) {
      FontProperty* f = pData->GetFontProperty((short)row.nIndex);
      if (!f) continue;
      base(1);
      LOGFONT lf{};
      if (f->m_pFont) f->m_pFont->GetLogFont(&lf);
      AppendKey(key, f->m_strName, row.nIndex);
      files[1].Put(key, (LPCTSTR)FontRecord(row.nIndex, lf, pData->GetFontZoom()));
    } else if (row.nKind == 8) {
      ZetSettingProperty* s = pData->GetSettingProperty((short)row.nIndex);
      if (!s) continue;
      base(0);
      // The same "name-id" key as in SaveSettingToTemplate, so both write to one entry.
      AppendKey(key, s->m_strName, (int)s->m_nID);
      AppendSettingText(value, *s, 8);
      files[0].Put(key, value);
    }
  }
  // The write replaces the whole section, so the kept entries must have been merged by now.
  for (int which = 0; which < 2; ++which)
    if (files[which].used) ::WritePrivateProfileSection(strName, files[which].TakeBlock().c_str(), paths[which]);
  if (!pData || !(closing & 3)) return;
  // The style's configuration is written only when it names another scheme: a save into
  // the current scheme, the usual case, costs one file write.
  const bool colours = (closing & 1) != 0;
  char named[256] = {};
  ::GetPrivateProfileStringA("页面风格", colours ? "配色模板" : "字体模板", "", named, sizeof named,
                             WindowStyle::GetWinStyleCfg());
  if (strName == named) return;
  if (colours) pData->SaveColorAndKeyTemp(strName, "", "");
  else pData->SaveColorAndKeyTemp("", strName, "");
}

// Kind 2 takes strName as the font scheme, any other kind as the colour scheme. Kind 3 thus loads
// strName's colours with the fonts the style names.
int LoadColorSchemeByKind(const CString& strName, int nKind, TemplateRecords* pRecords) {
  if (nKind == 2) return LoadColorScheme("", strName, nKind, pRecords);
  return LoadColorScheme(strName, "", nKind, pRecords);
}

}  // namespace TemplateFile
