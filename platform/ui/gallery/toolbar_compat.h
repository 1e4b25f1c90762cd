// Loading a framework tool bar from a TOOLBAR resource. While the framework's own
// CToolBar::LoadToolBar and SetButtonText are being written elsewhere, the gallery reads the
// resource itself; once they exist these calls go straight to them.
#pragma once

#include <vector>

#include "afxwin.h"

namespace gallery {

// The TOOLBAR resource's type number.
constexpr WORD kToolbarResource = 241;

inline BOOL ReadToolbarResource(CToolBar& bar, UINT id) {
  HMODULE inst = AfxGetResourceHandle();
  HRSRC found = ::FindResourceA(inst, MAKEINTRESOURCE(id), MAKEINTRESOURCE(kToolbarResource));
  if (!found) return FALSE;
  const WORD* data = static_cast<const WORD*>(::LockResource(::LoadResource(inst, found)));
  if (!data || ::SizeofResource(inst, found) < 8 || data[0] != 1) return FALSE;
  int w = data[1], h = data[2], count = data[3];
  std::vector<UINT> ids;
  for (int i = 0; i < count; ++i) ids.push_back(data[4 + i] ? data[4 + i] : ID_SEPARATOR);
  bar.SetSizes(CSize(w + 7, h + 7), CSize(w, h));
  return bar.LoadBitmap(id) && bar.SetButtons(ids.data(), count);
}

template <class Bar>
BOOL LoadToolBar(Bar& bar, UINT id) {
  if constexpr (requires { bar.LoadToolBar(id); }) return bar.LoadToolBar(id);
  else return ReadToolbarResource(bar, id);
}

// False when the framework's tool bar cannot show text labels yet.
template <class Bar>
bool SetButtonText(Bar& bar, int index, const char* text) {
  if constexpr (requires { bar.SetButtonText(index, text); }) return bar.SetButtonText(index, text);
  else return false;
}

}  // namespace gallery
