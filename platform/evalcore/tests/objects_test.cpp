// The formula objects: error messages to the window, name maps, lines over a data source,
// archives and the text helpers.
#include <evalcore/expression.h>

#include <cmath>
#include <memory>

#include "kr_test_support.h"
#include "test_util.h"

using namespace evaltest;

namespace {

struct Day {  // the callers' day record: ten 32-bit words
  int32_t w[10];
};

std::vector<Day> Days(const kr::eval::Bars& b, int unit) {
  std::vector<Day> d(b.Size());
  for (size_t i = 0; i < b.Size(); ++i) {
    d[i] = Day{};
    d[i].w[0] = b.date[i];
    d[i].w[1] = static_cast<int32_t>(std::lround(b.open[i] * unit));
    d[i].w[2] = static_cast<int32_t>(std::lround(b.high[i] * unit));
    d[i].w[3] = static_cast<int32_t>(std::lround(b.low[i] * unit));
    d[i].w[4] = static_cast<int32_t>(std::lround(b.close[i] * unit));
    d[i].w[5] = static_cast<int32_t>(b.amount[i]);
    d[i].w[6] = static_cast<int32_t>(b.vol[i]);
  }
  return d;
}

struct Sent {
  HWND wnd;
  UINT msg;
  nodErrorInfo info;
};
std::vector<Sent> g_sent;
LRESULT Record(HWND wnd, UINT msg, WPARAM, LPARAM lp) {
  g_sent.push_back({wnd, msg, *reinterpret_cast<const nodErrorInfo*>(lp)});
  return 0;
}

// A store map holding the system formulas, as the formula library sets it up.
struct Store {
  CMapVariabile map;
  Store() {
    LoadSystemFormulas(&map);
    CExpression::m_pExternExpression = &map;
  }
  ~Store() {
    CExpression::m_pExternExpression = nullptr;
    for (INT_PTR i = 0; i < map.m_ayValues.GetSize(); ++i) delete map.m_ayValues[i];
    map.RemoveAll();
  }
};

TEST(Expression, ChangeExpressionSendsEachErrorToTheWindow) {
  g_sent.clear();
  HWND wnd = reinterpret_cast<HWND>(0x1234);
  CExpression::SetMessageSender(Record);
  CExpression::SetCurWnd(wnd);
  CExpression e;
  EXPECT_EQ(e.ChangeExpression("A:FOO(C);B:C+QQ;"), 2);
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].wnd, wnd);
  EXPECT_EQ(g_sent[0].msg, 0x0400u + 101);
  EXPECT_EQ(g_sent[0].info.m_nError, kr::eval::kErrUnknownFunction);
  EXPECT_EQ(g_sent[0].info.m_nBegin, 2);
  EXPECT_STREQ(g_sent[0].info.GetError(), "未知的函数名 FOO");
  EXPECT_EQ(g_sent[1].info.m_nError, kr::eval::kErrUnknownName);
  EXPECT_FALSE(e.IsCompile());
  EXPECT_EQ(e.GetExpDraw(), nullptr);
  g_sent.clear();
  EXPECT_EQ(e.ChangeExpression("A:C;"), 0);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(e.IsCompile());
  CExpression::SetCurWnd(nullptr);
  CExpression::SetMessageSender(nullptr);
  EXPECT_STREQ(jwGetErrorInfoByErrorNum(kr::eval::kErrUnknownFunction), "未知的函数名");
  EXPECT_EQ(GetErrorCount(), kr::eval::kErrLast);
}

TEST(Expression, NameMapsByNameTypeAndOrder) {
  CMapVariabile map;
  auto add = [&](const char* name, BYTE type) {
    auto* e = new CExpression(&map);
    e->SetName(name);
    e->SetExpressType(type);
    auto* v = new CExpValue(e);
    map.AddExpress(name, v);
    return v;
  };
  CValue* a = add("kdj", 1);
  CValue* b = add("KDJ", 2);
  CValue* c = add("MACD", 1);
  CValue* found = nullptr;
  ASSERT_TRUE(map.Lookup("KDJ", 2, found));
  EXPECT_EQ(found, b);
  ASSERT_TRUE(map.Lookup("kdj", 1, found));
  EXPECT_EQ(found, a);
  EXPECT_FALSE(map.Lookup("MACD", 2, found));
  ASSERT_TRUE(map.Lookup("macd", found));
  EXPECT_EQ(found, c);
  EXPECT_STREQ(map.GetObjectName(b), "KDJ");
  ASSERT_EQ(map.GetValueCount(), 3);
  EXPECT_EQ(map.GetValueAt(0), a);
  EXPECT_EQ(map.GetValueAt(2), c);
  EXPECT_TRUE(map.RemoveKey("KDJ", 1));
  EXPECT_EQ(map.GetValueAt(0), b);  // order kept for the rest
  delete a;
  EXPECT_TRUE(map.DeleteAt(c));
  delete c;
  EXPECT_EQ(map.GetValueCount(), 1);
  CString text;
  EXPECT_TRUE(b->Find("kd", text, KQ_FIND_NAME));
  EXPECT_FALSE(b->Find("kd", text, KQ_FIND_NOTES));
  // The finders' reading of a result: type digit, name, "公式全名", description, "公式描述".
  b->GetExp()->SetDescribe("随机指标");
  b->GetExp()->SetNotes("超买超卖");
  ASSERT_TRUE(b->Find("超买", text, KQ_FIND_NOTES | KQ_FIND_DESCRIBE));
  EXPECT_EQ(text, CString("2KDJ公式全名随机指标公式描述超买超卖"));
  CMapVariabile* heap = new CMapVariabile;
  InitSysFunction(heap);
  CValue* ma = nullptr;
  ASSERT_TRUE(heap->Lookup("MA", ma));
  auto* fn = DYNAMIC_DOWNCAST(CFunExpresion, ma);
  ASSERT_NE(fn, nullptr);
  EXPECT_STREQ(fn->GetFunDefMode(), "MA( , )");
  EXPECT_EQ(fn->GetFunType(), 7);  // 统计
  int caret = -1;
  fn->GetFunDefMode(&caret);
  EXPECT_EQ(caret, 3);
  EXPECT_EQ(fn->GetOperator(), 0);
  EXPECT_EQ(DeleteVarsMap(heap), nullptr);
  for (INT_PTR i = 0; i < map.m_ayValues.GetSize(); ++i) delete map.m_ayValues[i];
  map.RemoveAll();
}

TEST(Expression, LinesOverADataSourceWithReferencesAndParameters) {
  Store store;
  const auto bars = SixBars();
  auto days = Days(bars, 1000);
  CKqDataSource src(nullptr, 0x120000);
  src.SetAsk(nullptr, kr::eval::kPeriodDay);
  src.SetDay(days.data(), static_cast<int>(days.size()), 1, 0, 0, 1000, 2);
  EXPECT_DOUBLE_EQ(src.GetBars().close[3], 13);

  CExpression e(&store.map);
  e.SetName("T");
  e.AddParamer("N", new CNumericValue(3, 1, 100, 1));
  ASSERT_EQ(e.ChangeExpression("A:MA(C,N),COLORRED,LINETHICK2,DOTLINE;B:C>12,NODRAW;D:MACD.DIF;"), 0);
  CMapVariabile* outs = e.GetExpDraw();
  ASSERT_NE(outs, nullptr);
  ASSERT_EQ(outs->GetValueCount(), 3);
  auto* a = static_cast<CExpValue*>(outs->GetValueAt(0));
  auto* b = static_cast<CExpValue*>(outs->GetValueAt(1));
  EXPECT_TRUE(a->IsStyle(KQ_VALUE_LINE));
  EXPECT_FALSE(b->IsStyle(KQ_VALUE_LINE));
  auto* attrs = a->GetParam();
  ASSERT_EQ(attrs->GetSize(), 5);
  EXPECT_EQ((*attrs)[1]->GetValue(), 0x0000FF);
  EXPECT_EQ((*attrs)[2]->GetValue(), 2);  // dotted pen
  EXPECT_EQ((*attrs)[3]->GetValue(), 2);
  EXPECT_TRUE(static_cast<DWORD>(b->GetParam()->GetAt(0)->GetValue()) & KQ_VALUE_HIDE_LINE);

  CLineProperty line;
  CLineProperty* pl = &line;
  ASSERT_TRUE(a->Calculate(&pl, 0, 6, 0, &src));
  ASSERT_EQ(line.GetSize(), 6);
  EXPECT_EQ(line.m_pData[1].m_dData, KQ_NO_VALUE);  // warm-up bars carry the marker
  EXPECT_DOUBLE_EQ(line.m_pData[2].m_dData, 11);
  EXPECT_STREQ(line.GetFormat(5, 2), "14.00");
  EXPECT_STREQ(line.GetFormat(0), "");
  CLineProperty cond;
  CLineProperty* pc = &cond;
  ASSERT_TRUE(b->Calculate(&pc, 0, 6, 0, &src));
  EXPECT_FALSE(cond.IsTrue(2));
  EXPECT_TRUE(cond.IsTrue(3));
  EXPECT_FALSE(cond.IsTrue(99));

  // MACD.DIF through the store equals the store's own MACD.
  CValue* mv = nullptr;
  ASSERT_TRUE(store.map.Lookup("MACD", 1, mv));
  CExpression* macd = mv->GetExpByCompile();
  ASSERT_TRUE(macd && macd->Calculate(&src));
  EXPECT_TRUE(SameSeries(macd->GetOutputValues(0), e.GetOutputValues(2)));

  // A parameter changed in the map takes effect on the next calculation.
  static_cast<CNumericValue*>(e.GetParamVar()->GetValueAt(0))->SetValue(2);
  ASSERT_TRUE(a->Calculate(&pl, 0, 6, 0, &src));
  EXPECT_DOUBLE_EQ(line.m_pData[1].m_dData, 11);
  EXPECT_STREQ(GetParamString(&e), "2");
  EXPECT_STREQ(a->GetConditionStr(), "T(2)");

  // The last bar changes: the update equals a fresh evaluation.
  days.back().w[4] = 20000;
  src.SetDay(days.data(), static_cast<int>(days.size()), 1, 0, 0, 1000, 2);
  EXPECT_TRUE(src.LastChangeWasLastBar());
  ASSERT_TRUE(e.Calculate(&src));
  CExpression fresh(&store.map);
  fresh.AddParamer("N", new CNumericValue(2, 1, 100, 1));
  ASSERT_EQ(fresh.ChangeExpression(e.GetSource()), 0);
  ASSERT_TRUE(fresh.Calculate(&src));
  for (int o = 0; o < 3; ++o) EXPECT_TRUE(SameSeries(fresh.GetOutputValues(o), e.GetOutputValues(o)));
  EXPECT_DOUBLE_EQ(e.GetOutputValues(0)[5], 17.5);

  src.SetCapital(5000);
  EXPECT_DOUBLE_EQ(src.CAPITAL().m_dData, 5000);
  EXPECT_EQ(src.GetFinaceDataByID(3).m_dData, KQ_NO_VALUE);
  src.EmptyData();
  EXPECT_EQ(src.GetBars().Size(), 0u);
}

// A tick bar: the source takes the last bar (or one appended) without looking at the
// others, and a line written before is rewritten only from the bar the engine recomputed;
// every value still equals a from-scratch evaluation of the same bars.
TEST(Expression, TickBarsUpdateOnlyTheLastBar) {
  Store store;
  auto days = Days(SixBars(), 1000);
  CKqDataSource src(nullptr, 0);
  src.SetAsk(nullptr, kr::eval::kPeriodDay);
  src.SetDay(days.data(), 6, 1, 0, 0, 1000, 2);
  CExpression e(&store.map);
  ASSERT_EQ(e.ChangeExpression("A:MA(C,3);B:EMA(C,2);"), 0);
  ASSERT_EQ(e.GetExpDraw()->GetDrawCount(), 2);
  auto* a = static_cast<CExpValue*>(e.GetExpDraw()->GetValueAt(0));
  CLineProperty line;
  CLineProperty* pl = &line;
  ASSERT_TRUE(a->Calculate(&pl, 0, 6, 0, &src));
  line.m_pData[3].m_dData = -1;  // a value only a full rewrite would restore

  auto fresh = [&](int n) {
    CKqDataSource other(nullptr, 0);
    other.SetAsk(nullptr, kr::eval::kPeriodDay);
    other.SetDay(days.data(), n, 1, 0, 0, 1000, 2);
    CExpression f(&store.map);
    EXPECT_EQ(f.ChangeExpression(e.GetSource()), 0);
    EXPECT_TRUE(f.Calculate(&other));
    return f.GetOutputValues(0);
  };

  // An update of the last bar; an earlier bar changed behind the source's back stays unread.
  const int32_t oldFirst = days[0].w[4];
  days[0].w[4] = 99000;
  days[5].w[4] = 20000;
  ASSERT_EQ(src.SetDay(days.data(), 6, 1, 0, 0, 1000, 2, 0, &days[5]), 6);
  EXPECT_TRUE(src.LastChangeWasLastBar());
  EXPECT_DOUBLE_EQ(src.GetBars().close[0], oldFirst / 1000.0);
  EXPECT_DOUBLE_EQ(src.GetBars().close[5], 20);
  days[0].w[4] = oldFirst;
  ASSERT_TRUE(a->Calculate(&pl, 0, 6, 0, &src));
  EXPECT_EQ(line.m_pData[3].m_dData, -1);
  EXPECT_DOUBLE_EQ(line.m_pData[5].m_dData, fresh(6)[5]);

  // An appended bar grows the line in place and fills the new bar.
  Day next = days[5];
  next.w[0] = 20170307;
  next.w[4] = 21000;
  days.push_back(next);
  ASSERT_EQ(src.SetDay(days.data(), 7, 1, 0, 0, 1000, 2, 0, &days[6]), 7);
  ASSERT_TRUE(a->Calculate(&pl, 0, 7, 0, &src));
  ASSERT_EQ(line.GetSize(), 7);
  EXPECT_GE(line.GetCapacity(), 7);
  EXPECT_EQ(line.m_pData[3].m_dData, -1);
  const auto want = fresh(7);
  EXPECT_DOUBLE_EQ(line.m_pData[5].m_dData, want[5]);
  EXPECT_DOUBLE_EQ(line.m_pData[6].m_dData, want[6]);

  // Bars that are not one tick from the held ones are taken whole; so is the next line.
  ASSERT_EQ(src.SetDay(days.data(), 5, 1, 0, 0, 1000, 2, 0, &days[4]), 5);
  EXPECT_FALSE(src.LastChangeWasLastBar());
  ASSERT_TRUE(a->Calculate(&pl, 0, 5, 0, &src));
  EXPECT_DOUBLE_EQ(line.m_pData[3].m_dData, fresh(5)[3]);
}

TEST(Expression, LinesGrowByCapacityAndKeepTheirValues) {
  CLineProperty line;
  ASSERT_TRUE(line.Alloc(10, 0));
  for (int i = 0; i < 10; ++i) line.m_pData[i].m_dData = i;
  ASSERT_TRUE(line.Alloc(11, 10));
  EXPECT_GE(line.GetCapacity(), 20);
  for (int b = 12; b <= line.GetCapacity(); ++b) ASSERT_TRUE(line.Alloc(b, b - 1));
  EXPECT_EQ(line.m_pData[9].m_dData, 9);
  EXPECT_EQ(line.m_pData[10].m_dData, KQ_NO_VALUE);  // a new bar has no value yet
  ASSERT_TRUE(line.Alloc(4, 20));
  EXPECT_EQ(line.GetSize(), 4);
  ASSERT_TRUE(line.Alloc(6, 4));  // the shrunk bars come back empty, not with old values
  EXPECT_EQ(line.m_pData[5].m_dData, KQ_NO_VALUE);
  CMapVariabile empty;
  EXPECT_EQ(empty.GetDrawCount(), 0);
}

// A rename files the value again under its new key; refusals leave name and map alone. A
// free name for an import counts up past the names in use of that type.
TEST(Expression, RenameReKeysTheEntryAndFreeNamesCountUp) {
  CMapVariabile map;
  auto add = [&](const char* name, BYTE type) {
    auto* e = new CExpression(&map);
    e->SetName(name);
    e->SetExpressType(type);
    auto* v = new CExpValue(e);
    map.AddExpress(name, v);
    return v;
  };
  CExpValue* abc = add("ABC", 1);
  add("KDJ", 1);
  add("XYZ", 2);
  struct Case {
    const char* name;
    int result;
  } cases[] = {{"", 0}, {"1AB", 0}, {"A-B", 0}, {"KDJ", 0}, {"ABC", 3}, {"XYZ", 3}, {"新名", 3}, {"_N2", 3}};
  CString current = "ABC";
  for (const Case& c : cases) {
    EXPECT_EQ(abc->ReName(c.name, &map), c.result) << c.name;
    if (c.result == 3) current = c.name;
    EXPECT_EQ(abc->GetExp()->GetName(), current) << c.name;
    CValue* found = nullptr;
    EXPECT_TRUE(map.Lookup(current, 1, found) && found == abc) << c.name;
  }
  CValue* found = nullptr;
  EXPECT_FALSE(map.Lookup("ABC", 1, found));
  EXPECT_EQ(map.GetValueCount(), 3);
  EXPECT_EQ(CExpValue().ReName("A", &map), 0);  // no formula held
  EXPECT_EQ(abc->ReName("Q", nullptr), 0);

  add("MA1", 1);
  add("MA2", 1);
  add("MA3", 2);
  EXPECT_STREQ(GetIdentifierExpressName("MA", 1, &map), "MA3");
  EXPECT_STREQ(GetIdentifierExpressName("MA", 2, &map), "MA1");
  EXPECT_STREQ(GetIdentifierExpressName("MA", 1, nullptr), "MA1");
  EXPECT_STREQ(jwRelaceReturnKey("a\r\nb\r\n", "\r\n", ""), "ab");
  EXPECT_STREQ(jwRelaceReturnKey("x\r\ny", "\r\n", "?????"), "x?????y");
  EXPECT_STREQ(jwRelaceReturnKey("xy", "", "-"), "xy");
  for (INT_PTR i = 0; i < map.m_ayValues.GetSize(); ++i) delete map.m_ayValues[i];
  map.RemoveAll();
}

TEST(Expression, ArchiveRoundTripAndPassword) {
  Store store;
  CValue* v = nullptr;
  ASSERT_TRUE(store.map.Lookup("KDJ", 1, v));
  CExpression* kdj = v->GetExp();
  kdj->SetPWD("口令");
  EXPECT_STRNE(kdj->GetPWD(), "口令");
  EXPECT_TRUE(kdj->IsValidPWD("口令"));
  EXPECT_FALSE(kdj->IsValidPWD("x"));
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    kdj->Serialize(ar);
    ar.Close();
  }
  mem.SeekToBegin();
  CExpression back;
  {
    CArchive ar(&mem, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_STREQ(back.GetName(), "KDJ");
  EXPECT_STREQ(back.GetNotes(), kdj->GetNotes());
  EXPECT_EQ(back.GetParamVarCount(), 3);
  EXPECT_TRUE(back.IsValidPWD("口令"));
  // Parameter tables pick a formula's parameters by their style, so it must survive loading.
  for (CExpression* e : {kdj, &back}) {
    CMapVariabile* params = e->GetParamVar();
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(params->GetAt(i), nullptr) << i;
      EXPECT_EQ(params->GetAt(i), params->GetValueAt(i));
      EXPECT_TRUE(params->GetAt(i)->IsStyle(KQ_PARAM_STYLE)) << i;
    }
    EXPECT_EQ(params->GetAt(3), nullptr);
    EXPECT_EQ(params->GetAt(-1), nullptr);
  }
  CStringArray guide;
  EXPECT_EQ(back.GetDefEidolon(guide), 3);
  EXPECT_STREQ(guide[0], "N(1-100)");
  CArray<char*, char*> names;
  ASSERT_EQ(back.GetDraw(names), 3);
  EXPECT_STREQ(names[0], "K");
  for (INT_PTR i = 0; i < names.GetSize(); ++i) delete[] names[i];

  // A damaged archive raises an archive exception and leaves the formula as it was.
  BYTE junk[] = {40, 0, 0, 0, 'K', 'R', 'F', 'S', 1, 0};
  CMemFile bad(junk, sizeof junk);
  CArchive ar(&bad, CArchive::load);
  bool thrown = false;
  try {
    back.Serialize(ar);
  } catch (CArchiveException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_STREQ(back.GetName(), "KDJ");
}

// A value read back as a record, without making its formula, is the one written; a formula
// is the same as a record only when every field a record carries agrees.
TEST(Expression, ValueReadAsARecordAndComparedWithAFormula) {
  Store store;
  CValue* v = nullptr;
  ASSERT_TRUE(store.map.Lookup("KDJ", 1, v));
  CExpression* kdj = v->GetExp();
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    v->Serialize(ar);
    CExpValue empty;
    empty.SetStyle(0x40);
    empty.Serialize(ar);
    ar.Close();
  }
  mem.SeekToBegin();
  CArchive ar(&mem, CArchive::load);
  DWORD style = 0;
  kr::eval::FormulaRecord record;
  ASSERT_TRUE(CExpValue::ReadRecord(ar, style, record));
  EXPECT_EQ(style, v->GetStyle());
  EXPECT_EQ(record.name, "KDJ");
  EXPECT_TRUE(kdj->IsSameRecord(record));
  EXPECT_FALSE(CExpValue::ReadRecord(ar, style, record));  // a value without a formula
  EXPECT_EQ(style, 0x40u);

  const kr::eval::FormulaRecord same = kdj->ToRecord();
  struct Case {
    const char* what;
    void (*change)(kr::eval::FormulaRecord&);
  };
  const Case cases[] = {
      {"name", [](kr::eval::FormulaRecord& r) { r.name = "KDJ2"; }},
      {"type", [](kr::eval::FormulaRecord& r) { r.type = 2; }},
      {"style", [](kr::eval::FormulaRecord& r) { r.style ^= 0x8000; }},
      {"description", [](kr::eval::FormulaRecord& r) { r.description += "x"; }},
      {"notes", [](kr::eval::FormulaRecord& r) { r.notes += "x"; }},
      {"guide", [](kr::eval::FormulaRecord& r) { r.paramGuide += "x"; }},
      {"password", [](kr::eval::FormulaRecord& r) { r.passwordHash = "x"; }},
      {"disabled periods", [](kr::eval::FormulaRecord& r) { r.disabledPeriods ^= 1; }},
      {"default period", [](kr::eval::FormulaRecord& r) { r.defaultPeriod ^= 1; }},
      {"source", [](kr::eval::FormulaRecord& r) { r.source += " "; }},
      {"a parameter's default", [](kr::eval::FormulaRecord& r) { r.params[1].defValue += 1; }},
      {"a parameter's step", [](kr::eval::FormulaRecord& r) { r.params[0].step += 1; }},
      {"a parameter's name", [](kr::eval::FormulaRecord& r) { r.params[2].name = "Q"; }},
      {"a parameter less", [](kr::eval::FormulaRecord& r) { r.params.pop_back(); }},
  };
  EXPECT_TRUE(kdj->IsSameRecord(same));
  kr::eval::FormulaRecord lower = same;  // names are kept upper-cased, as FromRecord makes them
  lower.name = "kdj";
  lower.params[0].name = "n";
  EXPECT_TRUE(kdj->IsSameRecord(lower));
  for (const Case& c : cases) {
    kr::eval::FormulaRecord changed = same;
    c.change(changed);
    EXPECT_FALSE(kdj->IsSameRecord(changed)) << c.what;
  }
}

TEST(Expression, AdjustStrCutsOnCharacterBoundaries) {
  // "中" and "文" are double-byte; "A" and "B" single.
  const struct {
    const char* text;
    int length;
    const char* head;
    int adjusted;
    const char* rest;
  } cases[] = {
      {"ABCDEF", 4, "ABCD", 4, "EF"},
      {"AB中文", 3, "AB", 2, "中文"},    // the cut would fall inside 中
      {"AB中文", 4, "AB中", 4, "文"},
      {"中文中文", 5, "中文", 4, "中文"},  // lead-byte look-alikes in the trail bytes
      {"中A", 1, "", 0, "中A"},
      {"AB", 10, "AB", 2, ""},
      {"AB", -3, "", 0, "AB"},
      {"", 4, "", 0, ""},
  };
  for (const auto& c : cases) {
    int n = c.length;
    CString rest = "old";
    EXPECT_STREQ(AdjustStr(c.text, n, &rest), c.head) << c.text << " " << c.length;
    EXPECT_EQ(n, c.adjusted) << c.text << " " << c.length;
    EXPECT_STREQ(rest, c.rest) << c.text << " " << c.length;
  }
  int n = 3;
  EXPECT_STREQ(AdjustStr("AB中", n), "AB");  // no rest asked for
  EXPECT_EQ(n, 2);
}

TEST(Expression, StoreFileThroughTheMap) {
  Store store;
  const CString path = (kr::test::TestRoot() + "/user.kfs").c_str();
  CString err;
  ASSERT_TRUE(SaveMapToStore(path, &store.map, &err)) << static_cast<LPCTSTR>(err);
  CMapVariabile back;
  ASSERT_TRUE(LoadStoreToMap(path, &back, &err)) << static_cast<LPCTSTR>(err);
  ASSERT_EQ(back.GetValueCount(), store.map.GetValueCount());
  CValue* v = nullptr;
  ASSERT_TRUE(back.Lookup("KDJXG", kr::eval::kTypeCondition, v));
  EXPECT_STREQ(v->GetExp()->GetSource(), "CROSS(KDJ.K,KDJ.D) AND KDJ.K<30;");
  EXPECT_FALSE(LoadStoreToMap(path + ".missing", &back, &err));
  EXPECT_FALSE(err.IsEmpty());
  EXPECT_EQ(back.GetValueCount(), store.map.GetValueCount());
  for (INT_PTR i = 0; i < back.m_ayValues.GetSize(); ++i) delete back.m_ayValues[i];
  back.RemoveAll();
}

TEST(Expression, TextHelpers) {
  struct {
    const char* in;
    const char* out;
  } zeros[] = {{"1.50", "1.5"}, {"2.000", "2"}, {"10", "10"}, {"-0.00", "0"}, {" 3.10 ", "3.1"}, {"1e5", "1e5"}};
  for (const auto& z : zeros) EXPECT_STREQ(jwSubZero(z.in), z.out) << z.in;

  CStringArray parts;
  EXPECT_EQ(AnalyzeStr("上Ａ报价;1;2;3", ";", parts), 4);
  EXPECT_STREQ(parts[0], "上Ａ报价");
  EXPECT_STREQ(parts[3], "3");
  EXPECT_EQ(AnalyzeStr("a,,b", ",", parts), 3);
  EXPECT_STREQ(parts[1], "");
  EXPECT_STREQ(GetIdentifierExpressName("macd.dif#WEEK"), "MACD");
  EXPECT_STREQ(ReplaceNumber("MA(C,5)+REF(C,10)", 7), "MA(C,7)+REF(C,7)");
  EXPECT_STREQ(ReplaceNumber("MA1:MA(C,5)", 7, FALSE), "MA1:MA(C,7)");
  EXPECT_STREQ(jwRelaceReturnKey("a\r\nb\nc"), "a b c");
  CString gbk = "A中";
  EXPECT_FALSE(IsChinese(gbk, 0));
  EXPECT_TRUE(IsChinese(gbk, 1));
  // A hanzi and a full-width digit are word characters, full-width punctuation is not.
  for (auto [text, kind] : std::initializer_list<std::pair<const char*, int>>{{"中", 1}, {"１", 1}, {"Ａ", 1}, {"，", 2}, {"（", 2}, {"。", 2}, {"a", 0}})
    EXPECT_EQ(IsChinese(text, 0), kind) << text;
  // Number text as the editor's parameter table hands it over.
  EXPECT_STREQ(ReplaceNumber("１２．５"), "12.5");
  EXPECT_STREQ(ReplaceNumber(" －３ "), "-3");
  EXPECT_STREQ(ReplaceNumber("1　0"), "10");
  EXPECT_EQ(GetPeriodNumByName("日线"), 6);
  EXPECT_EQ(GetPeriodNumByName("年线"), 0);
  int idx = 0;
  EXPECT_STREQ(GetPeriodStr(7, &idx), "周线");
  EXPECT_EQ(idx, 6);
  GetPeriodStr(42, &idx);
  EXPECT_LT(idx, 0);
  CStringArray periods;
  AddPeriodNameToWnd(periods);
  EXPECT_STREQ(periods[5], "日线");
  ColorProperty c(RGB(0, 0, 255), 0, 1);
  EXPECT_EQ(c.GetInvertColor(), 0x00FFFFu);
}

}  // namespace

// The drawing functions hang one record on each value they draw; what a painter needs of
// the function's arguments travels in it. Line styles reach the painters as their codes,
// never as the engine's bits (DOTLINE is a pen, not the records bit it would collide with).
TEST(Expression, DrawingOutputsCarryOneRecordPerValue) {
  Store store;
  const auto bars = SixBars();  // close 10 12 11 13 15 14, open 9 11 12 12 14 15, low 9 11 10 12 13 13
  auto days = Days(bars, 1000);
  CKqDataSource src(nullptr, 0x120000);
  src.SetAsk(nullptr, kr::eval::kPeriodDay);
  src.SetDay(days.data(), static_cast<int>(days.size()), 1, 0, 0, 1000, 2);
  CExpression e(&store.map);
  e.SetName("T");
  ASSERT_EQ(e.ChangeExpression("I:DRAWICON(C>12,L,3);"
                               "S:DRAWLINE(C<11.5,H,C>14,L,1);"
                               "X:DRAWTEXT(C>14,H,\"UP\");"
                               "P:POLYLINE(C>10,C);"
                               "K:STICKLINE(C>O,O,C,4,1);"
                               "R:PARTLINE(C>0,C);"
                               "M:MA(C,2),DOTLINE;"
                               "V:C,COLORSTICK;"),
            0);
  CMapVariabile* outs = e.GetExpDraw();
  ASSERT_NE(outs, nullptr);
  auto records = [&](int output) {
    auto line = std::make_unique<CLineProperty>();
    CLineProperty* p = line.get();
    EXPECT_TRUE(static_cast<CExpValue*>(outs->GetValueAt(output))->Calculate(&p, 0, 6, 0, &src));
    return line;
  };
  auto rec = [](const CLineProperty& l, int i) { return static_cast<const ZetDrawOtherData*>(l.m_pData[i].m_pData); };
  auto style = [&](int output) {
    return static_cast<long>(static_cast<CExpValue*>(outs->GetValueAt(output))->GetParam()->GetAt(0)->GetValue());
  };

  auto icon = records(0);
  EXPECT_EQ(rec(*icon, 2), nullptr);
  ASSERT_NE(rec(*icon, 3), nullptr);
  EXPECT_EQ(rec(*icon, 3)->m_cType, ZET_DRAW_ICON);
  EXPECT_EQ(rec(*icon, 3)->m_cParamA, 3);

  // Closes below 11.5 at bars 0 and 2, the next close above 14 at bar 4: one line, from
  // the later start.
  auto segment = records(1);
  EXPECT_EQ(rec(*segment, 0), nullptr);
  ASSERT_NE(rec(*segment, 2), nullptr);
  EXPECT_EQ(rec(*segment, 2)->m_cType, ZET_DRAW_SEGMENT);
  EXPECT_EQ(rec(*segment, 2)->GetOffset(), 2);
  EXPECT_DOUBLE_EQ(rec(*segment, 2)->m_dValue, 13);
  EXPECT_EQ(rec(*segment, 2)->m_cMode, ZET_EXTEND_LEFT);
  EXPECT_EQ(rec(*segment, 1), nullptr);

  auto text = records(2);
  ASSERT_NE(rec(*text, 4), nullptr);
  ASSERT_NE(rec(*text, 4)->m_pText, nullptr);
  EXPECT_STREQ(*rec(*text, 4)->m_pText, "UP");

  auto poly = records(3);  // the run starts at bar 1
  EXPECT_EQ(rec(*poly, 0), nullptr);
  EXPECT_EQ(rec(*poly, 1)->m_cParamA, 1);
  EXPECT_EQ(rec(*poly, 2)->m_cParamA, 0);

  auto stick = records(4);
  ASSERT_NE(rec(*stick, 0), nullptr);
  EXPECT_EQ(rec(*stick, 0)->m_cType, ZET_DRAW_STICK);
  EXPECT_EQ(rec(*stick, 0)->m_cParamA, 4);
  EXPECT_EQ(rec(*stick, 0)->m_cParamB, 1);
  EXPECT_DOUBLE_EQ(stick->m_pData[0].m_dData, 9);
  EXPECT_DOUBLE_EQ(rec(*stick, 0)->m_dValue, 10);
  EXPECT_EQ(rec(*stick, 2), nullptr);  // close below open

  auto part = records(5);  // 1 where the close rose
  std::vector<int> rising;
  for (int i = 0; i < 6; ++i) rising.push_back(rec(*part, i) ? rec(*part, i)->m_cParamA : -1);
  EXPECT_EQ(rising, (std::vector<int>{0, 1, 0, 1, 1, 0}));

  auto plain = records(6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(plain->m_pData[i].m_pData, nullptr);
  for (int drawing = 0; drawing < 6; ++drawing) EXPECT_EQ(style(drawing) & KQ_LINE_RECORDS, KQ_LINE_RECORDS);
  EXPECT_EQ(style(6), -1);
  EXPECT_EQ(static_cast<CExpValue*>(outs->GetValueAt(6))->GetParam()->GetAt(2)->GetValue(), 2);  // dotted pen
  EXPECT_EQ(style(7), static_cast<long>(KQ_LINE_SIGNED));
  // A stick's hollow flag rides in the records, not in the line style.
  EXPECT_EQ(style(4) & KQ_LINE_STICK, 0);
}
