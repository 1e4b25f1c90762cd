// The favourite indicator sets, their pop-up list, and the frame's look-up of a set by name
// that lays a chart page out with the set's indicators, one pane each.
#include "pages/cutpage/IndicatorFavorites.h"

#include <SysbenchMessages.h>

#include <cstring>
#include <vector>

#include <afxcmn.h>
#include <evalcore/expression.h>

#include "CutTechAnalysis.h"
#include "bars/favorites/DlgFavorite.h"
#include "frame/services/ShellObjects.h"
#include "frame/host/ShellWindowHooks.h"
#include "settings/lists/KqListBox.h"

namespace {

constexpr char kSection[] = "我的收藏夹";
// Tells the page's drop handler that LPARAM is an array of pane descriptions.
constexpr WPARAM kPanesDrop = 0x1007;

// The set's indicators as the page's panes (code 4103), the panes' count; -1 for a name
// that is no set.
int ApplyFavoriteSet(CView* pageView, const CString& name) {
  // A set that is stored but lists no indicators also answers -1, and the page is then left as it
  // is.
  CStringArray indicators;
  if (!pageView || ReadFavoriteIndicators(name, indicators) <= 0) return -1;
  CArray<CCutTechAnalysis::PaneDescription*, CCutTechAnalysis::PaneDescription*> panes;
  // Sized once up front, because panes holds pointers into this vector and growing it would leave
  // them dangling. SendMessage returns only after the page has handled the drop, so both locals
  // outlive their use.
  std::vector<CCutTechAnalysis::PaneDescription> owned((size_t)indicators.GetSize());
  for (INT_PTR i = 0; i < indicators.GetSize(); ++i) {
    owned[(size_t)i].name = indicators[i];
    panes.Add(&owned[(size_t)i]);
  }
  pageView->SendMessage(JW_USER_DRAGDATA, kPanesDrop, reinterpret_cast<LPARAM>(&panes));
  return (int)panes.GetSize();
}

// The pop-up list: its flag is set while the object lives (the list deletes itself and
// clears it when its window goes).
int g_nListAlive = 0;
// Meaningful only while g_nListAlive is nonzero, since the list deletes itself without resetting
// this pointer.
CKqListBox* g_pList = nullptr;
// Visible, vertical scroll bar, tab stops, sorted, notifying.
constexpr DWORD kListStyle = 0x10200083;
constexpr int kListWidth = 60, kListHeight = 100;

// Exists for its initializer, which hooks the set look-up into the shell when this file's globals
// are constructed, with no call needed elsewhere.
const bool g_filled = [] {
  kr::quote::GetShellViewHooks().lookUpCombination = &ApplyFavoriteSet;
  return true;
}();

}  // namespace

// Empty without an application or profile name; the readers below take that as having no sets.
CString FavoritesProfile() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pszProfileName ? CString(app->m_pszProfileName) : CString();
}

// A null key name makes Windows return all key names of the section, each ended by a null, with
// one more null after the last.
int ReadFavorites(CStringArray& names) {
  const CString file = FavoritesProfile();
  if (file.IsEmpty()) return 0;
  // Grows until the names fit: a section of any size is read whole.
  std::vector<char> buf(4096);
  DWORD n = 0;
  for (;;) {
    n = ::GetPrivateProfileStringA(kSection, nullptr, "", buf.data(), (DWORD)buf.size(), file);
    // A truncated name list is reported as the buffer size less 2: 4094 for 4096 bytes fails this
    // test, so the buffer doubles to 8192 and the section is read again.
    if (n + 2 < buf.size()) break;
    buf.resize(buf.size() * 2);
  }
  int added = 0;
  for (const char* p = buf.data(); p < buf.data() + n && *p; p += std::strlen(p) + 1) {
    names.Add(p);
    ++added;
  }
  return added;
}

void WriteFavorite(const CString& name, const CString& value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, name, value);
}

// Cuts the value at ';' and keeps what stands before the first comma: "MA,5,10; VOL;;" appends
// "MA" and "VOL". The result is the array's whole length, so it counts entries the caller already
// had there.
int ReadFavoriteIndicators(const CString& name, CStringArray& indicators) {
  const CString file = FavoritesProfile();
  if (file.IsEmpty() || name.IsEmpty()) return 0;
  std::vector<char> value(4096);
  ::GetPrivateProfileStringA(kSection, name, "", value.data(), (DWORD)value.size(), file);
  const CString text = value.data();
  for (int at = 0; at < text.GetLength();) {
    int end = text.Find(';', at);
    // The last indicator has no ';' after it; ending at the text's length puts the next start
    // beyond it and stops the loop.
    if (end < 0) end = text.GetLength();
    CString item = text.Mid(at, end - at);
    if (const int comma = item.Find(','); comma >= 0) item = item.Left(comma);
    item.Trim();
    if (!item.IsEmpty()) indicators.Add(item);
    at = end + 1;
  }
  return (int)indicators.GetSize();
}

// A null parameter expression still adds an empty text, so later parameters keep their positions.
TechWizardData* MakeTechWizardData(const CExpression* expression,
                                   const CArray<CExpression*, CExpression*>* params) {
  auto* item = new TechWizardData;
  if (!expression) return item;
  item->name = expression->GetName();
  if (params)
    for (INT_PTR i = 0; i < params->GetSize(); ++i)
      item->params.Add(params->GetAt(i) ? params->GetAt(i)->GetName() : CString());
  return item;
}

// The ';' goes in only once the value has text, so a skipped first item leaves no leading
// separator. MA with 5 and 10, then VOL, gives "MA,5,10;VOL".
int SaveFavorite(const CString& name, const TechWizardArray& items) {
  if (name.IsEmpty()) return 0;
  CString value;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    const TechWizardData* item = items[i];
    if (!item || item->name.IsEmpty()) continue;
    if (!value.IsEmpty()) value += ';';
    value += item->name;
    for (INT_PTR p = 0; p < item->params.GetSize(); ++p) value += ',' + item->params[p];
  }
  WriteFavorite(name, value);
  return 1;
}

// Reverses SaveFavorite: the first comma part becomes the name and the rest the parameters. The
// items are allocated here and the array holds bare pointers, so whoever holds the array must
// delete them.
int LoadFavorite(const CString& name, TechWizardArray& items) {
  CWinApp* app = AfxGetApp();
  const CString value = app ? app->GetProfileString(kSection, name, "") : CString();
  CStringArray indicators;
  ::AnalyzeStr(value, ";", indicators);
  for (INT_PTR i = 0; i < indicators.GetSize(); ++i) {
    CStringArray parts;
    ::AnalyzeStr(indicators[i], ",", parts);
    if (parts.GetSize() == 0) continue;
    auto* item = new TechWizardData;
    item->name = parts[0];
    for (INT_PTR p = 1; p < parts.GetSize(); ++p) item->params.Add(parts[p]);
    items.Add(item);
  }
  return (int)items.GetSize();
}

void FillFavoriteList(CListBox* list) {
  CStringArray names;
  ReadFavorites(names);
  if (list) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i) list->AddString(names[i]);
    return;
  }
  // The tree is reached through the shell's favourites bar and may not exist or have no window
  // yet, so each step is checked before inserting.
  auto* bar = dynamic_cast<CDlgFavorite*>(kr::quote::GetShellObjects().pFavoriteBar);
  auto* tree = bar ? dynamic_cast<CTreeCtrl*>(bar->FindFolderChild(4)) : nullptr;
  if (!tree || !::IsWindow(tree->GetSafeHwnd())) return;
  const HTREEITEM root = tree->InsertItem(kSection, 0, 0, TVI_ROOT, TVI_LAST);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) tree->InsertItem(names[i], 5, 5, root, TVI_LAST);
}

void FillFavoriteCombo(CComboBox* combo) {
  if (!combo) return;
  CStringArray names;
  // Returning before ResetContent is what keeps the combo's present entries when no set is stored.
  if (ReadFavorites(names) == 0) return;
  combo->ResetContent();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) combo->AddString(names[i]);
}

// The flag is tested first because the pointer may still name a list that has deleted itself.
CKqListBox* GetFavoritesList() { return g_nListAlive ? g_pList : nullptr; }

CKqListBox* ShowFavoritesList(CWnd* owner, POINT at) {
  // The old list goes before the flag is raised for the new one: both share g_nListAlive, and the
  // old list's end clears it.
  if (CKqListBox* old = GetFavoritesList(); old && ::IsWindow(old->GetSafeHwnd())) old->DestroyWindow();
  g_pList = nullptr;
  g_nListAlive = 0;
  auto* list = new CKqListBox;
  g_nListAlive = 1;
  const CRect place(at, CSize(kListWidth, kListHeight));
  // The list receives the flag's address so that it can report its own end; g_pList is set only
  // once the window exists.
  if (!list->CreatePopup(&g_nListAlive, kListStyle, place, owner)) {
    g_nListAlive = 0;
    delete list;
    return nullptr;
  }
  g_pList = list;
  CStringArray names;
  ReadFavorites(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (!names[i].IsEmpty()) list->AddString(names[i]);
  ::SetWindowPos(list->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  list->SetFocus();
  return list;
}
