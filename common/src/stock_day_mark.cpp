#include "StockDayMark.h"

#include <unordered_map>

namespace {
// Bars are marked and read on the user-interface thread only, like the pages that own them.
std::unordered_map<uint32_t, StockDayMarkPtr*>& Registry() {
  static std::unordered_map<uint32_t, StockDayMarkPtr*> map;
  return map;
}
uint32_t g_lastId = 0;
}  // namespace

StockDayMarkPtr* StockDayMarkPtr::Get(int n) const {
  if (n < 0) return nullptr;
  StockDayMarkPtr* p = m_pNext;
  for (int i = 0; i < n && p != nullptr; ++i) p = p->m_pNext;
  return p;
}

void StockDayMarkPtr::Add(short n) {
  StockDayMarkPtr* tail = this;
  while (tail->m_pNext != nullptr) tail = tail->m_pNext;
  for (short i = 0; i < n; ++i) {
    tail->m_pNext = new StockDayMarkPtr;
    tail = tail->m_pNext;
  }
}

void StockDayMarkPtr::Free() {
  StockDayMarkPtr* rest = m_pNext;
  m_pNext = nullptr;
  Delete(rest);
}

void StockDayMarkPtr::Delete(StockDayMarkPtr* p) {
  // Iteratively, so that a long chain does not recurse through the destructors.
  while (p != nullptr) {
    StockDayMarkPtr* next = p->m_pNext;
    p->m_pNext = nullptr;
    delete p;
    p = next;
  }
}

StockDayMarkPtr* StockDayMarkPtrManager::Add() {
  auto* head = new StockDayMarkPtr;
  m_ayHead.Add(head);
  m_ayId.Add(0);
  head->Add(3);
  return head;
}

uint32_t StockDayMarkPtrManager::AddId() {
  StockDayMarkPtr* head = Add();
  if (++g_lastId == 0) ++g_lastId;  // 0 means no mark, also after the counter wraps
  m_ayId[m_ayId.GetSize() - 1] = g_lastId;
  Registry()[g_lastId] = head;
  return g_lastId;
}

StockDayMarkPtr* StockDayMarkPtrManager::Find(uint32_t id) {
  if (id == 0) return nullptr;
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

void StockDayMarkPtrManager::Free() {
  for (INT_PTR i = 0; i < m_ayHead.GetSize(); ++i) {
    if (m_ayId[i] != 0) Registry().erase(m_ayId[i]);
    StockDayMarkPtr::Delete(m_ayHead[i]);
  }
  m_ayHead.RemoveAll();
  m_ayId.RemoveAll();
}
