// The favourite indicator sets, and the frame's look-up of a set by name that lays a
// chart page out with the set's indicators, one pane each.
#include "pages/cutpage/IndicatorFavorites.h"

#include <SysbenchMessages.h>

#include <cstring>
#include <vector>

#include "CutTechAnalysis.h"
#include "frame/host/ShellWindowHooks.h"

namespace {

constexpr char kSection[] = "我的收藏夹";
constexpr WPARAM kPanesDrop = 0x1007;

// The set's indicators as the page's panes (code 4103), the panes' count; -1 for a name
// that is no set.
int ApplyFavoriteSet(CView* pageView, const CString& name) {
  CStringArray indicators;
  if (!pageView || ReadFavoriteIndicators(name, indicators) <= 0) return -1;
  CArray<CCutTechAnalysis::PaneDescription*, CCutTechAnalysis::PaneDescription*> panes;
  std::vector<CCutTechAnalysis::PaneDescription> owned((size_t)indicators.GetSize());
  for (INT_PTR i = 0; i < indicators.GetSize(); ++i) {
    owned[(size_t)i].name = indicators[i];
    panes.Add(&owned[(size_t)i]);
  }
  pageView->SendMessage(JW_USER_DRAGDATA, kPanesDrop, reinterpret_cast<LPARAM>(&panes));
  return (int)panes.GetSize();
}

const bool g_filled = [] {
  kr::quote::GetShellViewHooks().lookUpCombination = &ApplyFavoriteSet;
  return true;
}();

}  // namespace

CString FavoritesProfile() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pszProfileName ? CString(app->m_pszProfileName) : CString();
}

int ReadFavorites(CStringArray& names) {
  const CString file = FavoritesProfile();
  if (file.IsEmpty()) return 0;
  // Grows until the names fit: a section of any size is read whole.
  std::vector<char> buf(4096);
  DWORD n = 0;
  for (;;) {
    n = ::GetPrivateProfileStringA(kSection, nullptr, "", buf.data(), (DWORD)buf.size(), file);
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

int ReadFavoriteIndicators(const CString& name, CStringArray& indicators) {
  const CString file = FavoritesProfile();
  if (file.IsEmpty() || name.IsEmpty()) return 0;
  std::vector<char> value(4096);
  ::GetPrivateProfileStringA(kSection, name, "", value.data(), (DWORD)value.size(), file);
  const CString text = value.data();
  for (int at = 0; at < text.GetLength();) {
    int end = text.Find(';', at);
    if (end < 0) end = text.GetLength();
    CString item = text.Mid(at, end - at);
    if (const int comma = item.Find(','); comma >= 0) item = item.Left(comma);
    item.Trim();
    if (!item.IsEmpty()) indicators.Add(item);
    at = end + 1;
  }
  return (int)indicators.GetSize();
}
