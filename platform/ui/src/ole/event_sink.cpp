// Event sink maps: found by the class of the object that gets the event, walking up the
// chain of its run-time classes.
#include <map>
#include <mutex>

#include "afx/olectl.h"
#include "ole_internal.h"

namespace kr::afx {
namespace {
// Finds and calls the handler for a control's event. RegisterEventSinkMap stores a map getter
// under a run-time class, and FindEventSinkEntry searches from the target's class up through its
// bases for FireEvent. The mutex and the map are function statics, built on first use, so
// registration works during static initialisation.
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::map<const CRuntimeClass*, const AFX_EVENTSINKMAP* (*)()>& Maps() {
  static std::map<const CRuntimeClass*, const AFX_EVENTSINKMAP* (*)()> m;
  return m;
}
}  // namespace

void RegisterEventSinkMap(CRuntimeClass* cls, const AFX_EVENTSINKMAP* (*get)()) {
  std::lock_guard<std::mutex> g(Lock());
  Maps()[cls] = get;
}

const AFX_EVENTSINKMAP_ENTRY* FindEventSinkEntry(CCmdTarget* target, UINT nCtlID, DISPID dispid) {
  if (!target) return nullptr;
  for (const CRuntimeClass* rc = target->GetRuntimeClass(); rc; rc = rc->m_pBaseClass) {
    const AFX_EVENTSINKMAP* (*get)() = nullptr;
    {
      // Held for the lookup only; the getter and the handler run unlocked.
      std::lock_guard<std::mutex> g(Lock());
      auto it = Maps().find(rc);
      if (it != Maps().end()) get = it->second;
    }
    if (!get) continue;
    // An entry with a null pfn ends the list. A derived class is searched first, so its entry
    // hides a base's.
    for (const AFX_EVENTSINKMAP_ENTRY* e = get()->lpEntries; e->pfn; ++e)
      if (e->nCtlID == nCtlID && e->dispid == dispid) return e;
  }
  return nullptr;
}

BOOL FireEvent(CCmdTarget* target, UINT nCtlID, DISPID dispid, DISPPARAMS* params) {
  const AFX_EVENTSINKMAP_ENTRY* e = FindEventSinkEntry(target, nCtlID, dispid);
  return e ? e->pfn(target, params) : FALSE;
}

CString TextFromBstr(BSTR s) { return CString(kr::ole::FromWide(s).c_str()); }
BSTR BstrFromText(LPCSTR s) { return kr::ole::ToBstr(s ? s : ""); }
}  // namespace kr::afx
