/*
 * Cuts a commentary packet into a head of 20 bytes and items of 76 bytes plus their text, checking
 * the bytes left before each read.
 */
#include "info/commentary/CommentaryPacket.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr long kHead = 20, kItemHead = 76, kTitle = 64;

// Copied with memcpy, since a field may lie at an address not aligned for its type.
template <class T>
T Get(const unsigned char* p) {
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}

// Up to the first zero, never past size bytes.
CString Text(const unsigned char* p, size_t size) {
  const void* zero = memchr(p, 0, size);
  const size_t n = zero ? (size_t)(static_cast<const unsigned char*>(zero) - p) : size;
  return CString(reinterpret_cast<const char*>(p), (int)n);
}

}  // namespace

bool ReadCommentaryPacket(const void* packet, long length, CommentaryPacket& out) {
  out = CommentaryPacket{};
  if (packet == nullptr || length < kHead) return false;
  const auto* p = static_cast<const unsigned char*>(packet);
  out.m_nType = Get<uint16_t>(p);
  out.m_nKind = Get<uint16_t>(p + 16);
  out.m_nCount = Get<int16_t>(p + 18);
  long at = kHead;
  // A negative count runs no pass, and the result is still true, with no items.
  for (int i = 0; i < out.m_nCount; ++i) {
    if (length - at < kItemHead) break;
    const unsigned char* item = p + at;
    const uint16_t n = Get<uint16_t>(item + 74);
    // A zero-length text still takes its terminating byte.
    const long textBytes = std::max<long>(n, 1);
    // With 100 bytes and an item at 20, 4 bytes remain after its head, so a text of 5 ends the
    // walk.
    if (length - at - kItemHead < textBytes) break;
    CommentaryItem c;
    c.m_lDate = Get<uint32_t>(item);
    c.m_lTime = Get<uint32_t>(item + 4);
    c.m_strTitle = Text(item + 8, kTitle);
    c.m_nMore = Get<uint16_t>(item + 72);
    c.m_strText = Text(item + kItemHead, n);
    out.m_ayItems.push_back(c);
    // From 20, a text of 5 bytes leads to 101 and an empty one to 97.
    at += kItemHead + textBytes;
  }
  return true;
}
