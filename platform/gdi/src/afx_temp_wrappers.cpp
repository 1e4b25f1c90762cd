// The wrappers FromHandle hands out for handles nobody wrapped: one per kind and handle,
// kept for the life of the thread that asked, never owning the handle.
#include <functional>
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

// The wrapper kept for key in this thread's store of W, made by make on first use.
template <class W, class Key, class Hash, class Make>
W* Kept(const Key& key, Make make) {
  thread_local std::unordered_map<Key, std::unique_ptr<W>, Hash> temps;
  auto& slot = temps[key];
  if (!slot) slot.reset(make());
  return slot.get();
}
}  // namespace

CGdiObject* CGdiObject::TempObject(HGDIOBJ h, int kind, CGdiObject* (*make)()) {
  if (!h) return nullptr;
  return Kept<CGdiObject, std::pair<int, const void*>, KindHandleHash>({kind, h}, [&] {
    CGdiObject* o = make();
    o->m_hObject = h;
    o->m_temporary = true;
    return o;
  });
}

CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  return Kept<CDC, HDC, std::hash<HDC>>(h, [&] {
    CDC* dc = new CDC;
    dc->Attach(h);
    dc->m_temporary = true;
    return dc;
  });
}

CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  return Kept<CImageList, HIMAGELIST, std::hash<HIMAGELIST>>(h, [&] {
    CImageList* list = new CImageList;
    list->m_hImageList = h;
    list->m_temporary = true;
    return list;
  });
}
