// BlockReportFile: the hot-block report's last result (one item per block: its pseudo-stock
// and its row of computed cells) under a head stamped with the date and time of the
// calculation, in memory and in the file "BlockReport.dat" of the settings folder. A read
// trusts no count the remaining bytes cannot hold; a write replaces the file whole.
#pragma once

#include <afxtempl.h>

#include <cstdint>
#include <functional>
#include <string>

#include "MarketRecords.h"

class ZetOneRowData;

struct BlockReportHead {
  static constexpr int32_t kVersion = 1001;
  int32_t nVersion = kVersion;
  int32_t nDate = 0;  // yyyymmdd
  int32_t nTime = 0;  // hhmmss
  int32_t nReserved1 = 0;
  int32_t nReserved2 = 0;
  BOOL IsValid() const { return nVersion == kVersion && nReserved2 >= 0; }
};

// A counted array of words; the report keeps it empty.
struct BlockDataBuffer {
  int32_t nCount = 0;
  CArray<uint32_t, uint32_t> ayValues;
  void SetSize(int32_t n);
  BOOL IsValid() const { return nCount >= 1 && ayValues.GetSize() == nCount; }
  void Copy(const BlockDataBuffer& other);
};

struct BlockReportItem {
  StockUserBlock stock;
  ZetOneRowData* pRow = nullptr;  // the report's row; not owned
};

class BlockReportFile {
 public:
  // Where a read puts a block's cells: the row of the block's pseudo-stock (made for it),
  // or null for a block the client does not know (its cells are read and dropped).
  using RowFor = std::function<ZetOneRowData*(const StockUserBlock& block)>;

  BlockReportFile();
  ~BlockReportFile() { RemoveAll(); }
  BlockReportFile(const BlockReportFile&) = delete;
  BlockReportFile& operator=(const BlockReportFile&) = delete;

  // Version 1001, the date and time given (or now), two zero words.
  void InitHead(int32_t date = -1, int32_t time = -1);
  // A block's computed row: kept with the item of its code, or a new item.
  void Record(const StockUserInfo* block, ZetOneRowData* row);
  void RemoveAll();
  int GetCount() const { return (int)m_mapItems.GetCount(); }
  BlockReportItem* Find(const CString& code) const;

  // The bytes of the file.
  std::string Format() const;
  // The items of the bytes; false (and nothing changed) when the bytes are no report:
  // short, a count the remaining bytes cannot hold, a string past the end.
  bool Parse(const void* data, size_t size, const RowFor& rowFor);
  // The file replaced whole; 0 when it could not be written.
  int Save(const CString& path) const;
  // 0 when the file cannot be read or is no report.
  int Load(const CString& path, const RowFor& rowFor);

  // Usable: a valid head, written today less than limit minutes ago, at least one item.
  bool IsUsable(int32_t today, int32_t now, int limitMinutes = 60) const;
  static bool IsStale(int32_t storedDate, int32_t storedTime, int32_t today, int32_t now, int limitMinutes);

  BlockReportHead m_head;
  BlockDataBuffer m_buffer;
  CMapStringToPtr m_mapItems;  // code text → BlockReportItem*, owned
};
