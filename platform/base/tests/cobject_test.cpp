/*
 * Checks the run-time class system and the exception macros. Three small classes declare
 * increasing levels of support (type information, creation by name, serialization), and the tests
 * query their descriptors, look them up by name and create objects from them. The exception tests
 * count destructor calls to show who deletes a thrown object and when. The counter is shared, so
 * it is reset before each scenario.
 */
#include <gtest/gtest.h>

#include <string>

#include "afx.h"

class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
  DECLARE_DYNCREATE(CCircle)
 public:
  // The non-zero initial value lets the test see that creation by name ran the constructor.
  int m_radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CSquare : public CShape {
  DECLARE_SERIAL(CSquare)
};
// The last argument is the schema number, read back below as m_wSchema.
IMPLEMENT_SERIAL(CSquare, CShape, 2)

TEST(CRuntimeClass, KindsAndNames) {
  CCircle circle;
  CSquare square;
  struct Case {
    const CObject* object;
    CRuntimeClass* cls;
    bool kindOf;
  };
  const Case cases[] = {
      {&circle, RUNTIME_CLASS(CCircle), true}, {&circle, RUNTIME_CLASS(CShape), true},
      {&circle, RUNTIME_CLASS(CObject), true}, {&circle, RUNTIME_CLASS(CSquare), false},
      {&square, RUNTIME_CLASS(CCircle), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->m_lpszClassName);
    EXPECT_EQ(c.object->IsKindOf(c.cls) != FALSE, c.kindOf);
  }
  EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "CCircle");
  EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_nObjectSize, (int)sizeof(CCircle));
  EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_pBaseClass, RUNTIME_CLASS(CShape));
  EXPECT_TRUE(RUNTIME_CLASS(CSquare)->IsDerivedFrom(RUNTIME_CLASS(CShape)));
  EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CSquare)));
  EXPECT_EQ(RUNTIME_CLASS(CSquare)->m_wSchema, 2u);
  EXPECT_TRUE(square.IsSerializable());
  EXPECT_FALSE(circle.IsSerializable());

  // The static type is hidden on purpose, so the downcasts have to use the object's run-time
  // class. A wrong class or a null pointer gives null.
  CObject* asObject = &circle;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, asObject), &circle);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, asObject), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, (CObject*)nullptr), nullptr);
}

TEST(CRuntimeClass, CreateByName) {
  EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
  EXPECT_EQ(CRuntimeClass::FromName("CObArray"), RUNTIME_CLASS(CObArray));
  EXPECT_EQ(CRuntimeClass::FromName("ccircle"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

  CObject* p = CRuntimeClass::CreateObject("CCircle");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->IsKindOf(RUNTIME_CLASS(CCircle)));
  EXPECT_EQ(static_cast<CCircle*>(p)->m_radius, 3);
  // CreateObject returns a new heap object that the caller owns.
  delete p;
  EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);  // dynamic only: not creatable
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
}

TEST(CRuntimeClass, ClassesComeAndGoWithTheirModule) {
  // What a shared object's static registration does when it is loaded and unloaded.
  static const CRuntimeClass classLate = {"CLate", (int)sizeof(CCircle), 1, &CCircle::CreateObject,
                                          RUNTIME_CLASS(CCircle)};
  EXPECT_EQ(CRuntimeClass::FromName("CLate"), nullptr);
  {
    // The registration lasts as long as this object: the name is found inside the block and gone
    // after it. The descriptor is static, so it outlives the registration that points to it.
    kr::ClassRegistration reg(&classLate);
    EXPECT_EQ(CRuntimeClass::FromName("CLate"), &classLate);
  }
  EXPECT_EQ(CRuntimeClass::FromName("CLate"), nullptr);
}

namespace {
int g_destroyed = 0;
class CCounted : public CException {
 public:
  // Counts deletions, so a leak would show as 0 and a double delete as 2.
  ~CCounted() override { ++g_destroyed; }
};
}  // namespace

TEST(Exceptions, TryCatchMacrosDeleteTheExceptionOnce) {
  g_destroyed = 0;
  TRY { throw new CCounted; }
  CATCH(CException, e) { EXPECT_NE(e, nullptr); }
  END_CATCH
  EXPECT_EQ(g_destroyed, 1);

  // A handler that deletes the exception itself is not followed by a second delete.
  g_destroyed = 0;
  TRY { throw new CCounted; }
  CATCH_ALL(e) { e->Delete(); }
  END_CATCH_ALL
  EXPECT_EQ(g_destroyed, 1);

  // THROW_LAST hands the same object to the outer handler.
  g_destroyed = 0;
  CException* inner = nullptr;
  CException* outer = nullptr;
  TRY {
    TRY { throw new CCounted; }
    CATCH(CException, e) {
      inner = e;
      // Passes the current exception on without deleting it, so the outer handler gets the same
      // pointer. The count of 1 after both handlers shows that the inner one did not destroy it.
      THROW_LAST();
    }
    END_CATCH
  }
  CATCH(CException, e) { outer = e; }
  END_CATCH
  EXPECT_EQ(inner, outer);
  EXPECT_EQ(g_destroyed, 1);

  // AND_CATCH picks the handler by type.
  int which = 0;
  // The archive handler comes first and does not match, so control moves to the file handler. The
  // value 2 also confirms the cause; 3 would mean the right type with the wrong cause.
  TRY { AfxThrowFileException(CFileException::diskFull); }
  CATCH(CArchiveException, e) { which = 1; }
  AND_CATCH(CFileException, e) {
    which = e->m_cause == CFileException::diskFull ? 2 : 3;
  }
  END_CATCH
  EXPECT_EQ(which, 2);
}

TEST(Exceptions, StaticMemoryExceptionSurvivesDelete) {
  CMemoryException* first = nullptr;
  for (int i = 0; i < 2; ++i) {
    try {
      AfxThrowMemoryException();
    } catch (CMemoryException* e) {
      if (first == nullptr) first = e;
      // Both throws must deliver the same static object. Delete leaves it alive, which is what
      // allows its message to be read after the loop.
      EXPECT_EQ(e, first);
      e->Delete();
    }
  }
  char msg[64];
  EXPECT_TRUE(first->GetErrorMessage(msg, sizeof msg));
  EXPECT_STRNE(msg, "");
}

TEST(Exceptions, MessagesAndReportHook) {
  CFileException e(CFileException::accessDenied, ERROR_ACCESS_DENIED, "config.ini");
  char msg[256];
  ASSERT_TRUE(e.GetErrorMessage(msg, sizeof msg));
  EXPECT_NE(std::string(msg).find("config.ini"), std::string::npos);
  char tiny[5];
  ASSERT_TRUE(e.GetErrorMessage(tiny, sizeof tiny));
  // Five bytes hold four characters and the NUL.
  EXPECT_EQ(std::strlen(tiny), 4u);  // truncated, still terminated

  EXPECT_EQ(CFileException::OsErrorToException(ERROR_FILE_NOT_FOUND), CFileException::fileNotFound);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_SHARING_VIOLATION), CFileException::sharingViolation);
  EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);

  std::string shown;
  // The hook replaces the display of the message, and its return value becomes the result of
  // ReportError. It captures a local string by reference, so it has to be removed before the test
  // returns.
  kr::SetExceptionReportHook([&](LPCSTR text, UINT) {
    shown = text;
    return 2;
  });
  CArchiveException ae(CArchiveException::badClass, "page.dat");
  EXPECT_EQ(ae.ReportError(), 2);
  EXPECT_NE(shown.find("page.dat"), std::string::npos);
  kr::SetExceptionReportHook(nullptr);
}
