// The plain-word names of the packet types the monitor shows.
#pragma once

#include <windows.h>

// One packet-name entry.
struct TESTCommStr {
  WORD wType;
  const char* pszName;
};

// The name of a packet type, or null when the table has none.
const char* CommPacketName(WORD wType);
// Every entry, in type order (the table the monitor was built with).
const TESTCommStr* CommPacketNames(size_t* pCount);
