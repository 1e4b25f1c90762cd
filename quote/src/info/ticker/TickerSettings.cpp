/*
 * Keeps one settings record and one list of shown field ids for the process and moves them to and
 * from the profile. LoadSettings decodes the stored bytes and parses the record's field text into
 * the list; SaveSettings goes the other way. Between the two the list is what counts, and the text
 * in the record lags behind it until the next save.
 */
#include "info/ticker/TickerSettings.h"

#include <KqTools.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kr::quote::ticker {

namespace {
constexpr char kSection[] = "ZetDynNews";
constexpr int kDefaultFields[] = {10047, 10049, 10050, 10057, 10052, 10051, 10048};

// Moves through a byte buffer without bounds checks, so the buffer must hold everything put or
// read. Copying by bytes matters because the two-byte mode leaves the fields after it unaligned.
struct Cursor {
  unsigned char* w = nullptr;
  const unsigned char* r = nullptr;
  size_t at = 0;
  template <class T>
  void Put(const T& v) {
    std::memcpy(w + at, &v, sizeof v);
    at += sizeof v;
  }
  template <class T>
  void Get(T& v) {
    std::memcpy(&v, r + at, sizeof v);
    at += sizeof v;
  }
};

// Writes 60 bytes: five 32-bit numbers, eight single bytes and the 32-byte face name. GetFont must
// read them in the same order.
void PutFont(Cursor& c, const LOGFONTA& f) {
  c.Put((int32_t)f.lfHeight), c.Put((int32_t)f.lfWidth), c.Put((int32_t)f.lfEscapement),
      c.Put((int32_t)f.lfOrientation), c.Put((int32_t)f.lfWeight);
  c.Put((uint8_t)f.lfItalic), c.Put((uint8_t)f.lfUnderline), c.Put((uint8_t)f.lfStrikeOut),
      c.Put((uint8_t)f.lfCharSet), c.Put((uint8_t)f.lfOutPrecision), c.Put((uint8_t)f.lfClipPrecision),
      c.Put((uint8_t)f.lfQuality), c.Put((uint8_t)f.lfPitchAndFamily);
  std::memcpy(c.w + c.at, f.lfFaceName, 32);
  c.at += 32;
}

void GetFont(Cursor& c, LOGFONTA& f) {
  int32_t i = 0;
  uint8_t b = 0;
  c.Get(i), f.lfHeight = i;
  c.Get(i), f.lfWidth = i;
  c.Get(i), f.lfEscapement = i;
  c.Get(i), f.lfOrientation = i;
  c.Get(i), f.lfWeight = i;
  c.Get(b), f.lfItalic = b;
  c.Get(b), f.lfUnderline = b;
  c.Get(b), f.lfStrikeOut = b;
  c.Get(b), f.lfCharSet = b;
  c.Get(b), f.lfOutPrecision = b;
  c.Get(b), f.lfClipPrecision = b;
  c.Get(b), f.lfQuality = b;
  c.Get(b), f.lfPitchAndFamily = b;
  std::memcpy(f.lfFaceName, c.r + c.at, 32);
  // Stored bytes need not contain a NUL, so one is forced before the name is used as a string.
  f.lfFaceName[31] = '\0';
  c.at += 32;
}
}  // namespace

TickerSettings::TickerSettings() {
  // A negative height asks for the character height rather than the cell height; character set 1
  // is the default one.
  font.lfHeight = -14;
  font.lfWeight = 400;
  font.lfCharSet = 1;
  std::strcpy(font.lfFaceName, "宋体");
  std::strcpy(block, "自选板块");
}

// The parts add up to kSettingsBytes: 36 for the nine leading numbers, 60 for the font, 10 for
// click, mode and direction, 32 for the block, 16 for the rectangle and 162 for the fields. A new
// member changes the size, and Decode then rejects values stored before.
void Encode(const TickerSettings& s, unsigned char out[kSettingsBytes]) {
  std::memset(out, 0, kSettingsBytes);
  Cursor c{out, nullptr, 0};
  c.Put(s.unusedColour), c.Put(s.windowBack), c.Put(s.scrollBack), c.Put(s.textColour), c.Put(s.dragScroll);
  c.Put(s.step), c.Put(s.period), c.Put(s.gap), c.Put(s.manualStep);
  PutFont(c, s.font);
  c.Put(s.singleClick), c.Put(s.mode), c.Put(s.direction);
  std::memcpy(out + c.at, s.block, 32), c.at += 32;
  c.Put((int32_t)s.floating.left), c.Put((int32_t)s.floating.top), c.Put((int32_t)s.floating.right),
      c.Put((int32_t)s.floating.bottom);
  std::memcpy(out + c.at, s.fields, 162), c.at += 162;
}

bool Decode(const unsigned char* bytes, UINT length, TickerSettings& s) {
  if (!bytes || length != kSettingsBytes) return false;
  TickerSettings t;
  Cursor c{nullptr, bytes, 0};
  c.Get(t.unusedColour), c.Get(t.windowBack), c.Get(t.scrollBack), c.Get(t.textColour), c.Get(t.dragScroll);
  c.Get(t.step), c.Get(t.period), c.Get(t.gap), c.Get(t.manualStep);
  GetFont(c, t.font);
  c.Get(t.singleClick), c.Get(t.mode), c.Get(t.direction);
  std::memcpy(t.block, bytes + c.at, 32), c.at += 32;
  t.block[31] = '\0';
  int32_t v[4];
  for (int32_t& x : v) c.Get(x);
  t.floating = RECT{v[0], v[1], v[2], v[3]};
  std::memcpy(t.fields, bytes + c.at, 162);
  s = t;
  return true;
}

TickerSettings& Settings() {
  static TickerSettings s;
  return s;
}

std::vector<int>& ShownFields() {
  static std::vector<int> ids;
  return ids;
}

std::vector<int> ParseFieldText(const char* text, size_t size) {
  // The 162 bytes may be full to the last one with no NUL, so the length is bounded by size.
  std::string all(text, strnlen(text, size));
  if (all.empty()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%i;%i;%i;%i;%i;%i;%i", kDefaultFields[0], kDefaultFields[1], kDefaultFields[2],
                  kDefaultFields[3], kDefaultFields[4], kDefaultFields[5], kDefaultFields[6]);
    all = buf;
  }
  CStringArray parts;
  CKqTools::AnalyzeStr(CString(all.c_str()), ";", parts);
  std::vector<int> ids;
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    CString p = parts[i];
    p.Trim();
    if (!p.IsEmpty()) ids.push_back(std::atoi(p));
  }
  return ids;
}

void WriteFieldText(const std::vector<int>& ids, char out[162]) {
  std::memset(out, 0, 162);
  for (size_t i = 0; i < ids.size() && i < (size_t)kMaxShownFields; ++i) {
    char slot[16];
    const int n = std::snprintf(slot, sizeof slot, "%i;", ids[i]);
    // A five-digit id and its semicolon fill a slot exactly, and 27 slots fill the 162 bytes. A
    // shorter id would leave a NUL in its slot, where ParseFieldText stops reading.
    std::memcpy(out + 6 * i, slot, (size_t)std::min(n, 6));
  }
}

void LoadSettings() {
  TickerSettings& s = Settings();
  if (CWinApp* app = AfxGetApp()) {
    BYTE* data = nullptr;
    UINT n = 0;
    if (app->GetProfileBinary(kSection, kSection, &data, &n) && data) Decode(data, n, s);
    // GetProfileBinary allocates the buffer and leaves it to the caller to free, whether or not
    // Decode accepted it.
    delete[] data;
  }
  // Set after Decode, so that a stored step does not survive.
  s.step = 3;
  ShownFields() = ParseFieldText(s.fields, sizeof s.fields);
}

void SaveSettings() {
  TickerSettings& s = Settings();
  // Must come before Encode, or the profile would get the field text of the previous save.
  WriteFieldText(ShownFields(), s.fields);
  unsigned char bytes[kSettingsBytes];
  Encode(s, bytes);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileBinary(kSection, kSection, bytes, kSettingsBytes);
}

// Changes the list in memory only; it takes SaveSettings to store it, and LoadSettings replaces
// it.
bool ToggleField(int id, bool change) {
  std::vector<int>& ids = ShownFields();
  auto it = std::find(ids.begin(), ids.end(), id);
  if (!change) return it != ids.end();
  if (it != ids.end()) {
    ids.erase(it);
    return true;
  }
  // A 28th field could be shown but not stored.
  if ((int)ids.size() >= kMaxShownFields) return false;
  ids.push_back(id);
  return true;
}

}  // namespace kr::quote::ticker
