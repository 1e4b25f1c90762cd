// Marks on bars of day data: each marked bar points to a short chain of value nodes.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

struct StockDayMarkPtr {
  intptr_t m_lValue = 0;  // a number or a pointer to the mark's data
  StockDayMarkPtr* m_pNext = nullptr;

  StockDayMarkPtr() = default;
  StockDayMarkPtr(const StockDayMarkPtr&) = delete;  // a copy would free the chain twice
  StockDayMarkPtr& operator=(const StockDayMarkPtr&) = delete;
  ~StockDayMarkPtr() { Free(); }

  // The node n + 1 steps after this one, null when the chain is shorter.
  StockDayMarkPtr* Get(int n) const;
  // Links n new nodes behind this one (meant for a node without successors).
  void Add(short n);
  // Frees the rest of the chain.
  void Free();
  // Frees p and every node after it.
  static void Delete(StockDayMarkPtr* p);
};

class StockDayMarkPtrManager {
 public:
  StockDayMarkPtrManager() = default;
  StockDayMarkPtrManager(const StockDayMarkPtrManager&) = delete;
  StockDayMarkPtrManager& operator=(const StockDayMarkPtrManager&) = delete;
  ~StockDayMarkPtrManager() { Free(); }

  // A new four-node chain owned by the manager; returns its head.
  StockDayMarkPtr* Add();
  // As Add, returning the chain's id instead: ids are unique in the process and never 0, so
  // a bar can name its chain in 32 bits whatever manager made it.
  uint32_t AddId();
  // The chain of an id from any live manager; null for 0 or an id whose manager freed it.
  static StockDayMarkPtr* Find(uint32_t id);
  void Free();
  INT_PTR GetSize() const { return m_ayHead.GetSize(); }

 protected:
  CArray<StockDayMarkPtr*, StockDayMarkPtr*> m_ayHead;
  CArray<uint32_t, uint32_t> m_ayId;  // beside m_ayHead; 0 for a chain made by Add
};
