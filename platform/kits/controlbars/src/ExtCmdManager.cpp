// Command profiles by name, and which windows belong to which.
#include "controlbars/ExtCmdManager.h"

#include <algorithm>

// Keeps named command profiles, each with its commands and the windows attached to it.
// ProfileSetup creates or finds a profile and can attach a window; UpdateFromToolBar and
// CmdAllocPtr then fill in commands. A lookup from a window climbs through parents and owners
// until it meets an attached one, so child windows share their frame's profile without being
// attached themselves.
CExtCmdManagerAutoPtr g_CmdManager;

CExtCmdItem* CExtCmdProfile::CmdGetPtr(UINT nCmdID) {
  auto it = m_cmds.find(nCmdID);
  return it == m_cmds.end() ? nullptr : &it->second;
}

CExtCmdItem* CExtCmdProfile::CmdAllocPtr(UINT nCmdID) {
  if (nCmdID == 0) return nullptr;
  // An existing command is returned as it is, so texts changed since its creation survive another
  // toolbar load.
  if (CExtCmdItem* have = CmdGetPtr(nCmdID)) return have;
  CExtCmdItem& item = m_cmds[nCmdID];
  item.m_nCmdID = nCmdID;
  CString text;
  if (text.LoadString(nCmdID)) {
    // The string splits at its first line break: "Save the file\nSave" gives the menu text "Save
    // the file" and the tip "Save". Without a break the tip is not set.
    int nl = text.Find('\n');
    item.m_sMenuText = nl < 0 ? text : text.Left(nl);
    if (nl >= 0) item.m_sTipTool = text.Mid(nl + 1);
  }
  return &item;
}

bool CExtCmdProfile::UpdateFromToolBar(LPCTSTR lpszResourceName) {
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
  HRSRC res = ::FindResourceA(inst, lpszResourceName, RT_TOOLBAR);
  if (!res) return false;
  const auto* p = (const BYTE*)::LockResource(::LoadResource(inst, res));
  DWORD size = ::SizeofResource(inst, res);
  auto word = [&](DWORD i) { return (UINT)p[2 * i] | ((UINT)p[2 * i + 1] << 8); };
  // The header is four 16-bit words, the last being the item count, and the resource must hold all
  // the items: 3 of them need 8 + 6 = 14 bytes.
  if (!p || size < 8 || word(0) != 1 || size < 8 + 2 * word(3)) return false;
  for (UINT i = 0, n = word(3); i < n; ++i)
    if (UINT id = word(4 + i)) CmdAllocPtr(id);
  return true;
}

bool CExtCmdManager::ProfileSetup(LPCTSTR sProfileName, HWND hProfileWnd, CExtCmdProfile* pNewProfileInstance) {
  // Ownership passes on entry: the offered profile is deleted on each failure below, and also when
  // the name already has a profile, which is kept.
  std::unique_ptr<CExtCmdProfile> offered(pNewProfileInstance);
  if (!sProfileName || !*sProfileName) return false;
  if (hProfileWnd && !::IsWindow(hProfileWnd)) return false;
  if (hProfileWnd) {
    LPCTSTR other = ProfileNameFromWnd(hProfileWnd);
    auto* owner = other ? ProfileGetPtr(other) : nullptr;
    // Only the window itself counts here: a child may start a profile of its own.
    if (owner && std::find(owner->m_wnds.begin(), owner->m_wnds.end(), hProfileWnd) != owner->m_wnds.end() &&
        owner->m_sName != sProfileName)
      return false;
  }
  auto& slot = m_profiles[sProfileName];
  if (!slot) {
    slot = offered ? std::move(offered) : std::make_unique<CExtCmdProfile>();
    slot->m_sName = sProfileName;
  }
  return hProfileWnd ? ProfileWndAdd(sProfileName, hProfileWnd) : true;
}

bool CExtCmdManager::ProfileWndAdd(LPCTSTR sProfileName, HWND hProfileWnd) {
  CExtCmdProfile* p = ProfileGetPtr(sProfileName);
  if (!p || !::IsWindow(hProfileWnd)) return false;
  if (std::find(p->m_wnds.begin(), p->m_wnds.end(), hProfileWnd) == p->m_wnds.end()) p->m_wnds.push_back(hProfileWnd);
  return true;
}

bool CExtCmdManager::ProfileWndRemove(HWND hProfileWnd) {
  bool found = false;
  for (auto& [name, p] : m_profiles) {
    // The handle is not checked with IsWindow, so a window already destroyed can still be
    // detached.
    auto it = std::find(p->m_wnds.begin(), p->m_wnds.end(), hProfileWnd);
    if (it != p->m_wnds.end()) {
      p->m_wnds.erase(it);
      found = true;
    }
  }
  return found;
}

LPCTSTR CExtCmdManager::ProfileNameFromWnd(HWND hWnd) const {
  // A floating bar's frame is owned, not parented, by the frame it came from.
  for (HWND w = hWnd; w; w = ::GetParent(w) ? ::GetParent(w) : ::GetWindow(w, GW_OWNER)) {
    // The nearest attached window wins over those further up. The returned text belongs to the
    // profile, so it must not be freed or kept beyond the profile's life.
    for (const auto& [name, p] : m_profiles)
      if (std::find(p->m_wnds.begin(), p->m_wnds.end(), w) != p->m_wnds.end()) return p->m_sName;
  }
  return nullptr;
}

CExtCmdProfile* CExtCmdManager::ProfileGetPtr(LPCTSTR sProfileName) {
  if (!sProfileName) return nullptr;
  auto it = m_profiles.find(sProfileName);
  return it == m_profiles.end() ? nullptr : it->second.get();
}
