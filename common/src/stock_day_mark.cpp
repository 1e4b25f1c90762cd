#include "StockDayMark.h"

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
  head->Add(3);
  return head;
}

void StockDayMarkPtrManager::Free() {
  for (INT_PTR i = 0; i < m_ayHead.GetSize(); ++i) StockDayMarkPtr::Delete(m_ayHead[i]);
  m_ayHead.RemoveAll();
}
