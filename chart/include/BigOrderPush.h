// The big-order push shares the quote push's type 0x0A01 but not its layout (u16 count at
// 16, 20-byte trades from 18); its key word 0x0A01 marks it. Readers of quote pushes leave it
// to the big-order table.
#pragma once

#include <cstdint>
#include <cstring>

inline bool IsBigOrderPush(const void* packet) {
  if (packet == nullptr) return false;
  uint16_t type = 0;
  uint32_t key = 0;
  std::memcpy(&type, packet, 2);
  std::memcpy(&key, static_cast<const char*>(packet) + 4, 4);
  return type == 0x0A01 && key == 0x0A01;
}
