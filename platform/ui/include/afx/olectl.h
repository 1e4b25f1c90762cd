// Controls made by class id inside framework windows, and their event sink maps.
//
// ON_EVENT entries are matched by control id and dispatch id. A handler's parameters are
// taken from the event's arguments in order: LONG/BOOL/short from numbers and booleans,
// LPCTSTR from texts (converted to the multibyte code page), LPDISPATCH, VARIANT* (the
// argument itself, or what a by-reference argument points at), BOOL* for by-reference
// booleans (written back), LPDISPATCH* for by-reference dispatch arguments. A handler
// returning BOOL may answer FALSE to let the parent's map have the event.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "afx/wnd.h"
#include "win/ole_ui.h"

struct AFX_EVENTSINKMAP_ENTRY {
  UINT nCtlID;
  DISPID dispid;
  BOOL (*pfn)(CCmdTarget* target, DISPPARAMS* params);  // null ends the table
};
struct AFX_EVENTSINKMAP {
  const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

namespace kr::afx {
// Event maps by class; the class chain is walked from the most derived class up.
void RegisterEventSinkMap(CRuntimeClass* cls, const AFX_EVENTSINKMAP* (*get)());
const AFX_EVENTSINKMAP_ENTRY* FindEventSinkEntry(CCmdTarget* target, UINT nCtlID, DISPID dispid);
// Runs the entry of target's maps that matches, if any; TRUE when a handler took it.
BOOL FireEvent(CCmdTarget* target, UINT nCtlID, DISPID dispid, DISPPARAMS* params);
CString TextFromBstr(BSTR s);
BSTR BstrFromText(LPCSTR s);

// One event argument as the type a handler asks for.
// Numbers and booleans (BOOL, LONG, long, short, DWORD ...).
template <class T>
struct EventArg {
  static_assert(std::is_integral_v<T>, "an event handler parameter of a type events do not carry");
  T v = 0;
  explicit EventArg(VARIANT* a) {
    VARIANT* x = a->vt == (VT_BYREF | VT_VARIANT) ? a->pvarVal : a;
    v = x->vt == VT_I2 ? (T)x->iVal : x->vt == VT_BOOL ? (T)(x->boolVal ? 1 : 0) : x->vt == VT_UI1 ? (T)x->bVal : (T)x->lVal;
  }
  T get() { return v; }
  void done() {}
};
template <>
struct EventArg<LPCTSTR> {
  CString s;
  explicit EventArg(VARIANT* a) {
    VARIANT* x = a->vt == (VT_BYREF | VT_VARIANT) ? a->pvarVal : a;
    if (x->vt == VT_BSTR) s = TextFromBstr(x->bstrVal);
  }
  LPCTSTR get() { return s; }
  void done() {}
};
template <>
struct EventArg<LPDISPATCH> {
  LPDISPATCH p;
  explicit EventArg(VARIANT* a) : p(a->vt == VT_DISPATCH ? a->pdispVal : nullptr) {}
  LPDISPATCH get() { return p; }
  void done() {}
};
template <>
struct EventArg<LPDISPATCH*> {
  LPDISPATCH* p;
  explicit EventArg(VARIANT* a) : p(a->vt == (VT_BYREF | VT_DISPATCH) ? a->ppdispVal : nullptr) {}
  LPDISPATCH* get() { return p; }
  void done() {}
};
template <>
struct EventArg<VARIANT*> {
  VARIANT* p;
  explicit EventArg(VARIANT* a) : p(a->vt == (VT_BYREF | VT_VARIANT) ? a->pvarVal : a) {}
  VARIANT* get() { return p; }
  void done() {}
};
template <>
struct EventArg<BOOL*> {
  VARIANT* a;
  BOOL v = FALSE;
  explicit EventArg(VARIANT* x) : a(x) {
    if (a->vt == (VT_BYREF | VT_BOOL) && a->pboolVal) v = *a->pboolVal ? TRUE : FALSE;
  }
  BOOL* get() { return &v; }
  void done() {
    if (a->vt == (VT_BYREF | VT_BOOL) && a->pboolVal) *a->pboolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  }
};

// The handler may be a member of a base class of the map's class.
template <class C, class B, class R, class... A, std::size_t... I>
BOOL CallEvent(C* self, R (B::*fn)(A...), DISPPARAMS* p, std::index_sequence<I...>) {
  if (p->cArgs != sizeof...(A)) return FALSE;
  // Automation passes the arguments last first.
  std::tuple<EventArg<std::decay_t<A>>...> args{EventArg<std::decay_t<A>>(&p->rgvarg[p->cArgs - 1 - I])...};
  BOOL taken = TRUE;
  if constexpr (std::is_same_v<R, void>) {
    (self->*fn)(std::get<I>(args).get()...);
  } else {
    taken = (self->*fn)(std::get<I>(args).get()...) ? TRUE : FALSE;
  }
  (std::get<I>(args).done(), ...);
  return taken;
}
template <class C, class B, class R, class... A>
BOOL CallEvent(C* self, R (B::*fn)(A...), DISPPARAMS* p) {
  return CallEvent(self, fn, p, std::index_sequence_for<A...>{});
}
}  // namespace kr::afx

#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_PI4 "\x43"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PDISPATCH "\x49"

#define DECLARE_EVENTSINK_MAP()                        \
 public:                                               \
  static const AFX_EVENTSINKMAP* GetThisEventSinkMap(); \
                                                       \
 protected:                                            \
  virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const; \
                                                       \
 private:

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                             \
  const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
  static const bool _kr_eventsink_##theClass = [] {                                          \
    kr::afx::RegisterEventSinkMap(RUNTIME_CLASS(theClass), &theClass::GetThisEventSinkMap);   \
    return true;                                                                             \
  }();                                                                                       \
  const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap() {                                  \
    typedef theClass ThisClass;                                                              \
    static const AFX_EVENTSINKMAP_ENTRY _eventEntries[] = {
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                        \
  {(UINT)(id), (DISPID)(dispid), [](CCmdTarget* t, DISPPARAMS* p) -> BOOL {          \
     return kr::afx::CallEvent(static_cast<ThisClass*>(t), &ThisClass::pfnHandler, p); \
   }},
#define END_EVENTSINK_MAP()              \
  {0, 0, nullptr}                        \
  };                                     \
  static const AFX_EVENTSINKMAP map = {&_eventEntries[0]}; \
  return &map;                           \
  }

