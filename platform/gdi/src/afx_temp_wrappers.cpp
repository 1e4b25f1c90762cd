// The wrappers FromHandle hands out for handles nobody wrapped: one per kind and handle,
// kept by the thread that asked, never owning the handle. Those of handles that are gone
// are freed when the thread is idle (DeleteTempMap), as the windows' wrappers are, so a
// session that makes and deletes fonts and device contexts all day keeps no more wrappers
// than it has live handles.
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

template <class W, class Key, class Hash>
using Store = std::unordered_map<Key, std::unique_ptr<W>, Hash>;

using ObjectKey = std::pair<int, const void*>;
Store<CGdiObject, ObjectKey, KindHandleHash>& ObjectStore() {
  thread_local Store<CGdiObject, ObjectKey, KindHandleHash> temps;
  return temps;
}
Store<CDC, HDC, std::hash<HDC>>& DcStore() {
  thread_local Store<CDC, HDC, std::hash<HDC>> temps;
  return temps;
}

// The wrapper kept for key in store, made by make on first use.
template <class W, class Key, class Hash, class Make>
W* Kept(Store<W, Key, Hash>& temps, const Key& key, Make make) {
  auto& slot = temps[key];
  if (!slot) slot.reset(make());
  return slot.get();
}
}  // namespace

void CGdiObject::DeleteTempMap() {
  std::erase_if(ObjectStore(), [](const auto& e) { return ::GetObjectType((HGDIOBJ)e.first.second) == 0; });
}

size_t CGdiObject::TempMapCount() { return ObjectStore().size() + DcStore().size(); }

void CDC::DeleteTempMap() {
  std::erase_if(DcStore(), [](const auto& e) { return ::GetObjectType((HGDIOBJ)e.first) == 0; });
}

CGdiObject* CGdiObject::TempObject(HGDIOBJ h, int kind, CGdiObject* (*make)()) {
  if (!h) return nullptr;
  return Kept(ObjectStore(), ObjectKey{kind, h}, [&] {
    CGdiObject* o = make();
    o->m_hObject = h;
    o->m_temporary = true;
    return o;
  });
}

CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  return Kept(DcStore(), h, [&] {
    CDC* dc = new CDC;
    dc->Attach(h);
    dc->m_temporary = true;
    return dc;
  });
}

CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  thread_local Store<CImageList, HIMAGELIST, std::hash<HIMAGELIST>> temps;
  return Kept(temps, h, [&] {
    CImageList* list = new CImageList;
    list->m_hImageList = h;
    list->m_temporary = true;
    return list;
  });
}
