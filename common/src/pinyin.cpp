/*
 * Turns names in GBK bytes into strings of Latin initials. A sorted table maps a character to one
 * or more letters, one per row; GetCharInitials gathers a character's rows, and ExpandInitials
 * combines them into the possible spellings of the name, up to a cap. NormalizeName separately
 * reduces a name to lower-case letters, digits and two-byte characters. The strings from
 * ExpandInitials share one heap block, which the caller hands back to FreeInitials.
 */
#include "Pinyin.h"

#include <cstring>
#include <vector>

#include <kr/gbk.h>

namespace {

struct InitialRow {
  unsigned short key;
  char letter;
};

const InitialRow kRows[] = {
#include "../data/pinyin_initials.inc"
};
constexpr int kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// Needs kRows in ascending key order. When a key has several rows, the hit may be any of them.
int FindRow(unsigned short key) {
  int lo = 0, hi = kRowCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int d = (int)kRows[mid].key - (int)key;
    if (d == 0) return mid;
    if (d < 0) lo = mid + 1; else hi = mid - 1;
  }
  return -1;
}

// A two-byte GBK character whose lead byte lies below 0xA0.
bool IsGbkPair(const unsigned char* p) {
  return kr::IsGbkLead(p[0]) && p[0] < 0xA0 && kr::IsGbkTrail(p[1]);
}

}  // namespace

void GetCharInitials(unsigned short key, char* letters, int capacity, int* count) {
  int n = 0;
  int row = FindRow(key);
  if (row >= 0 && letters != nullptr) {
    // The hit can lie in the middle of a run of equal keys, so rows are taken forwards from it and
    // then backwards, until the run or the capacity ends.
    for (int i = row; i < kRowCount && kRows[i].key == key && n < capacity; ++i) letters[n++] = kRows[i].letter;
    for (int i = row - 1; i >= 0 && kRows[i].key == key && n < capacity; --i) letters[n++] = kRows[i].letter;
  }
  if (count != nullptr) *count = n;
}

void NormalizeName(const char* src, char* dst, int dstSize) {
  if (dst == nullptr || dstSize <= 0) return;
  int n = 0;
  auto put = [&](char c) {
    if (n < dstSize - 1) dst[n++] = c;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(src != nullptr ? src : "");
  while (*p != 0) {
    unsigned char c = *p;
    // A GBK character outside GB 2312 (lead below 0xA0) has no initials; taking its
    // bytes one by one could pair its second byte with the next character.
    if (IsGbkPair(p)) {
      p += 2;
      continue;
    }
    if (c < 0xA0) {
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) put((char)c);
      else if (c >= 'A' && c <= 'Z') put((char)(c - 'A' + 'a'));
      ++p;
      continue;
    }
    unsigned char c2 = p[1];
    if (c2 == 0) break;  // a lead byte cut off at the end
    p += 2;
    if (c == 0xA1 && c2 == 0xA1) continue;
    // Full-width digits and letters become plain ones: bytes A3 B5 give 5, and both A3 C1 and A3
    // E1 give a.
    if (c == 0xA3 && c2 >= 0xB0 && c2 <= 0xB9) { put((char)('0' + c2 - 0xB0)); continue; }
    if (c == 0xA3 && c2 >= 0xC1 && c2 <= 0xDA) { put((char)('a' + c2 - 0xC1)); continue; }
    if (c == 0xA3 && c2 >= 0xE1 && c2 <= 0xFA) { put((char)('a' + c2 - 0xE1)); continue; }
    // Both bytes must fit along with the NUL, so a character is never cut in half. With dstSize 8
    // the last place a pair can start is 5.
    if (n < dstSize - 2) {
      dst[n++] = (char)c;
      dst[n++] = (char)c2;
    }
  }
  dst[n] = '\0';
}

void ExpandInitials(const char* name, char** out, int* count, int* stride) {
  *out = nullptr;
  *count = 0;
  if (stride != nullptr) *stride = 0;
  if (name == nullptr || *name == '\0') return;
  struct Choices {
    char letters[4];
    int n;
  };
  std::vector<Choices> positions;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  while (*p != 0) {
    Choices ch{};
    if (IsGbkPair(p)) {
      p += 2;
      continue;
    }
    if (*p >= 0xA0) {
      if (p[1] == 0) break;
      // The key holds the lead byte in its low half: B0 A1 becomes 0xA1B0.
      GetCharInitials((unsigned short)(p[0] | (p[1] << 8)), ch.letters, 4, &ch.n);
      p += 2;
      if (ch.n == 0) continue;
    } else {
      ch.letters[0] = (char)*p++;
      ch.n = 1;
    }
    positions.push_back(ch);
  }
  if (positions.empty()) return;

  // The product can be astronomically large for a long polyphonic name; stop counting
  // once it passes the cap.
  long total = 1;
  for (const Choices& c : positions) {
    total *= c.n;
    if (total > kMaxInitialsExpansions) { total = kMaxInitialsExpansions; break; }
  }
  const int width = (int)positions.size() + 1;
  // The trailing parentheses zero the block, which gives each string its NUL in the extra column
  // of width.
  char* block = new char[(size_t)total * width]();
  std::vector<int> choice(positions.size(), 0);
  for (long s = 0; s < total; ++s) {
    char* str = block + s * width;
    for (size_t i = 0; i < positions.size(); ++i) str[i] = positions[i].letters[choice[i]];
    // Works like an odometer with the first position turning fastest: choices c, z and then h, x
    // give ch, zh, cx, zx.
    for (size_t i = 0; i < positions.size(); ++i) {
      if (++choice[i] < positions[i].n) break;
      choice[i] = 0;
    }
  }
  *out = block;
  *count = (int)total;
  if (stride != nullptr) *stride = width;
}

void FreeInitials(char* block) { delete[] block; }
