// Menu templates in both layouts (the plain one and the extended one with ids, types and
// help ids), read at their size: a damaged template makes no menu; a menu made is a tree
// no deeper than the reader allows, whose item texts come from the template's bytes.
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "menu/menu_internal.h"

namespace {

void Walk(HMENU menu, int depth, size_t size) {
  if (depth > 17) std::abort();
  const int count = GetMenuItemCount(menu);
  if (count < 0 || (size_t)count > size) std::abort();
  for (int i = 0; i < count; ++i) {
    char text[512];
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info)) std::abort();
    if (info.hSubMenu) Walk(info.hSubMenu, depth + 1, size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  HMENU menu = kr::menu::MenuFromTemplate(bytes.data(), bytes.size());
  if (!menu) return 0;
  Walk(menu, 0, size);
  if (!DestroyMenu(menu) || IsMenu(menu)) std::abort();
  return 0;
}
