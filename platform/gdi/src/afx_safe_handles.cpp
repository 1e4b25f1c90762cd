// The wrappers' handle getters that callers use on a pointer that may be null. Testing
// `this` inside a member lets the compiler drop the test (a member is never called on
// null, as far as the language goes), so the pointer is tested in a function of its own
// that no caller's knowledge reaches.
#include "afx/gdi.h"
#include "afx/imagelist.h"

namespace {
template <class T, class H>
__attribute__((noipa)) H HandleOrNull(const T* object, H T::* member) {
  return object ? object->*member : nullptr;
}
}  // namespace

HGDIOBJ CGdiObject::GetSafeHandle() const { return HandleOrNull(this, &CGdiObject::m_hObject); }
HDC CDC::GetSafeHdc() const { return HandleOrNull(this, &CDC::m_hDC); }
HIMAGELIST CImageList::GetSafeHandle() const { return HandleOrNull(this, &CImageList::m_hImageList); }
