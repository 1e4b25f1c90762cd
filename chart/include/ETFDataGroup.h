// The extra per-minute lines of an exchange-traded fund: one value buffer per item kind
// (bid and ask levels of the fund and of its basket, IOPV, cost lines), each drawn in the
// colour of its kind from one process-wide table of 29 entries.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>
#include <evalcore/expression.h>

#include <cstdint>

// Item kinds; the index into the colour table.
enum : uint16_t {
  kEtfPrice = 0,   // "成交价"
  kEtfVolume = 1,  // "成交量"
  kEtfIopv = 26,   // "IOPV"
  kEtfKinds = 29,
};

// One line: int32 values a point, and its colour (an entry of the table, not owned).
struct ETFData {
  ~ETFData();
  void Resize(int points);
  void Zero();
  int32_t* m_pValues = nullptr;  // owned
  int m_nLength = 0;
  ColorProperty* m_pColor = nullptr;
};

class ETFDataGroup {
 public:
  // Fills the colour table on first use.
  ETFDataGroup();
  ~ETFDataGroup();
  ETFDataGroup(const ETFDataGroup&) = delete;
  ETFDataGroup& operator=(const ETFDataGroup&) = delete;

  // Adds the kinds of a list ended by -1; a kind present already keeps its line.
  void AddKinds(const short* kinds);
  // The kind's line, made (empty, in the kind's colour) when missing; null for a kind
  // outside the table.
  ETFData* FindOrAdd(short kind);
  // The kind's values (null when absent) and its colour.
  int32_t* Lookup(short kind, ColorProperty** colour = nullptr) const;
  // Up to max kinds other than price and volume, in map order; how many.
  int CollectKinds(short* out, int max) const;
  void ResizeAll(int points);
  void ZeroAll();
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_map.GetCount()); }
  // Walks the lines in map order (the order they are drawn in).
  POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
  void GetNextAssoc(POSITION& pos, WORD& kind, ETFData*& data) const;

  // The four kinds chosen for display.
  void GetShowKinds(short out[4]) const;
  int IsShowKind(short kind) const;
  void SetShowKinds(const short kinds[4]);

  int32_t m_nReserved[2] = {};

  // The colour table entry of a kind; null outside 0 .. 28.
  static ColorProperty* GetColor(short kind);

 private:
  CTypedPtrMap<CMapWordToPtr, WORD, ETFData*> m_map{10};
  short m_nShow[4] = {-1, -1, -1, -1};
};
