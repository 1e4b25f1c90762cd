/*
 * Implements the run-time class information behind CObject: type tests, lookup by name and
 * creation by name. A ClassRegistration adds its class to a shared, locked list when constructed
 * and takes it out when destroyed. FromName searches that list, and CreateObject by name builds on
 * it, while IsKindOf needs no list and follows the base class pointers instead.
 */
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "afx.h"

namespace {

struct ClassList {
  std::mutex mutex;
  std::vector<const CRuntimeClass*> classes;
};

// Never destroyed: registrations of other shared objects end during exit, in any order.
ClassList& Classes() {
  // A local static is created on first use, so registrations running during static initialization
  // find the list ready.
  static ClassList* list = new ClassList;
  return *list;
}

}  // namespace

namespace kr {

ClassRegistration::ClassRegistration(const CRuntimeClass* pClass) : m_pClass(pClass) {
  ClassList& list = Classes();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.classes.push_back(pClass);
}

ClassRegistration::~ClassRegistration() {
  ClassList& list = Classes();
  std::lock_guard<std::mutex> lock(list.mutex);
  // Removes one entry only, so a class registered twice stays listed until its second registration
  // ends.
  auto it = std::find(list.classes.begin(), list.classes.end(), m_pClass);
  if (it != list.classes.end()) list.classes.erase(it);
}

}  // namespace kr

CDumpContext afxDump;

// Schema 0xFFFF marks a class as not serializable, and the null base pointer ends the walk in
// IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr};
static const kr::ClassRegistration kr_class_init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive& ar) { (void)ar; }

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  // Only running out of memory becomes null; other exceptions from the constructor reach the
  // caller.
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (pBaseClass == nullptr) return FALSE;
  for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass) {
    if (p == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  ClassList& list = Classes();
  std::lock_guard<std::mutex> lock(list.mutex);
  // Names compare with case, and the earliest registration wins when two classes share a name.
  for (const CRuntimeClass* p : list.classes) {
    if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return const_cast<CRuntimeClass*>(p);
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* p = FromName(lpszClassName);
  return p != nullptr ? p->CreateObject() : nullptr;
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  if (pObject != nullptr && pObject->IsKindOf(pClass)) return pObject;
  return nullptr;
}

BOOL AfxIsValidAddress(const void* lp, UINT_PTR nBytes, BOOL bReadWrite) {
  (void)bReadWrite;
  return lp != nullptr || nBytes == 0;
}

BOOL AfxIsValidString(LPCSTR lpsz, int nLength) {
  (void)nLength;
  return lpsz != nullptr;
}
