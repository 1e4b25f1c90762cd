// The wrappers FromHandle hands out for handles nobody wrapped: one per kind and handle,
// kept for the life of the thread that asked, never owning the handle.
#include <memory>
#include <unordered_map>
#include <utility>

#include "afx/gdi.h"
#include "afx/imagelist.h"

namespace {
struct KindHandleHash {
  size_t operator()(const std::pair<int, const void*>& k) const {
    return std::hash<const void*>()(k.second) * 31u + (size_t)k.first;
  }
};
}  // namespace

CGdiObject* CGdiObject::TempObject(HGDIOBJ h, int kind, CGdiObject* (*make)()) {
  if (!h) return nullptr;
  thread_local std::unordered_map<std::pair<int, const void*>, std::unique_ptr<CGdiObject>, KindHandleHash> temps;
  auto& slot = temps[{kind, h}];
  if (!slot) {
    slot.reset(make());
    slot->m_hObject = h;
    slot->m_temporary = true;
  }
  return slot.get();
}

CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> temps;
  auto& slot = temps[h];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->Attach(h);
    slot->m_temporary = true;
  }
  return slot.get();
}

CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  thread_local std::unordered_map<HIMAGELIST, std::unique_ptr<CImageList>> temps;
  auto& slot = temps[h];
  if (!slot) {
    slot = std::make_unique<CImageList>();
    slot->m_hImageList = h;
    slot->m_temporary = true;
  }
  return slot.get();
}
