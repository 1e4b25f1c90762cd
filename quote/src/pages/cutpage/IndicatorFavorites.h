// The favourite indicator sets of the application profile's section "我的收藏夹": one entry
// per set, its value the indicators separated by ';' (each may carry ",parameter" texts).
#pragma once

#include <afxtempl.h>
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
class CListBox;
class CComboBox;
class CExpression;

// One indicator of a set: the formula's name and its parameter texts in order.
struct TechWizardData {
  CString name;
  CStringArray params;
};
typedef CArray<TechWizardData*, TechWizardData*> TechWizardArray;

// A new item (the caller owns it) named after the expression, its params the names of the
// parameter expressions in order; a null expression gives an empty item.
TechWizardData* MakeTechWizardData(const CExpression* expression,
                                   const CArray<CExpression*, CExpression*>* params);
// The set written as "name,p1,p2;name2"; items without a name are left out. 0 without
// writing for an empty set name, else 1.
int SaveFavorite(const CString& name, const TechWizardArray& items);
// Appends one new item per indicator of the set (empty when absent); the array's length.
int LoadFavorite(const CString& name, TechWizardArray& items);
// The set names into the list box; with null, into the favourites bar's folder 4 tree under
// a root "我的收藏夹" (nothing when the bar or that tree is missing).
void FillFavoriteList(CListBox* list);
// The combo box emptied and given every set name (left alone when there are none).
void FillFavoriteCombo(CComboBox* combo);

// The program's one pop-up list of the sets: made again at the screen point, 60 by 100,
// owned by the window and on top of the others; a set picked there (Enter or a double
// click) goes to the active page frame as a dropped name. Null when it cannot be made.
CKqListBox* ShowFavoritesList(CWnd* owner, POINT at);
// The list while it is up, else null.
CKqListBox* GetFavoritesList();
