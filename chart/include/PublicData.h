// CPublicData: the one settings object of the chart library, reached through
// GetZetPublicData. It holds the colour, font and option tables of every chart, the style
// mask, the font zoom, the cursors and sound names, the formula objects all charts share,
// the block lists, the window style and the configuration, formatting and former-name
// services that the whole client calls through it.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <evalcore/expression.h>

#include <cstdint>

#include "ChartTypes.h"

class CGraphics;
class CImageListEx;
class CKqBaseDC;
class CListCtrl;
class CSystemFun;
struct KqStockRealTime;
struct StockOtherData;
struct PageViewInfo;

// One entry of the option table. Type 1 is an on/off flag whose key is a bit of the style
// mask; type 2 a value whose key is a setting code. A fresh record has identifier -1 and
// type 255.
struct ZetSettingProperty {
  CString m_strName;
  short m_nID = -1;
  BYTE m_cType = 255;
  int32_t m_lKey = 0;
  CString m_strValue;
};

// The 64 bits of the style mask as a record (one of SetStyle's two forms).
struct ZetStyleSettting {
  DWORD m_dwLow = 0;
  DWORD m_dwHigh = 0;
};
static_assert(sizeof(ZetStyleSettting) == 8);

// Where the dynamic tips of the quote tables take their look: pointers into the settings
// object, set by Init.
struct ZetDynTipInfo {
  ColorProperty* m_pBackground = nullptr;
  ColorProperty* m_pForeground = nullptr;
  FontProperty* m_pFont = nullptr;
};

// The current window style over "windowstyle.ini" of the setting folder.
struct WindowStyle {
  int m_nStyle = 128;
  CString m_strName;
  int m_nShowTab = 1;  // bit 0: windows show tabs; bit 1 travels with the toggle

  static CString GetWinStyleCfg();
  int IsWindowStyle(int bits) const { return m_nStyle & bits; }
  // -1 toggles bit 0 and keeps bit 1; anything else replaces the flag. Writes it back.
  int WriteShowWinTab(int value);
  CString GetResDll();
  int SetResDll(const char* name = nullptr);
};

typedef CArray<ColorProperty*, ColorProperty*> CColorPropertyArray;
typedef CArray<FontProperty*, FontProperty*> CFontPropertyArray;
typedef CArray<ZetSettingProperty*, ZetSettingProperty*> CSettingPropertyArray;
typedef CArray<StockUserInfo*, StockUserInfo*> CStockInfoArray;

// Number formatting. The value types pick the rule: unsigned, double and long double the
// floating rule, int the integer rule. At most 64 bytes are written to out, the
// terminating zero included; a number that would not fit gives the empty-value text.
// Flags: 1 a blank for "+", 2 a blank for "-", 4 append "%", 8 a blank for no value.
// Returns the length written.
int LongToString(unsigned int value, unsigned int reference, unsigned int divisor, short decimals, char* out,
                 short flags = 0);
int LongToString(double value, double reference, double divisor, short decimals, char* out, short flags = 0);
int LongToString(long double value, long double reference, long double divisor, short decimals, char* out,
                 short flags = 0);
int LongToString(int value, int reference, int divisor, short decimals, char* out, short flags = 0);

class CPublicData : public CObject {
 public:
  // Slots of the members that hold colours and fonts; the tables use fewer of them.
  static constexpr int kColorMembers = 140;
  static constexpr int kFontMembers = 43;
  static constexpr int kCursors = 13;
  static constexpr int kSounds = 7;
  static constexpr int kLongToStringMax = 64;

  CPublicData();
  ~CPublicData() override;
  CPublicData(const CPublicData&) = delete;
  CPublicData& operator=(const CPublicData&) = delete;

  // The tables are not archived through the object.
  void Serialize(CArchive& ar) override;

  // ---- start-up, style mask, zoom --------------------------------------------------------
  // Fills every table and the cursors, sounds and tip look. A second call starts from
  // empty lists. Returns 1.
  int Init();
  int IsStyle(int64_t mask) const { return static_cast<int>(m_lStyle & mask); }
  void AddStyle(int64_t mask) { m_lStyle |= mask; }
  void RemoveStyle(int64_t mask) { m_lStyle &= ~mask; }
  void SetStyle(int64_t value) { m_lStyle = value; }
  void SetStyle(const ZetStyleSettting& value);
  int64_t GetStyle() const { return m_lStyle; }
  // Step 0 resets to 1.0; otherwise zoom + step * 0.1 when it stays within 0.7 to 1.3.
  // Returns whether the zoom changed.
  int SetFontZoom(int step);
  float GetFontZoom() const { return m_fFontZoom; }
  // Direction 0: no smaller step is possible; otherwise no larger step is possible.
  int IsMaxOrMin(int direction) const;
  // The object's one brush, re-created in the colour; valid until the next call.
  CBrush* GetBrushByColor(COLORREF colour);
  CArray<void*, void*>* GetExchangeData() { return &m_ayExchange; }
  static CString ZetGetszEmptyText();
  // Reads the font-size step of the profile and changes nothing; returns 0.
  int ZetSetFont(int id, int value);
  // Mode 0 stores the object into the file, any other mode loads it. 1 on success.
  static int SaveLoad(int mode, CObject* object, CString path);

  CKqDataSource* GetDataSource() { return &m_dataSource; }
  HCURSOR GetCursor(int slot) const { return slot >= 0 && slot < kCursors ? m_hCursor[slot] : nullptr; }
  const CString* GetSoundName(int slot) const { return slot >= 0 && slot < kSounds ? m_pSound[slot] : nullptr; }
  const ZetDynTipInfo& GetDynTipInfo() const { return m_dynTip; }
  const CString& GetDefBigCode() const { return m_strDefBigCode; }
  int GetBuySellDepth() const { return m_nBuySellDepth; }
  void SetBuySellDepth(int depth) { m_nBuySellDepth = depth; }
  WORD GetHostValue() const { return m_wHostValue; }

  // ---- colour, font and option tables ----------------------------------------------------
  CColorPropertyArray* GetColorProperty() { return &m_ayColor; }
  // The list entry at position id when its identifier matches, else the first with it.
  ColorProperty* GetColorProperty(short id);
  CFontPropertyArray* GetFontProperty() { return &m_ayFont; }
  FontProperty* GetFontProperty(short id);
  CSettingPropertyArray* GetSettingProperty() { return &m_aySetting; }
  ZetSettingProperty* GetSettingProperty(short id);
  // By key: a style bit (type 1) or a setting code (type 2).
  ZetSettingProperty* GetSettingProperty(int key);
  ColorProperty* GetDefTechColor(int index);
  int GetDefTechColorCount() const { return static_cast<int>(m_ayDefTechColor.GetSize()); }
  // The values as first set, for restoring defaults.
  CColorPropertyArray* GetDefColorProperty() { return &m_ayDefColor; }
  CFontPropertyArray* GetDefFontProperty() { return &m_ayDefFont; }
  CSettingPropertyArray* GetDefSettingProperty() { return &m_ayDefSetting; }
  // The library's default font ("楷体_GB2312", 18), which FontProperty::GetFont answers for
  // a record without a font.
  static CFont* GetDefaultFont();
  // Entries by identifier whether a list shows them or not (the chart scale's background,
  // title and float-window entries are not listed); the indicator colours through the list.
  ColorProperty* GetColorEntry(short id) {
    for (ColorProperty& c : m_colors)
      if (c.m_wID == static_cast<WORD>(id) && id != 0) return &c;
    return GetColorProperty(id);
  }
  FontProperty* GetFontEntry(short id) {
    for (FontProperty& f : m_fonts)
      if (f.m_wID == static_cast<WORD>(id) && id != 0) return &f;
    return nullptr;
  }

  // ---- formula access --------------------------------------------------------------------
  // Creates the maps and fills the exchange array, then appends each extra pointer up to
  // a terminating nullptr (pass nullptr, not 0: the list is read as pointers). A filled
  // array is left alone. Returns the array's count.
  int InitExpress(void* extra, ...);
  CExpression* GetExpress(CString name, int type);
  CMapVariabile* GetExpDraw(CString name, int type);
  CMapVariabile* GetDefTechAnalysis();
  // The default-indicator callback of the exchange array: "+" adds an indicator, "-"
  // removes it, "d" removes all.
  static int OpeDefTech(CValue* value, int number, void* pointer, const char* operation);
  CString GetDefTech(int index);
  CString GetNextDefTech(CString name, int forward);
  int GetNextDefTechIndex(CString name, int forward);
  static int AnalyzeStr(CString text, const char* separators, CStringArray& parts);
  static CString AdjustStr(CString text, int& length, CString* rest);
  CImageListEx* GetExpressImages(int which) const { return which == 0 || which == 1 ? m_pExpImages[which] : nullptr; }

  // ---- configuration ---------------------------------------------------------------------
  // Files are paths; an empty first file with a second makes the second the only one; two
  // empty files mean the default profile.
  int ReadConfigString(const char* section, const char* key, CString& text, const char* file = nullptr,
                       const char* second = nullptr);
  int ReadConfigInt(const char* section, const char* key, int& value, const char* file = nullptr);
  int WriteConfigString(const char* section, const char* key, const char* value, const char* file = nullptr,
                        const char* second = nullptr);
  int ReadConfigSectionEntry(const char* section, CStringArray& entries, const char* file = nullptr,
                             const char* second = nullptr);
  int MyReadConfigSectionEntry(const char* section, CStringArray& entries, const char* file);
  int ReadConfigSectionString(const char* section, CStringArray& values, const char* file = nullptr,
                              const char* second = nullptr);
  int ReadSectionInt(const char* section, const char* key, CArray<int, int>& numbers, const char* file = nullptr);
  int WriteSectionInt(const char* section, const char* key, const CArray<int, int>& numbers,
                      const char* file = nullptr);
  // The application profile, section and key names from the string table.
  int GetProfileIntA(UINT section, UINT key, int defaultValue);
  int GetProfileIntA(UINT section, const char* key, int defaultValue);
  int WriteProfileInt(UINT section, UINT key, int value);
  int WriteProfileInt(UINT section, const char* key, int value);
  CString GetProfileStringA(UINT section, UINT key, const char* defaultValue = nullptr);
  CString GetProfileStringA(UINT section, const char* key, const char* defaultValue = nullptr);
  int WriteProfileStringA(UINT section, UINT key, const char* value);
  int WriteProfileStringA(UINT section, const char* key, const char* value);

  // ---- window style ----------------------------------------------------------------------
  int ReReadWindowStyle();
  CStringArray* GetAllSytleNames();
  CString GetStyleName(int unused = 0);
  int IsWindowStyle(int bits) const { return m_windowStyle.IsWindowStyle(bits); }
  WindowStyle* GetWindowStyle() { return &m_windowStyle; }
  int GetColorAndKeyTemp(CString& colour, CString& font, CString& key);
  int SaveColorAndKeyTemp(const char* colour, const char* font, const char* key);

  // ---- blocks ----------------------------------------------------------------------------
  int ReadBlock(CStockInfoArray* stocks, CString name, int findOnly = 0, const CodeInfo* code = nullptr,
                CListCtrl* list = nullptr, CStringArray* names = nullptr);
  // Operations: 0 add one stock (a StockUserInfo*, or the current page's stocks when
  // null), 1 add many (a CStockInfoArray*), 2 new block, 3 delete block, 4 take out of a
  // category, 5 put into a category.
  int AddDelToBlock(CString name, int operation, void* stocks, CString category, int systemCatalogue = 0);
  int OperatorBlock(CString name, CStockInfoArray* stocks, int add);
  int StockInBlockList(const StockUserInfo* stock, CStringArray& names, CString category);
  int GetBlockNames(int kind, CStringArray* names, CListCtrl* list = nullptr, const char* find = nullptr);
  int IsUserDefBlock(CString name);
  int InitDefBlock();
  CString GetDefBlock(int index);
  CString GetDefSelfBlock() const { return m_strSelfBlock; }
  int MyWriteToBlockManager(const char* name, const char* category, const char* file, int operation,
                            const char* newName = nullptr, const char* fallback = nullptr);
  int ReplaceBlockName(CString oldName, CString newName, CString file, CString unused = CString());
  int InitBlockToBourseInfo(int force = 0);
  // Rebuilds "block.def" from its copy and the user catalogue when the two files' creation
  // times differ (or either is missing).
  int NormalizeBlockDef();

  // ---- formatting ------------------------------------------------------------------------
  static int LongToString(unsigned int value, unsigned int reference, unsigned int divisor, short decimals,
                          char* out, short flags = 0);
  static int LongToString(double value, double reference, double divisor, short decimals, char* out,
                          short flags = 0);
  static int LongToString(long double value, long double reference, long double divisor, short decimals,
                          char* out, short flags = 0);
  static int LongToString(int value, int reference, int divisor, short decimals, char* out, short flags = 0);
  static CString ConvertChinaOfWeek(int day);
  static CString GetDispCode(const CodeInfo* code);
  // Seconds since 1970 of a packed local date and time, or -1.
  static int64_t LongToTime(long packed);
  static CString GetSpecialCharOfColor(int n);
  // Clears both masks, then adds the bits of each column up to a terminating 0.
  static int GetRequestMask(DWORD& first, DWORD& second, int column, ...);
  static double GetDataByColID(const KqStockRealTime* quote, const StockOtherData* other,
                               const StockUserInfo* stock, long divisor, int column, int unused = 0);
  static CString GetStockTypeName(short market, short subType, int unused = 0);
  static CString GetStockTypeName(const PageViewInfo* page, int unused = 0);
  static int GetStockTypeByIndex(int index, int unused = 0);
  static int GetIdByStockType(short market, short subType, int unused = 0);

  // ---- drawing helpers -------------------------------------------------------------------
  // The text's size in the context's current font; 0 x 0 when it cannot be measured.
  static CSize MyGetTextExtent(CDC* dc, const char* text, int length);
  // Flags: 2 bold, 4 italic, 8 underline. The caller owns the font.
  static CFont* CreateFontA(char* face, int height, int flags);
  // Makes the float font (the fraction font of DrawFloatNumber) from the given font,
  // two units smaller and underlined, and returns it; null when the handle is no font.
  CFont* CreateFloatFont(HFONT font);
  CFont* GetFloatFont() { return m_fontFloat.GetSafeHandle() != nullptr ? &m_fontFloat : nullptr; }
  // A number whose fraction is drawn in the float font, without its point. Returns the
  // start x.
  static int DrawFloatNumber(CKqBaseDC* dc, const char* text, int length, CRect rect, UINT format, CFont* floatFont,
                             CGraphics* scale = nullptr);
  static CSize GetFloatTextExt(CDC* dc, const char* text, int length, CFont* floatFont);
  // A signed value text in the rise, fall or level colour (colour -1) with its arrow.
  // Returns its width, 0 for an empty text.
  static int DrawTextA(CKqBaseDC* dc, CString text, int x, int y, COLORREF colour = (COLORREF)-1, int arrow = 1,
                       int draw = 1, int keepFirst = 0, int rightAlign = 0, int right = 0, int bottom = 0,
                       UINT format = 0, COLORREF background = (COLORREF)-1);
  // Low 16 bits of the type: up (non-zero) or down; high 16 bits: the shape.
  static void DrawArrow(CKqBaseDC* dc, CRect rect, COLORREF colour, DWORD type);
  static void DrawTriangle(CKqBaseDC* dc, int x, int y, int size, int up);
  static void KqDrawGradientRect(CKqBaseDC* dc, CRect rect, COLORREF start, COLORREF end, int horizontal);
  // Direction 0 rows, 1 columns; each part of the colour runs towards the level.
  static void DrawFromTo(CKqBaseDC* dc, CRect rect, int direction, float level, COLORREF colour);
  static void Draw3DStyle(CKqBaseDC* dc, CRect rect, int style, float level, COLORREF colour);
  static void OpenTip(CPoint point, CString text, CString title, void* context = nullptr, DWORD flags = 0);
  static void OpenTip(CPoint point, UINT textId, UINT titleId, void* context = nullptr, DWORD flags = 0);
  static void CloseTip();
  static int LoadBMPImage(CBitmap& bitmap, CString path, CPalette* palette);
  // A resource's bytes as they are (type null: 23). 1 also for an empty resource; 0 when
  // there is none, and then the text is left alone.
  static int LoadLongResource(CString& text, UINT id, const char* type = nullptr);

  // ---- former names, help texts, error log -----------------------------------------------
  int InitStockWhilomNameToBourseInfo(int force = 0);
  CString GetContentsByHelpID(int helpId);
  void ExceptionHandler(const char* text, int length);

 private:
  // Fills a colour record; with a list, appends it there and a copy to the default list.
  void SetColor(ColorProperty& colour, short id, COLORREF value, const char* name, CColorPropertyArray* list,
                int penStyle = -1, int penWidth = 0);
  // Fills a font record; with a list, appends it there and a copy with its own font.
  void SetFont(FontProperty& font, short id, CFont* value, const char* name, CFontPropertyArray* list);
  // Makes an option record; with a list it is appended (and registered by key with a map),
  // and a copy goes to the default list.
  ZetSettingProperty* SetSetting(short id, const char* name, int32_t key, CSettingPropertyArray* list, BYTE type,
                                 const char* value, CMap<int32_t, int32_t, ZetSettingProperty*, ZetSettingProperty*>* map);
  void InitColors();
  void InitFonts();
  void InitSettings();
  void InitCursors();
  void InitSounds();
  // Empties the tables and frees what they own, so that Init can run again.
  void FreeTables();
  void FreeCursorsAndSounds();
  void CreateExpressImages();

  // 1. Colour members.
  ColorProperty m_colors[kColorMembers];
  // 2. Font members.
  FontProperty m_fonts[kFontMembers];
  // 3. Cursors: the system arrow, then the host's cursors.
  HCURSOR m_hCursor[kCursors] = {};
  // 4. Sound file names.
  CString* m_pSound[kSounds] = {};
  // 5. Font zoom, 0.7 to 1.3.
  float m_fFontZoom = 1.0f;
  // 6. The brush of GetBrushByColor.
  CBrush m_brush;
  // 7. The dynamic tip's look.
  ZetDynTipInfo m_dynTip;
  // 8. Formula objects.
  CMapVariabile* m_pExpress = nullptr;
  CMapVariabile* m_pVariabile = nullptr;
  CMapVariabile* m_pFunction = nullptr;
  CSystemFun* m_pSystemFun = nullptr;
  CImageListEx* m_pExpImages[2] = {};
  CArray<void*, void*> m_ayExchange;
  CKqDataSource m_dataSource;
  CMapVariabile* m_pDefTech = nullptr;
  // 9. Default indicator colours (heap records owned here).
  CColorPropertyArray m_ayDefTechColor;
  // 10. Blocks and the default code.
  CStringArray* m_pDefBlock = nullptr;
  CString m_strSelfBlock;
  CString m_strDefBigCode;
  // 11. A value the host reads, and the order-book depth of the side panels.
  WORD m_wHostValue = 0;
  int m_nBuySellDepth = 5;
  // 12. Style mask.
  int64_t m_lStyle = 0;
  // 13. Float font.
  CFont m_fontFloat;
  // 14. The lists a settings dialog shows; the option list owns its records.
  CColorPropertyArray m_ayColor;
  CFontPropertyArray m_ayFont;
  CSettingPropertyArray m_aySetting;
  CMap<int32_t, int32_t, ZetSettingProperty*, ZetSettingProperty*> m_mapSetting;
  // 15. Default copies, owned here.
  CColorPropertyArray m_ayDefColor;
  CFontPropertyArray m_ayDefFont;
  CSettingPropertyArray m_ayDefSetting;
  // 16. Window style.
  WindowStyle m_windowStyle;
};

// The single instance; it lives from library load to unload.
CPublicData* GetZetPublicData();
