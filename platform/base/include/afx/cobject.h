// CObject and run-time class information: class names, dynamic creation, schemas for
// archives and a process-wide list of classes that can be found by name.
#pragma once

#include "win/wintypes.h"

class CObject;
class CArchive;

// Iteration cursor of lists and maps.
struct kr_position_tag;
typedef kr_position_tag* POSITION;
#define BEFORE_START_POSITION ((POSITION)(LONG_PTR)-1)

// Set in a class's schema when older versions of its data may still be read; the object
// asks CArchive::GetObjectSchema which version it is loading.
#define VERSIONABLE_SCHEMA (0x80000000u)

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that cannot be stored in archives
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Classes registered by IMPLEMENT_DYNAMIC/DYNCREATE/SERIAL, in this process and in
  // shared objects loaded later; the name compares exactly.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);

  void Store(CArchive& ar) const;
  // Reads a class record; NULL when the name is not a registered class.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

namespace kr {
// Adds a class to the process-wide list for the life of the object (a shared object that
// is unloaded takes its classes with it).
class ClassRegistration {
 public:
  explicit ClassRegistration(const CRuntimeClass* pClass);
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

 private:
  const CRuntimeClass* m_pClass;
};
}  // namespace kr

// Diagnostic output of Dump; this build writes nothing.
class CDumpContext {
 public:
  template <class T>
  CDumpContext& operator<<(const T&) {
    return *this;
  }
  void Flush() {}
  int GetDepth() const { return 0; }
  void SetDepth(int) {}
};
extern CDumpContext afxDump;

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext& dc) const { (void)dc; }

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;

 private:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

// Only classes below CObject declare it, so the member always overrides CObject's.
#define DECLARE_DYNAMIC(class_name)                  \
 public:                                             \
  static const CRuntimeClass class##class_name;      \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define KR_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                     \
  const CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class class_name), \
                                                       (UINT)(wSchema), pfnNew,                    \
                                                       RUNTIME_CLASS(base_class_name)};            \
  static const kr::ClassRegistration kr_class_init_##class_name(RUNTIME_CLASS(class_name));        \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  KR_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                       \
  CObject* class_name::CreateObject() { return new class_name; }               \
  KR_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                          \
  CObject* class_name::CreateObject() { return new class_name; }                        \
  KR_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));           \
    return ar;                                                                          \
  }

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
inline const CObject* AfxDynamicDownCast(CRuntimeClass* pClass, const CObject* pObject) {
  return AfxDynamicDownCast(pClass, const_cast<CObject*>(pObject));
}
BOOL AfxIsValidAddress(const void* lp, UINT_PTR nBytes, BOOL bReadWrite = TRUE);
BOOL AfxIsValidString(LPCSTR lpsz, int nLength = -1);

#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

// Checks are compiled out as in a release build; the expression stays type-checked.
#ifndef ASSERT
#define ASSERT(f) ((void)sizeof(!(f)))
#endif
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)sizeof(pOb))
#define ASSERT_KINDOF(class_name, object) ((void)sizeof(object))
#define ASSERT_POINTER(p, type) ((void)sizeof(p))
#define ASSERT_NULL_OR_POINTER(p, type) ((void)sizeof(p))
#define DEBUG_ONLY(f) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(sz) ((void)0)
#define TRACE1(sz, p1) ((void)0)
#define TRACE2(sz, p1, p2) ((void)0)
#define TRACE3(sz, p1, p2, p3) ((void)0)
#define ATLASSERT(f) ASSERT(f)
#define ATLTRACE(...) ((void)0)
#define _ASSERTE(f) ASSERT(f)
