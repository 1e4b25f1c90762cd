// The settings every ticker of the process shares: colours, speed, the font, the modes, the
// block shown and the quote fields of its stocks, kept as one binary profile value.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kr::quote::ticker {

// Mode bits.
enum : uint16_t {
  kMultiLine = 0x0001,
  kSingleLine = 0x0002,
  kShowNews = 0x0100,
  kShowBlock = 0x0200,
  kModeUnused = 0x0400,
  kShowBulletins = 0x0800,
  kFloating = 0x4000,
};

struct TickerSettings {
  uint32_t unusedColour = 0xFF00;
  uint32_t windowBack = 0xDDDDDD;
  uint32_t scrollBack = 0;
  uint32_t textColour = 0xFFFFFF;
  int32_t dragScroll = 1;
  int32_t step = 3;
  int32_t period = 80;
  int32_t gap = 5;
  int32_t manualStep = 10;
  LOGFONTA font{};
  int32_t singleClick = 1;
  uint16_t mode = 0x0902;
  int32_t direction = 2;
  char block[32] = {};
  RECT floating{};
  char fields[162] = {};

  TickerSettings();
};

constexpr UINT kSettingsBytes = 316;
constexpr int kMaxShownFields = 27;

// The record's stored form and back: field by field, little-endian, no gaps.
void Encode(const TickerSettings& s, unsigned char out[kSettingsBytes]);
// False, with s untouched, for any other length.
bool Decode(const unsigned char* bytes, UINT length, TickerSettings& s);

// The process's settings and its shown quote fields (the first always the name).
TickerSettings& Settings();
std::vector<int>& ShownFields();

// Reads the profile value (another length keeps the defaults), forces the step to 3 and
// fills the shown fields from their text (empty text: the seven default fields).
void LoadSettings();
// The shown fields written back as "%i;" slots, then the record into the profile.
void SaveSettings();
// The id text parsed into ids; the ids written into the 27 slots.
std::vector<int> ParseFieldText(const char* text, size_t size);
void WriteFieldText(const std::vector<int>& ids, char out[162]);

// Without change: whether the id is shown. With it: a shown id is removed, a new one
// appended; false when the list is full (what is shown is what is stored).
bool ToggleField(int id, bool change);

}  // namespace kr::quote::ticker
