// The chart settings object: its tables and look-ups, a repeated Init, the style mask,
// the font zoom and its store, the archive helper and the formula access.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostPictures.h"
#include "ImageListEx.h"
#include "KqFilePath.h"
#include "PublicData.h"

namespace {

const char kZoomKey[] = "Software\\Dawnhill Corp\\Client Software\\碧澜洲股票分析软件\\Font Settings";

// A settings object of its own per test, filled as the host fills the library's. Init
// hands the shared tip window pointers to its colours, so the objects stay alive until
// the process ends: a later test that opens the tip must not read freed colours.
CPublicData* Initialised() {
  // unique_ptr keeps each object at its address while the vector grows, so pointers the tests and
  // the tip hold stay valid.
  static std::vector<std::unique_ptr<CPublicData>> alive;
  alive.push_back(std::make_unique<CPublicData>());
  alive.back()->Init();
  return alive.back().get();
}

struct Counts {
  INT_PTR colours, fonts, settings, defColours, defFonts, defSettings, techColours;
  bool operator==(const Counts&) const = default;
};

Counts CountsOf(CPublicData& d) {
  // Filled by position in the order of the fields; all have one type, so a swapped pair would
  // compile unnoticed.
  return {d.GetColorProperty()->GetSize(),       d.GetFontProperty()->GetSize(),
          d.GetSettingProperty()->GetSize(),     d.GetDefColorProperty()->GetSize(),
          d.GetDefFontProperty()->GetSize(),     d.GetDefSettingProperty()->GetSize(),
          d.GetDefTechColorCount()};
}

// Takes raw bytes and a size so that a value too short for a float can be stored as well.
// RegCreateKeyEx opens the key if it exists. A failed ASSERT leaves only this helper, not the
// calling test.
void StoreZoom(const void* bytes, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, kZoomKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueEx(key, "Font Zoom", 0, REG_BINARY, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
  ::RegCloseKey(key);
}

// The stored zoom, or -1 when the key or the value is missing.
float StoredZoom() {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(HKEY_CURRENT_USER, kZoomKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  float zoom = 0;
  DWORD size = sizeof zoom;
  LSTATUS rc = ::RegQueryValueEx(key, "Font Zoom", nullptr, nullptr, reinterpret_cast<BYTE*>(&zoom), &size);
  ::RegCloseKey(key);
  return rc == ERROR_SUCCESS ? zoom : -1;
}

// The result is ignored, since a key that is already missing is the state wanted.
void DropZoomKey() { ::RegDeleteKey(HKEY_CURRENT_USER, kZoomKey); }

}  // namespace

TEST(PublicDataLookups, ColoursByPositionThenScanAndUnlistedOnesAreNotFound) {
  auto d = Initialised();
  ASSERT_EQ(d->GetColorProperty()->GetSize(), 142 - 23);
  // Position 4 of the list holds another colour (2, 3 and 8 are not listed).
  EXPECT_NE(d->GetColorProperty()->GetAt(4)->m_wID, 4);
  // Identifier 4 is not at position 4, so a look-up by position alone would return the wrong
  // record; the search has to go on by m_wID.
  ColorProperty* background = d->GetColorProperty(4);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->m_strName, "背景");
  EXPECT_EQ(background->m_lColor, 0x000000u);
  for (short unlisted : {2, 3, 8, 45, 57, 86, 145}) EXPECT_EQ(d->GetColorProperty(unlisted), nullptr) << unlisted;

  // Colours are COLORREFs, with red in the low byte: 0x3C3CFF is red 255, green 60, blue 60. Rows
  // without a line have pen -1 and width 0. The system colours are asked at run time because they
  // depend on the desktop.
  struct Row {
    short id;
    const char* name;
    COLORREF colour;
    int pen, width;
  } rows[] = {
      {9, "上涨", 0x3C3CFF, -1, 0},
      {19, "分时图，网格横线", 0x000080, 0, 1},
      {91, "主标题线条", 0xC0C0C0, 2, 1},
      {97, "缺省指标线1", 0xFFFFFF, 0, 1},
      {120, "状态条背景", ::GetSysColor(COLOR_BTNFACE), -1, 0},
      {123, "tip提示文本背景", ::GetSysColor(COLOR_INFOBK), -1, 0},
      {144, "二层切卡子项按钮高亮字体色", 0x000000, -1, 0},
  };
  for (const Row& r : rows) {
    ColorProperty* c = d->GetColorProperty(r.id);
    ASSERT_NE(c, nullptr) << r.id;
    EXPECT_EQ(c->m_strName, r.name) << r.id;
    EXPECT_EQ(c->m_lColor, r.colour) << r.id;
    EXPECT_EQ(c->m_nPenStyle, r.pen) << r.id;
    EXPECT_EQ(c->m_nWidth, r.width) << r.id;
  }
}

TEST(PublicDataLookups, DefaultIndicatorColoursAreTheListedHeapRecords97To119) {
  auto d = Initialised();
  // Identifiers 97 to 119 make 119 - 97 + 1 = 23 records, so the valid indexes are 0 to 22.
  ASSERT_EQ(d->GetDefTechColorCount(), 23);
  EXPECT_EQ(d->GetDefTechColor(-1), nullptr);
  EXPECT_EQ(d->GetDefTechColor(23), nullptr);
  ASSERT_NE(d->GetDefTechColor(0), nullptr);
  EXPECT_EQ(d->GetDefTechColor(0)->m_wID, 97);
  EXPECT_EQ(d->GetDefTechColor(22)->m_wID, 119);
  // The same records the colour list finds.
  EXPECT_EQ(d->GetColorProperty(97), d->GetDefTechColor(0));
  EXPECT_EQ(d->GetColorProperty(110)->m_lColor, 0xC07B7Bu);
}

TEST(PublicDataLookups, OptionsByIdentifierAndByKey) {
  auto d = Initialised();
  ASSERT_EQ(d->GetSettingProperty()->GetSize(), 51);
  // Two overloads: a short searches m_nID, a wider integer m_lKey. The plain 26170 goes to the
  // key; without the cast below, 4024 would be taken for a key as well.
  ZetSettingProperty* days = d->GetSettingProperty(26170);
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(days->m_strName, "多日线天数");
  EXPECT_EQ(days->m_strValue, "10");
  EXPECT_EQ(days->m_cType, 2);
  EXPECT_EQ(d->GetSettingProperty(static_cast<short>(4024)), days);
  ZetSettingProperty* flag = d->GetSettingProperty(0x40000);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->m_strName, "日线图, 自动除权");
  EXPECT_EQ(flag->m_cType, 1);
  EXPECT_EQ(flag->m_nID, 4014);

  EXPECT_EQ(d->GetSettingProperty(static_cast<short>(4018)), nullptr);
  EXPECT_EQ(d->GetSettingProperty(static_cast<short>(4019))->m_lKey, 26165);
  EXPECT_EQ(d->GetSettingProperty(26228)->m_strValue, "131194");
  EXPECT_EQ(d->GetSettingProperty(static_cast<short>(4051))->m_strName, "多分时组图中，不使用多图组合");
  EXPECT_EQ(d->GetSettingProperty(12345), nullptr);
}

TEST(PublicDataLookups, FontsAndTheDefaultFontOfARecordWithout) {
  auto d = Initialised();
  EXPECT_EQ(d->GetFontProperty()->GetSize(), 23);
  EXPECT_EQ(d->GetFontProperty(static_cast<short>(2000)), nullptr);  // not listed
  EXPECT_EQ(d->GetFontProperty(static_cast<short>(-1)), nullptr);
  FontProperty* tip = d->GetFontProperty(static_cast<short>(2022));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->m_strName, "TIP提示文本字体");
  LOGFONTA lf{};
  ASSERT_NE(tip->m_pFont, nullptr);
  tip->m_pFont->GetLogFont(&lf);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  // Windows gives a negative lfHeight for a character height and a positive one for a cell height;
  // either sign will do.
  EXPECT_EQ(std::abs(lf.lfHeight), 12);

  // A default copy has a font of its own, made from the same description.
  FontProperty* copy = d->GetDefFontProperty()->GetAt(0);
  FontProperty* first = d->GetFontProperty()->GetAt(0);
  ASSERT_NE(copy->m_pFont, nullptr);
  EXPECT_NE(copy->m_pFont, first->m_pFont);
  LOGFONTA a{}, b{};
  copy->m_pFont->GetLogFont(&a);
  first->m_pFont->GetLogFont(&b);
  EXPECT_STREQ(a.lfFaceName, b.lfFaceName);
  EXPECT_EQ(a.lfHeight, b.lfHeight);

  FontProperty none;
  ASSERT_NE(none.GetFont(), nullptr);
  EXPECT_EQ(none.GetFont(), CPublicData::GetDefaultFont());
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CFont* old = dc.SelectObject(none.GetFont());
  EXPECT_GT(dc.GetTextExtent("12.34").cx, 0);
  dc.SelectObject(old);
}

TEST(PublicDataLookups, ASecondInitLeavesTheSameCountsAndAnswers) {
  auto d = Initialised();
  const Counts first = CountsOf(*d);
  EXPECT_EQ(first, (Counts{119, 23, 51, 119, 23, 51, 23}));
  ColorProperty* background = d->GetColorProperty(4);
  d->AddStyle(0x80);
  // 0x615712FA already contains 0x80, so only this removal changes the mask, to 0x615712F8; the
  // second Init has to bring 0x2 back.
  d->RemoveStyle(0x2);
  d->Init();
  EXPECT_EQ(CountsOf(*d), first);
  // The background record keeps its address, so a pointer taken before the second Init still
  // holds.
  EXPECT_EQ(d->GetColorProperty(4), background);
  EXPECT_EQ(d->GetSettingProperty(26170)->m_strValue, "10");
  EXPECT_EQ(d->GetDefTechColor(0)->m_wID, 97);
  EXPECT_EQ(d->GetStyle(), 0x615712FA);
  // The tip look points at the rebuilt records.
  EXPECT_EQ(d->GetDynTipInfo().m_pBackground, d->GetColorProperty(139));
  EXPECT_EQ(d->GetDynTipInfo().m_pFont, d->GetFontProperty(static_cast<short>(2018)));
}

TEST(PublicDataLookups, BeforeInitEverythingIsEmpty) {
  // The constructor sets plain values such as the depth and the block name; the lists and the
  // style mask come from Init.
  CPublicData d;
  EXPECT_EQ(d.GetColorProperty(4), nullptr);
  EXPECT_EQ(d.GetSettingProperty(26170), nullptr);
  EXPECT_EQ(d.GetDefTechColor(0), nullptr);
  EXPECT_EQ(d.GetStyle(), 0);
  EXPECT_EQ(d.GetBuySellDepth(), 5);
  EXPECT_EQ(d.GetDefSelfBlock(), "自选板块");
}

TEST(PublicDataInit, CursorsSoundsAndTheLibraryInstance) {
  auto d = Initialised();
  EXPECT_NE(d->GetCursor(0), nullptr);
  EXPECT_NE(d->GetCursor(1), nullptr);  // 28559 of the host
  EXPECT_NE(d->GetCursor(1), d->GetCursor(0));
  EXPECT_EQ(d->GetCursor(2), nullptr);  // the host has no 28558
  ASSERT_NE(d->GetSoundName(0), nullptr);
  EXPECT_EQ(*d->GetSoundName(0), "MenuComm.wav");
  EXPECT_EQ(*d->GetSoundName(6), "DragEnd.wav");
  EXPECT_EQ(d->GetHostValue(), 788);
  EXPECT_NE(GetZetPublicData(), nullptr);
  EXPECT_EQ(GetZetPublicData(), GetZetPublicData());
  EXPECT_EQ(CPublicData::ZetGetszEmptyText(), " －");
  EXPECT_EQ(d->ZetSetFont(30105, 0), 0);
}

TEST(PublicDataStyle, OnlyTheLowHalfAnswersIsStyle) {
  auto d = Initialised();
  EXPECT_EQ(d->GetStyle(), 0x615712FA);
  EXPECT_NE(d->IsStyle(0x40000), 0);
  EXPECT_EQ(d->IsStyle(0x80000), 0);
  const int64_t high = int64_t{1} << 40;
  d->AddStyle(high | 0x80000);
  EXPECT_EQ(d->GetStyle() & high, high);
  EXPECT_EQ(d->IsStyle(high), 0);
  // IsStyle returns the matching bits rather than 1, and the answer is 32 bits wide, so bit 40 is
  // stored but drops out.
  EXPECT_EQ(d->IsStyle(high | 0x80000), 0x80000);
  d->RemoveStyle(high | 0x80000);
  EXPECT_EQ(d->GetStyle(), 0x615712FA);
  // The pair is low half, then high half: {0x12, 0x3} is 0x300000012. SetStyle replaces the whole
  // mask, so the next call also clears the high half.
  d->SetStyle(ZetStyleSettting{0x12, 0x3});
  EXPECT_EQ(d->GetStyle(), (int64_t{3} << 32) | 0x12);
  d->SetStyle(int64_t{0x40000});
  EXPECT_EQ(d->GetStyle(), 0x40000);
}

TEST(PublicDataZoom, StepsStayWithinTheRangeAndTheLimitsAreReported) {
  CPublicData d;
  // The constructor reads the stored zoom, so 1.0 here relies on the store holding no other usable
  // value.
  ASSERT_FLOAT_EQ(d.GetFontZoom(), 1.0f);
  // A step is a tenth: 3 leads from 1.0 to 1.3, and 0 goes back to 1.0. The range is 0.7 to 1.3,
  // and a step that would leave it is refused as a whole: 7 from 0.7 would be 1.4, so the zoom
  // stays at 0.7. The return value tells whether the zoom changed. The minimum is already reported
  // at 0.8.
  struct Step {
    int step;
    int changed;
    float zoom;
    int atMin, atMax;
  } steps[] = {
      {3, 1, 1.3f, 0, 1}, {1, 0, 1.3f, 0, 1}, {0, 1, 1.0f, 0, 0}, {0, 0, 1.0f, 0, 0},
      {-2, 1, 0.8f, 1, 0}, {-1, 1, 0.7f, 1, 0}, {-1, 0, 0.7f, 1, 0}, {7, 0, 0.7f, 1, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(d.SetFontZoom(s.step), s.changed) << s.step;
    EXPECT_NEAR(d.GetFontZoom(), s.zoom, 1e-5) << s.step;
    EXPECT_EQ(d.IsMaxOrMin(0), s.atMin) << s.zoom;
    EXPECT_EQ(d.IsMaxOrMin(1), s.atMax) << s.zoom;
  }
}

TEST(PublicDataZoom, TheStoreIsReadAtConstructionAndWrittenOnlyIntoAnExistingKey) {
  DropZoomKey();
  {
    // The block ends the object's life before the store is read, so a write on destruction would
    // show too.
    CPublicData d;
    d.SetFontZoom(2);
  }
  EXPECT_EQ(StoredZoom(), -1);  // no key made

  const float zero = 0.0f, stored = 1.2f, wild = 7.5f;
  const char shortValue[2] = {1, 2};
  // Only 1.2 is used as stored. Zero and 7.5 lie outside the range and two bytes are no float, so
  // the object starts at 1.0.
  struct Case {
    const void* bytes;
    DWORD size;
    float expected;
  } cases[] = {{&zero, 4, 1.0f}, {&stored, 4, 1.2f}, {&wild, 4, 1.0f}, {shortValue, 2, 1.0f}};
  for (const Case& c : cases) {
    StoreZoom(c.bytes, c.size);
    CPublicData d;
    EXPECT_NEAR(d.GetFontZoom(), c.expected, 1e-5);
  }

  {
    // The key exists now, left by the cases above, so the zoom is written: 1.0 less three tenths
    // is 0.7.
    CPublicData d;
    d.SetFontZoom(0);
    d.SetFontZoom(-3);
  }
  EXPECT_NEAR(StoredZoom(), 0.7f, 1e-5);
  DropZoomKey();
}

TEST(PublicDataBrush, EachCallRemakesTheOneBrush) {
  CPublicData d;
  CBrush* red = d.GetBrushByColor(RGB(255, 0, 0));
  ASSERT_NE(red, nullptr);
  LOGBRUSH lb{};
  red->GetLogBrush(&lb);
  EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
  CBrush* blue = d.GetBrushByColor(RGB(0, 0, 255));
  // The same object is returned with a new colour, so a caller must be done with one brush before
  // asking for the next.
  EXPECT_EQ(blue, red);
  blue->GetLogBrush(&lb);
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 255));
}

namespace {
class Sample : public CObject {
 public:
  int m_nValue = 0;
  CString m_strText;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_nValue << m_strText;
    else
      ar >> m_nValue >> m_strText;
  }
};
}  // namespace

TEST(PublicDataSaveLoad, RoundTripAndRefusals) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / "sample.dat";
  Sample out;
  out.m_nValue = 42;
  out.m_strText = "曾用名";
  // Direction 0 stores and 1 loads. A null object or an empty path is refused before a file is
  // made.
  EXPECT_EQ(CPublicData::SaveLoad(0, nullptr, path.string().c_str()), 0);
  EXPECT_EQ(CPublicData::SaveLoad(0, &out, ""), 0);
  EXPECT_FALSE(fs::exists(path));

  EXPECT_EQ(CPublicData::SaveLoad(0, &out, path.string().c_str()), 1);
  Sample in;
  EXPECT_EQ(CPublicData::SaveLoad(1, &in, path.string().c_str()), 1);
  EXPECT_EQ(in.m_nValue, 42);
  EXPECT_EQ(in.m_strText, "曾用名");

  // Loading never creates, and a short file is a failure.
  EXPECT_EQ(CPublicData::SaveLoad(1, &in, (fs::temp_directory_path() / "missing.dat").string().c_str()), 0);
  EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "missing.dat"));
  // Two bytes are less than the four of m_nValue, so the archive runs out while reading; SaveLoad
  // has to turn that into 0.
  fs::resize_file(path, 2);
  EXPECT_EQ(CPublicData::SaveLoad(1, &in, path.string().c_str()), 0);
}

namespace {
// A formula in a store map, under its upper-case name, as the formula library keeps it.
CExpression* AddFormula(CMapVariabile* store, const char* name, BYTE type = 1) {
  auto* exp = new CExpression(store);
  exp->SetName(name);
  exp->SetExpressType(type);
  store->AddExpress(name, new CExpValue(exp));
  return exp;
}

CValue* ValueOf(CMapVariabile* store, const char* name, int type = 1) {
  CValue* v = nullptr;
  return store->Lookup(name, type, v) ? v : nullptr;
}
}  // namespace

TEST(PublicDataExpress, InitExpressFillsTheExchangeArrayOnce) {
  CPublicData d;
  int marker1 = 0, marker2 = 0;
  EXPECT_EQ(d.InitExpress(&marker1, &marker2, nullptr), 9);
  CArray<void*, void*>* ex = d.GetExchangeData();
  // Each slot checked below has a fixed place: 0 to 2 the maps, 3 the callback, 4 the data source,
  // 6 the first icon list, 7 and 8 the two pointers passed in. The elements are plain void
  // pointers, so a reader has only the index to go by and the order must not change.
  ASSERT_EQ(ex->GetSize(), 9);
  // Kept to compare after the second call, which must reuse the maps: formulas already in them
  // would be lost otherwise.
  void* maps[3] = {ex->GetAt(0), ex->GetAt(1), ex->GetAt(2)};
  for (void* m : maps) EXPECT_NE(m, nullptr);
  EXPECT_NE(maps[0], maps[1]);
  EXPECT_EQ(ex->GetAt(3), reinterpret_cast<void*>(&CPublicData::OpeDefTech));
  EXPECT_EQ(ex->GetAt(4), d.GetDataSource());
  EXPECT_NE(ex->GetAt(5), nullptr);
  EXPECT_EQ(ex->GetAt(6), d.GetExpressImages(0));
  EXPECT_EQ(ex->GetAt(7), &marker1);
  EXPECT_EQ(ex->GetAt(8), &marker2);
  EXPECT_EQ(d.GetDataSource()->IsStyle(0x120000), 0x120000u);

  EXPECT_EQ(d.InitExpress(nullptr), 9);
  EXPECT_EQ(ex->GetAt(0), maps[0]);
  EXPECT_EQ(ex->GetAt(2), maps[2]);
}

TEST(PublicDataExpress, IconListsComeFromTheHostBitmapAndTheImagesFolderFile) {
  // The host ships both pictures: bitmap 28601 in its resources and "icons_express.bmp"
  // in the images folder.
  ASSERT_TRUE(charthost::ShipHostPictures());
  CPublicData d;
  d.InitExpress(nullptr);
  ASSERT_NE(d.GetExpressImages(0), nullptr);
  ASSERT_NE(d.GetExpressImages(1), nullptr);
  EXPECT_EQ(d.GetExpressImages(0)->GetImageCount(), 99);  // up to the last index the charts draw
  EXPECT_EQ(d.GetExpressImages(1)->GetImageCount(), 16);
  for (int which : {0, 1}) {
    int cx = 0, cy = 0;
    d.GetExpressImages(which)->GetIconSize(&cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 17);
  }
  // The teal of the strip is masked: drawn over white, the corner stays white and the
  // indicator button's frame shows.
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateBitmap(16, 17, 1, 32, nullptr));
  CBitmap* old = dc.SelectObject(&canvas);
  // White shows whether the mask works: an unmasked corner would come out teal.
  dc.FillSolidRect(0, 0, 16, 17, RGB(255, 255, 255));
  d.GetExpressImages(0)->Draw(&dc, 12, CPoint(0, 0), ILD_TRANSPARENT);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(1, 2), RGB(60, 60, 60));
  // canvas is declared after dc and destroyed first, so it has to be deselected while dc still
  // exists.
  dc.SelectObject(old);
}

TEST(PublicDataExpress, LookupsByNameIgnoreCase) {
  CPublicData d;
  d.InitExpress(nullptr);
  auto* store = static_cast<CMapVariabile*>(d.GetExchangeData()->GetAt(0));
  CExpression* macd = AddFormula(store, "MACD");
  EXPECT_EQ(d.GetExpress("macd", 1), macd);
  EXPECT_EQ(d.GetExpress("MACD", 2), nullptr);
  EXPECT_EQ(d.GetExpress("KDJ", 1), nullptr);
  EXPECT_EQ(d.GetExpDraw("macd", 1), nullptr);  // not compiled
  // 0 means that the text compiled; only then is there something to draw.
  ASSERT_EQ(macd->ChangeExpression("DIF:CLOSE-OPEN;"), 0);
  EXPECT_EQ(d.GetExpDraw("Macd", 1), macd->GetExpDraw());

  CPublicData bare;
  EXPECT_EQ(bare.GetExpress("MACD", 1), nullptr);
}

TEST(PublicDataExpress, DefaultIndicatorsAddOnceRemoveAndWrapAround) {
  // The callback works on the library's own list, as the formula library calls it.
  CPublicData* d = GetZetPublicData();
  // "d" empties the shared list, so formulas added elsewhere cannot disturb the counts below.
  CPublicData::OpeDefTech(nullptr, 0, nullptr, "d");
  CMapVariabile& store = *new CMapVariabile;
  AddFormula(&store, "MA");
  AddFormula(&store, "MACD");
  AddFormula(&store, "KDJ");
  AddFormula(&store, "XG", 2);  // a condition, not an indicator
  // The second "MACD" also returns 1 but adds nothing: four calls leave three entries, and "XG" of
  // type 2 stays out.
  for (const char* name : {"MA", "MACD", "MACD", "KDJ"})
    EXPECT_EQ(CPublicData::OpeDefTech(ValueOf(&store, name), 0, nullptr, "+"), 1);
  CPublicData::OpeDefTech(ValueOf(&store, "XG", 2), 0, nullptr, "+");
  ASSERT_EQ(d->GetDefTechAnalysis()->GetValueCount(), 3);
  // Style bit 1 marks a formula that is in the list; "-" below clears it again.
  EXPECT_TRUE(ValueOf(&store, "MACD")->GetExp()->IsStyle(1));
  EXPECT_EQ(d->GetDefTech(0), "MA");
  EXPECT_EQ(d->GetDefTech(2), "KDJ");
  EXPECT_EQ(d->GetDefTech(3), "");
  EXPECT_EQ(d->GetDefTech(-1), "");

  // The order is MA, MACD, KDJ, and both directions wrap around. A name not in the list gives the
  // last entry going forward and the first going back.
  struct Next {
    const char* from;
    int forward;
    const char* to;
  } nexts[] = {{"kdj", 1, "MA"}, {"MA", 0, "KDJ"}, {"ma", 1, "MACD"}, {"MACD", 0, "MA"},
               {"BOLL", 1, "KDJ"}, {"BOLL", 0, "MA"}};
  for (const Next& n : nexts) EXPECT_EQ(d->GetNextDefTech(n.from, n.forward), n.to) << n.from << n.forward;
  EXPECT_EQ(d->GetNextDefTechIndex("MA", 1), -1);

  CPublicData::OpeDefTech(ValueOf(&store, "MACD"), 0, nullptr, "-");
  EXPECT_FALSE(ValueOf(&store, "MACD")->GetExp()->IsStyle(1));
  ASSERT_EQ(d->GetDefTechAnalysis()->GetValueCount(), 2);
  EXPECT_EQ(d->GetDefTech(1), "KDJ");
  CPublicData::OpeDefTech(ValueOf(&store, "MA"), 0, nullptr, "x");
  EXPECT_EQ(d->GetDefTechAnalysis()->GetValueCount(), 2);
  CPublicData::OpeDefTech(nullptr, 0, nullptr, "d");
  EXPECT_EQ(d->GetDefTechAnalysis()->GetValueCount(), 0);
  EXPECT_EQ(d->GetNextDefTech("MA", 1), "");
  DeleteVarsMap(&store);
}

TEST(PublicDataExpress, AdjustStrKeepsDoubleByteCharactersWhole) {
  // Lengths are bytes: "A" is one and each Chinese character two. Three bytes end after "曾"; two
  // would split it, so the cut moves back to 1, length is lowered to match, and rest gets the
  // remainder.
  int length = 3;
  CString rest;
  EXPECT_EQ(CPublicData::AdjustStr("A曾用名", length, &rest), "A曾");
  EXPECT_EQ(length, 3);
  length = 2;
  EXPECT_EQ(CPublicData::AdjustStr("A曾用名", length, &rest), "A");
  EXPECT_EQ(length, 1);
  EXPECT_EQ(rest, "曾用名");
  CStringArray parts;
  // Each character of the second argument is a separator, so two cuts make three parts.
  EXPECT_EQ(CPublicData::AnalyzeStr("a,b;c", ",;", parts), 3);
}
