// The pushed real-time commentary (answer 0x0A08): the kind and the items of a packet, read
// within the bytes received.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <vector>

constexpr uint16_t kCommentaryAnswer = 0x0A08;

// One commentary item as the packet carries it.
struct CommentaryItem {
  uint32_t m_lDate = 0;  // YYYYMMDD
  uint32_t m_lTime = 0;  // hhmmss
  CString m_strTitle;
  uint16_t m_nMore = 0;  // 1: only the title is shown, the full text opens on a click
  CString m_strText;
};

struct CommentaryPacket {
  uint16_t m_nType = 0;
  uint16_t m_nKind = 0;
  int16_t m_nCount = 0;  // as the packet declares it
  std::vector<CommentaryItem> m_ayItems;  // those that fit the packet
};

// Reads the packet's head and items. A packet too short for its head gives false. The walk
// goes as far as the declared count and the bytes allow: an item whose head or text runs
// past the end ends it, so a short or lying packet yields the items before it.
bool ReadCommentaryPacket(const void* packet, long length, CommentaryPacket& out);
