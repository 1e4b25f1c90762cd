// The user's indicator combinations ("我的收藏夹" of the application profile): one entry a
// combination, its name as key. The listing and writing the chart menus and the settings
// use.
#pragma once

#include <afx.h>

// Appends the names of the section's entries in file order; how many were appended.
int ReadFavorites(CStringArray& names);
// name = value into the section through the application object; nothing without one.
void WriteFavorite(LPCSTR pszName, LPCSTR pszValue);
