// The favourite indicator sets of the application profile's section "我的收藏夹": one entry
// per set, its value the indicators separated by ';' (each may carry ",parameter" texts).
#pragma once

#include <afxwin.h>

// The set names appended in file order; the number appended.
int ReadFavorites(CStringArray& names);
// One set written (value: names separated by ';').
void WriteFavorite(const CString& name, const CString& value);
// The profile file the sets live in: the application's.
CString FavoritesProfile();
// The indicators of a set, their parameter texts left out; empty for a set not stored.
int ReadFavoriteIndicators(const CString& name, CStringArray& indicators);

class CKqListBox;

// The program's one pop-up list of the sets: made again at the screen point, 60 by 100,
// owned by the window and on top of the others; a set picked there (Enter or a double
// click) goes to the active page frame as a dropped name. Null when it cannot be made.
CKqListBox* ShowFavoritesList(CWnd* owner, POINT at);
// The list while it is up, else null.
CKqListBox* GetFavoritesList();
