// The real library, loaded by name by a test host that answers the store request (code 0)
// with 11, 8 or no entries: the store taken or asked again, one manager however often it
// is opened, the open modes, requests, names found whole, and the host's maps left alive.
#include <gtest/gtest.h>

#include <FinanceData.h>
#include <afxwin.h>
#include <KqFilePath.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <filesystem>

#include "kr/test/files.h"
#include "kr/test/pump.h"

namespace {

typedef INT_PTR(WINAPI* OpenCompileFn)(HWND, INT_PTR, int);
typedef int(WINAPI* CloseCompileFn)(int);
typedef INT_PTR(WINAPI* OpenExpressFn)(int, void*);
typedef CExpression*(WINAPI* FindFn)(CString*);

int CountEvent(CValue*, int, void*, const char*) { return 1; }

// The host's side of the store: what InitExpress makes in the client, by hand.
struct HostStore {
  CMapVariabile expressions, variables, functions;
  CKqDataSource source;
  CArray<void*, void*> colours;
  CArray<void*, void*> store;
  CMapStringToPtr groups;
  CFinColMap finance;
  CFinColMap* financePointer = &finance;
  int asked = 0;
  int entries = 11;  // 0: the host answers null

  void Fill() {
    store.RemoveAll();
    void* all[] = {&expressions, &variables, &functions, reinterpret_cast<void*>(&CountEvent), &source, &colours,
                   nullptr, &groups, nullptr, nullptr, &financePointer};
    for (int i = 0; i < entries && i < 11; ++i) store.Add(all[i]);
  }
  ~HostStore() {
    for (CMapVariabile* m : {&expressions, &variables, &functions}) {
      for (INT_PTR i = 0; i < m->GetValueCount(); ++i) delete m->GetValueAt(i);
      m->RemoveAll();
    }
  }
};
HostStore* g_host = nullptr;

LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == JW_USER_COMPILEDATA && w == 0 && g_host) {
    ++g_host->asked;
    if (g_host->entries == 0) return 0;
    g_host->Fill();
    return reinterpret_cast<LRESULT>(&g_host->store);
  }
  return DefWindowProcA(h, msg, w, l);
}

class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = "FormularyTestHost";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    m_host = CreateWindowExA(0, "FormularyTestHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                             nullptr, nullptr);
    g_host = &m_store;
    m_finance = AllFinancialData::m_pMapStringToID;
    // Loaded once for the process: a library loaded again would get another handle.
    static HMODULE module = LoadLibraryA("Formulary.dll");
    m_module = module;
    ASSERT_NE(m_module, nullptr);
    m_open = reinterpret_cast<OpenCompileFn>(GetProcAddress(m_module, "ZetOpenCompile"));
    m_close = reinterpret_cast<CloseCompileFn>(GetProcAddress(m_module, "ZetCloseCompile"));
    m_express = reinterpret_cast<OpenExpressFn>(GetProcAddress(m_module, "ZetOpenExpress"));
    m_find = reinterpret_cast<FindFn>(GetProcAddress(m_module, "KqFindExpression"));
    ASSERT_TRUE(m_open && m_close && m_express && m_find);
    for (const char* name : {"ZetOnMessage", "SetControlColor", "KqShowExpression"})
      EXPECT_NE(GetProcAddress(m_module, name), nullptr) << name;
  }
  void TearDown() override {
    if (m_close) m_close(0);
    kr::test::PumpPending();
    DestroyWindow(m_host);
    g_host = nullptr;
    AllFinancialData::m_pMapStringToID = m_finance;  // the test's map goes with it
  }
  CFinColMap* m_finance = nullptr;
  HostStore m_store;
  HWND m_host = nullptr;
  HMODULE m_module = nullptr;
  OpenCompileFn m_open = nullptr;
  CloseCompileFn m_close = nullptr;
  OpenExpressFn m_express = nullptr;
  FindFn m_find = nullptr;
};

}  // namespace

TEST_F(Library, TakesTheHostsStoreAndFillsItWithTheSystemFormulas) {
  const INT_PTR first = m_open(m_host, 0, 0);
  ASSERT_NE(first, 0);
  // The library's application is its own: this program still has none.
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(first)));
  EXPECT_EQ(m_store.asked, 1);
  EXPECT_EQ(CExpression::m_pExternExpression, &m_store.expressions);
  EXPECT_EQ(CExpression::m_pExternFunction, &m_store.functions);
  EXPECT_EQ(GetJwDataSource(), &m_store.source);
  EXPECT_EQ(m_store.source.m_wndMsg, m_host);
  EXPECT_EQ(AllFinancialData::m_pMapStringToID, &m_store.finance);
  // No group files yet: the pages start from the engine's indicators and conditions.
  CValue* value = nullptr;
  for (const char* name : {"MA", "VOL", "MACD"}) EXPECT_TRUE(m_store.expressions.Lookup(name, 1, value)) << name;
  EXPECT_TRUE(m_store.expressions.Lookup("MACDXG", 2, value));
  EXPECT_GT(m_store.functions.GetValueCount(), 0);
  // A second open gives the same manager; the store is not asked again.
  HWND other = CreateWindowExA(0, "FormularyTestHost", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(m_open(other, 0, 0), first);
  EXPECT_EQ(m_store.asked, 1);
  DestroyWindow(other);
  // Closing writes the four pages and leaves the host's maps to the host.
  m_close(0);
  m_close = nullptr;
  for (const char* page : {"技术指标", "交易系统", "条件筛选", "五彩Ｋ线"}) {
    const CString path = CKqFilePath::GetPath(4) + page + ".exp";
    EXPECT_TRUE(std::filesystem::exists(kr::test::Native(path))) << page;
  }
  EXPECT_TRUE(m_store.expressions.Lookup("MA", 1, value));
  EXPECT_NE(value->GetExp(), nullptr);
  EXPECT_EQ(CExpression::m_pExternExpression, nullptr);
}

TEST_F(Library, AStoreOfEightEntriesIsNotTakenAndIsAskedAgain) {
  m_store.entries = 8;
  ASSERT_NE(m_open(m_host, 0, 0), 0);
  EXPECT_EQ(m_store.asked, 1);
  EXPECT_EQ(CExpression::m_pExternExpression, nullptr);
  m_close(0);
  ASSERT_NE(m_open(m_host, 0, 0), 0);
  EXPECT_EQ(m_store.asked, 2);
}

TEST_F(Library, WithoutAStoreItKeepsMapsOfItsOwnAndFindsWholeNames) {
  m_store.entries = 0;
  ASSERT_NE(m_open(m_host, 0, 0), 0);
  ASSERT_NE(CExpression::m_pExternExpression, nullptr);
  EXPECT_NE(CExpression::m_pExternExpression, &m_store.expressions);
  struct Case {
    const char* asked;
    const char* found;
  };
  const Case cases[] = {{"ma", "MA"}, {"MACD", "MACD"}, {"ema", "EMA"}, {"M", nullptr}, {"MAC", nullptr}};
  for (const Case& c : cases) {
    CString name = c.asked;
    CExpression* exp = m_find(&name);
    if (!c.found) {
      EXPECT_EQ(exp, nullptr) << c.asked;
      continue;
    }
    ASSERT_NE(exp, nullptr) << c.asked;
    EXPECT_EQ(CString(exp->GetName()), CString(c.found));
  }
  EXPECT_EQ(m_find(nullptr), nullptr);
}

TEST_F(Library, OpenModesAndRequests) {
  // A null request makes nothing.
  EXPECT_EQ(m_express(0, nullptr), 0);
  EXPECT_EQ(m_store.asked, 0);
  // The host is the one the last open named; 0x3000 makes the hidden manager, which asks it.
  ASSERT_NE(m_open(m_host, 0, 1), 0);
  m_close(0);
  const int asked = m_store.asked;
  KqOpenExpressUseData make(0x3000);
  EXPECT_EQ(m_express(0, &make), 0);
  EXPECT_EQ(m_store.asked, asked + 1);
  // An existing manager answers by the mode of the call: the object for 1 and 2, its window for 0.
  const INT_PTR object = m_open(nullptr, 0, 1);
  ASSERT_NE(object, 0);
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(object)));
  EXPECT_EQ(m_open(nullptr, 0, 2), object);
  EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(m_open(nullptr, 0, 0))));
  m_close(0);
  // Mode 2 on a new manager: a top-level window, and handles from then on.
  const INT_PTR top = m_open(m_host, 0, 2);
  ASSERT_TRUE(IsWindow(reinterpret_cast<HWND>(top)));
  EXPECT_EQ(GetWindowLongA(reinterpret_cast<HWND>(top), GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP);
  EXPECT_EQ(m_open(nullptr, 0, 0), top);
  // Windows that come later answer 0.
  for (int type : {0x200, 0x300, 0x700, 0x900}) {
    KqOpenExpressUseData request(type);
    EXPECT_EQ(m_express(0, &request), 0) << type;
  }
  // The alert manager is made once and shown; the add-stock request finds no view's stock.
  KqOpenExpressUseData alarms(0xE00), addStock(0x1000);
  const INT_PTR manager = m_express(0, &alarms);
  ASSERT_NE(manager, 0);
  EXPECT_TRUE(reinterpret_cast<CWnd*>(manager)->IsWindowVisible());
  EXPECT_EQ(m_express(0, &alarms), manager);
  EXPECT_EQ(m_express(0, &addStock), 0);
  // A new formula opens the editor (the library's object).
  KqOpenExpressUseData newFormula(0xF00);
  EXPECT_NE(m_express(0, &newFormula), 0);
  // The ranges make the hidden finder; an open request then answers its window.
  KqOpenExpressUseData ranges(0x500), open(0x600);
  EXPECT_EQ(m_express(0x500, &ranges), 0);
  const auto finder = reinterpret_cast<HWND>(m_express(0, &open));
  EXPECT_TRUE(IsWindow(finder));
  EXPECT_FALSE(IsWindowVisible(finder));
}
