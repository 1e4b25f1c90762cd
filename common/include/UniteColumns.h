// The column file of the linked A/B/H analysis ("UniteAnalyseColName.def"), which the client's
// window and the formula library's both keep: a u32 count, then per column a u16 item id and
// its title as an archive string (a one-byte length below 255, else 0xFF and a 16-bit length
// below 0xFFFE, else 0xFF 0xFFFF and a 32-bit length; the bytes follow without terminator).
#pragma once

#include <afx.h>

#include <cstdint>
#include <string>
#include <vector>

struct UniteColumn {
  uint16_t id = 0xFFFF;
  CString name;
};

std::string UniteColumnsBytes(const std::vector<UniteColumn>& columns);
// false when the bytes end before their columns, and the columns stay as they were; empty
// bytes are no file and change nothing either.
bool UniteColumnsFromBytes(const std::string& bytes, std::vector<UniteColumn>& columns);

// The file by its path (the virtual paths of the installation resolve): read within its
// bytes, written through the atomic write so a failed write keeps the old file.
enum class UniteColumnsRead { kMissingOrEmpty, kRead, kDamaged };
UniteColumnsRead ReadUniteColumns(const CString& path, std::vector<UniteColumn>& columns);
bool WriteUniteColumns(const CString& path, const std::vector<UniteColumn>& columns);
