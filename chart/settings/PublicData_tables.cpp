// The colour, font and option tables: their built-in defaults, the lists a settings dialog
// edits, the default copies the host restores from, and the look-ups by identifier.
#include "KqTools.h"
#include "PublicData.h"

namespace {

// System colours stand in the table as these markers and are read when Init runs.
constexpr COLORREF kSysBtnFace = 0xFF000000u | COLOR_BTNFACE;
constexpr COLORREF kSysBtnText = 0xFF000000u | COLOR_BTNTEXT;
constexpr COLORREF kSysInfoBk = 0xFF000000u | COLOR_INFOBK;
constexpr COLORREF kSysInfoText = 0xFF000000u | COLOR_INFOTEXT;

// A plain COLORREF is 0x00BBGGRR, so its top byte is zero and can't clash with a marker.
// 0xFF00000F (COLOR_BTNFACE is 15) gives GetSysColor(15), while 0x0080FF comes back unchanged. The
// result is a plain colour, so a later change of the Windows scheme isn't seen until the table is
// built again.
COLORREF Resolve(COLORREF value) {
  return (value & 0xFF000000u) == 0xFF000000u ? ::GetSysColor(static_cast<int>(value & 0xFFu)) : value;
}

// One built-in colour. The values have blue in the high byte, so 0x0000FF is red and 0x00FFFF
// yellow. A penStyle of -1 is no GDI pen style and stands in the table together with a width of 0;
// 0 and 2 are PS_SOLID and PS_DOT.
struct ColorRow {
  short id;
  const char* name;
  COLORREF value;
  int penStyle;
  int penWidth;
  // Decides whether the row enters m_ayColor and the default copies. A row with false still fills
  // its record, but GetColorProperty can't find it, because that look-up searches m_ayColor.
  bool listed;
};

// Identifiers 97 to 119 are the default indicator colours.
constexpr short kFirstTechColor = 97;
// Both ends are inclusive, which makes 23 colours. They must stay consecutive in the table, as
// GetDefTechColor counts from the first of them.
constexpr short kLastTechColor = 119;

// The order of the rows is part of the data: outside 97 to 119, each row takes the next slot of
// m_colors. Inserting or moving a row therefore shifts the slot of the rows after it, and code
// that uses m_colors by position would read another colour. Identifier 45 is not used.
const ColorRow kColors[] = {
    {2, "Jadewing菜单文本", 0x00FFFF, -1, 0, false},
    {3, "Jadewing菜单标题文本", 0xFFFF00, -1, 0, false},
    {4, "背景", 0x000000, -1, 0, true},
    {5, "固定文本", 0xE5E5E5, -1, 0, true},
    {6, "名称文本", 0x00FFFF, -1, 0, true},
    {7, "代码文本", 0x00FFFF, -1, 0, true},
    {8, "图元内顶部标题文本", 0x00FFFF, -1, 0, false},
    {9, "上涨", 0x3C3CFF, -1, 0, true},
    {10, "下跌", 0x00E600, -1, 0, true},
    {11, "平盘", 0xFFFFFF, -1, 0, true},
    {12, "总手;手数", 0x00C4C4, -1, 0, true},
    {13, "现手", 0x00C4C4, -1, 0, true},
    {14, "成交额", 0x00C4C4, -1, 0, true},
    {15, "日期/时间", 0xFFFFFF, -1, 0, true},
    {16, "买卖差值", 0xFF54FF, -1, 0, true},
    {17, "横线", 0x000080, -1, 0, true},
    {18, "竖线", 0x000080, -1, 0, true},
    {19, "分时图，网格横线", 0x000080, 0, 1, true},
    {20, "分时图，网格竖线", 0x000080, -1, 0, true},
    {21, "图形边框线", 0x000080, 0, 1, true},
    {22, "图形坐标刻度线", 0x000080, 0, 1, true},
    {23, "日线横坐标文本", 0x0000A8, -1, 0, true},
    {24, "日线纵坐标文本", 0x0000A8, -1, 0, true},
    {25, "成交量纵坐标文本", 0x00CCCC, -1, 0, true},
    {26, "量比纵坐标文本", 0x00CCCC, -1, 0, true},
    {27, "买卖力道纵坐标文本", 0x00CCCC, -1, 0, true},
    {28, "ＡＤＬ纵坐标文本", 0x00CCCC, -1, 0, true},
    {29, "多空纵坐标文本", 0x00CCCC, -1, 0, true},
    {30, "分时图, 价格线", 0xFFFFFF, -1, 0, true},
    {31, "分时图, 中间横线", 0x000080, 0, 2, true},
    {32, "均线", 0x54FFFF, 0, 2, true},
    {33, "成交量跌", 0xFFFF00, -1, 0, true},
    {34, "成交量涨", 0x54FFFF, -1, 0, true},
    {35, "量比指标", 0xFFFFFF, -1, 0, true},
    {36, "ＡＤＬ指标线", 0xFFFFFF, 0, 0, true},
    {37, "多空指标线", 0xFFFFFF, 0, 0, true},
    {38, "买卖力道之买量", 0xFFFFFF, -1, 0, true},
    {39, "买卖力道之卖量", 0x54FFFF, -1, 0, true},
    {40, "日线顶部横线", 0x0000A8, -1, 0, true},
    {41, "上涨线(阳线)", 0x3C3CFF, -1, 0, true},
    {42, "下跌线(阴线)", 0xE6FF00, -1, 0, true},
    {43, "上涨填充(阳线)", 0x000000, -1, 0, true},
    {44, "下跌填充(阴线)", 0xE6FF00, -1, 0, true},
    {46, "图形标题", 0xC0C000, -1, 0, false},
    {47, "图形背景", 0x00C000, -1, 0, false},
    {48, "Tab背景", 0x000000, -1, 0, true},
    {49, "Tab文本", 0xE5E5E5, -1, 0, true},
    {50, "Tab击活背景", 0x000000, -1, 0, true},
    {51, "Tab击活文本", 0x3C3CFF, -1, 0, true},
    {52, "Tab边框", 0x000080, 0, 1, true},
    {53, "Tab左右滚动条", 0x000080, -1, 0, true},
    {54, "移动标记背景", 0x6A240A, -1, 0, false},
    {55, "移动光标线", 0x808080, 0, 1, true},
    {56, "参数修改背景", 0xC0C0C0, -1, 0, true},
    {57, "对话框背景", kSysBtnFace, -1, 0, false},
    {58, "对话框前景", kSysBtnText, -1, 0, false},
    {59, "对话框静态文本背景", kSysBtnFace, -1, 0, false},
    {60, "对话框静态文本前景", kSysBtnText, -1, 0, false},
    {61, "编辑框背景", 0xFFFFFF, -1, 0, false},
    {62, "编辑框前景", kSysBtnText, -1, 0, false},
    {63, "列表框背景", 0xFFFFFF, -1, 0, false},
    {64, "列表框前景", kSysBtnText, -1, 0, false},
    {65, "滚动条背景", 0x000000, -1, 0, true},
    {66, "滚动条前景", 0x000080, -1, 0, true},
    {67, "按钮背景", 0xFFFFFF, -1, 0, false},
    {68, "按钮前景", kSysBtnText, -1, 0, false},
    {69, "列表树背景", 0xFFFFFF, -1, 0, false},
    {70, "列表树前景", kSysBtnText, -1, 0, false},
    {71, "列表控件背景", 0xFFFFFF, -1, 0, false},
    {72, "列表控件前景", kSysBtnText, -1, 0, false},
    {73, "Tab菜单背景", 0xFF0000, -1, 0, true},
    {74, "Tab菜单前景", 0xFFFFFF, -1, 0, true},
    {75, "状态条文本", 0x000000, -1, 0, true},
    {76, "进 度 条", 0x0080FF, -1, 0, true},
    {77, "跑马灯文本", 0xFF54FF, -1, 0, false},
    {78, "报表横线", 0x000080, 0, 1, true},
    {79, "报表竖线", 0x000080, 0, 1, true},
    {80, "成本分布", 0x202020, -1, 0, true},
    {81, "火焰山", 0x0000FF, -1, 0, true},
    {82, "活跃度", 0xFF0000, -1, 0, true},
    {83, "资讯背景颜色", 0x000000, -1, 0, true},
    {84, "资讯前景颜色", 0x00FFFF, -1, 0, true},
    {85, "资讯标题背景颜色", 0x008000, -1, 0, false},
    {86, "资讯标题前景颜色", 0x00FF00, -1, 0, false},
    {87, "日线图，网格横线", 0x0000A8, 2, 0, true},
    {88, "日线图，网格竖线", 0x0000A8, 2, 0, true},
    {89, "加亮背景颜色", 0x000000, 2, 0, true},
    {90, "加亮前景颜色", 0x00FFFF, 2, 0, true},
    {91, "主标题线条", 0xC0C0C0, 2, 1, true},
    {92, "主标题文本填充", 0xC8D0D4, -1, 0, true},
    {93, "主标题条主文本", 0x0000FF, -1, 0, true},
    {94, "主标题条副文本", 0xFF0000, -1, 0, true},
    {95, "报表降序加亮", 0x000000, -1, 0, true},
    {96, "报表升序加亮", 0x000000, -1, 0, true},
    {97, "缺省指标线1", 0xFFFFFF, 0, 1, true},
    {98, "缺省指标线2", 0x00EAEA, 0, 1, true},
    {99, "缺省指标线3", 0xAE00AE, 0, 1, true},
    {100, "缺省指标线4", 0xFFFF00, 0, 1, true},
    {101, "缺省指标线5", 0xFF0000, 0, 1, true},
    {102, "缺省指标线6", 0x00FF00, 0, 1, true},
    {103, "缺省指标线7", 0x808080, 0, 1, true},
    {104, "缺省指标线8", 0x008080, 0, 1, true},
    {105, "缺省指标线9", 0x000080, 0, 1, true},
    {106, "缺省指标线10", 0x808000, 0, 1, true},
    {107, "缺省指标线11", 0x800000, 0, 1, true},
    {108, "缺省指标线12", 0x008000, 0, 1, true},
    {109, "缺省指标线13", 0xFF0000, 0, 1, true},
    {110, "缺省指标线14", 0xC07B7B, 0, 1, true},
    {111, "缺省指标线15", 0x666666, 0, 1, true},
    {112, "缺省指标线16", 0x0000FF, 0, 1, true},
    {113, "缺省指标线17", 0x5BADFF, 0, 1, true},
    {114, "缺省指标线18", 0x32CD32, 0, 1, true},
    {115, "缺省指标线19", 0x71B33C, 0, 1, true},
    {116, "缺省指标线20", 0x00FFFF, 0, 1, true},
    {117, "缺省指标线21", 0x00FF00, 0, 1, true},
    {118, "缺省指标线22", 0x8B8368, 0, 1, true},
    {119, "缺省指标线23", 0xFFFFFF, 0, 1, true},
    {120, "状态条背景", kSysBtnFace, -1, 0, true},
    {121, "tip提示标题背景", kSysInfoBk, -1, 0, true},
    {122, "tip提示标题前景", kSysInfoText, -1, 0, true},
    {123, "tip提示文本背景", kSysInfoBk, -1, 0, true},
    {124, "tip提示文本前景", kSysInfoText, -1, 0, true},
    {125, "报表表头文本", 0xE5E5E5, -1, 0, true},
    {126, "报表固定文本", 0xE5E5E5, -1, 0, true},
    {127, "报表动态文本", 0xE5E5E5, -1, 0, true},
    {128, "报表标题条文本", 0x00FFFF, -1, 0, true},
    {129, "港股买盘标题背景", 0x0000C0, -1, 0, true},
    {130, "港股卖盘标题背景", 0xFF8080, -1, 0, true},
    {131, "港股相关证券标题背景", 0xE18080, -1, 0, true},
    {132, "港股相关证券标题前景", 0xE10000, -1, 0, true},
    {133, "可翻页箭头色", 0x0000FF, -1, 0, true},
    {134, "不可翻页箭头色", 0x767676, -1, 0, true},
    {135, "拆分边框色", 0x000080, 0, 1, true},
    {136, "经纪名色一", 0x000000, -1, 0, true},
    {137, "经纪名色二", 0xFF0000, -1, 0, true},
    {138, "经纪名色三", 0x0000FF, -1, 0, true},
    {139, "报表动态提示背景颜色", 0x000000, -1, 0, true},
    {140, "报表动态提示前景颜色", 0x00FFFF, -1, 0, true},
    {141, "二层切卡分类按钮字体色", 0x000000, -1, 0, true},
    {142, "二层切卡分类按钮高亮字体色", 0xFFFFFF, -1, 0, true},
    {143, "二层切卡子项按钮字体色", 0xFFFFFF, -1, 0, true},
    {144, "二层切卡子项按钮高亮字体色", 0x000000, -1, 0, true},
};
// Of the 142 rows 23 are indicator colours, so m_colors must have room for the other 119. Change
// this count and that array together.
static_assert(sizeof kColors / sizeof kColors[0] == 142);

// One built-in font. Face, height and flags go to CKqTools::CreateFontA as they stand.
struct FontRow {
  // Need not be unique: -1 and 0 each occur twice, on rows that aren't listed, so no identifier
  // look-up meets them. Stored as a WORD, -1 becomes 65535.
  short id;
  const char* name;
  const char* face;
  int height;
  int flags;
  bool listed;
};

// The position in this table, not the identifier, picks the slot in m_fonts. 2002 stands before
// 2001, so m_fonts[1] is 2002 and m_fonts[2] is 2001.
const FontRow kFonts[] = {
    {2000, "Jadewing菜单体文本", "楷体_GB2312", 14, 2, false},
    {2002, "Jadewing菜单标题文本", "楷体_GB2312", 35, 2, false},
    {2001, "指数条", "宋体", 12, 2, true},
    {2003, "固定文本", "宋体", 16, 2, true},
    {2004, "名称标题文本", "宋体", 16, 2, true},
    {2005, "报表字段文本", "宋体", 16, 2, true},
    {2006, "报表固定文本", "宋体", 16, 2, true},
    {2007, "报表动态文本", "System", 16, 2, true},
    {2008, "Tab标签文本", "宋体", 12, 1, true},
    {-1, "F10资讯Tab标签文本", "宋体", 16, 1, false},
    {-1, "页面Tab标签文本", "宋体", 14, 1, false},
    {2009, "资讯浏览", "宋体", 14, 400, true},
    {2010, "横向坐标", "Arial", 12, 400, true},
    {2011, "纵向坐标", "Arial", 12, 400, true},
    {2012, "放大倍数", "Arial", 12, 400, false},
    {2013, "图元顶部标题", "Arial", 12, 400, true},
    {2014, "图元内文本", "Arial", 12, 400, true},
    {2015, "浮动小窗口文本", "Arial", 14, 400, false},
    {2016, "打印标题文本", "宋体", 14, 0, true},
    {2017, "打印页脚文本", "宋体", 12, 0, true},
    {2018, "报表动态提示文本", "Arial", 14, 400, true},
    {2019, "报价代码字体", "system", 16, 2, true},
    {2020, "标题代码字体", "system", 16, 2, true},
    {0, "", "宋体", 16, 2, false},
    {0, "", "宋体", 14, 400, false},
    {2021, "TIP提示标题字体", "Arial", 12, 2, true},
    {2022, "TIP提示文本字体", "Arial", 12, 0, true},
    {2023, "右边小图表格字体", "System", 14, 2, true},
    {2024, "表格大字报价字体", "Courier New", 19, 2, false},
    {2025, "成本分布云文本", "System", 16, 2, true},
    {2026, "港股龙虎榜字体", "System", 16, 2, true},
    {2027, "港股买卖盘字体", "System", 16, 2, true},
    {2028, "LEVEL2表格字体", "Courier New", 14, 1, false},
    {2029, "区间统计标题字体", "Courier New", 12, 1, false},
};
// Every row takes a slot, listed or not, so m_fonts needs at least 34 elements.
static_assert(sizeof kFonts / sizeof kFonts[0] == 34);

// One built-in option, which can be found by id or by key. The type 1 rows have a single bit as
// their key, such as 0x8 or 0x100000, and the type 2 rows a number from 26165 up. The two ranges
// share one map, so a new key must differ from those of both types.
struct SettingRow {
  short id;
  const char* name;
  BYTE type;
  int32_t key;
  // Kept as text for either type. It may be empty, and some values join a number and a label, as
  // in "1,横向表格线", so a reader can't assume a bare number.
  const char* value;
};

// 4046's value is the hot key 0x2007A in decimal: virtual key 0x7A, modifier 2.
const SettingRow kSettings[] = {
    {4000, "分时图, 横坐标", 1, 0x8, "1"},
    {4001, "分时图, 纵坐标", 1, 0x10, "0"},
    {4002, "日线图, 最大最小值加亮显示", 1, 0x1, "0"},
    {4003, "日线图, 横坐标", 1, 0x2, "1"},
    {4004, "日线图, 纵坐标", 1, 0x4, "1"},
    {4005, "日线图, 从右边开始缩放", 1, 0x20, "1"},
    {4006, "日线图, 纵向从底部开始缩放", 1, 0x40, "1"},
    {4007, "分时图, 纵坐标右边显示", 1, 0x800, "0"},
    {4008, "日线图, 曲线任意拖放", 1, 0x1000, ""},
    {4009, "日线图, 不同股票图形叠加", 1, 0x2000, ""},
    {4010, "日线图, 可删除副图", 1, 0x4000, ""},
    {4011, "日线图, 纵向年月日星期显示", 1, 0x8000, ""},
    {4012, "日线图, 当前点需要数据提示", 1, 0x10000, ""},
    {4013, "日线图, 显示除权详细文本", 1, 0x20000, ""},
    {4014, "日线图, 自动除权", 1, 0x40000, ""},
    {4015, "日线图, 向后除权", 1, 0x80000, ""},
    {4016, "日线图, 纵坐标右边显示", 1, 0x100000, "0"},
    {4017, "行情报价, 有行情更新时高亮显示", 1, 0x4000000, "1"},
    {4019, "自动换页时间", 2, 26165, "1"},
    {4020, "涨速比较时间", 2, 26166, ""},
    {4021, "公告新闻保存", 2, 26167, ""},
    {4022, "买入交易费率", 2, 26168, ""},
    {4023, "卖出交易费率", 2, 26169, ""},
    {4024, "多日线天数", 2, 26170, "10"},
    {4025, "主力大单门限", 2, 26177, "500"},
    {4026, "登陆获取最快站点", 2, 26178, "2"},
    {4027, "预警时间间隔", 2, 26171, ""},
    {4028, "多分钟线5分钟数", 2, 26172, "120"},
    {4029, "日线资料存储", 2, 26173, ""},
    {4030, "分笔成交存储", 2, 26174, ""},
    {4031, "默认主图", 2, 26186, "K线"},
    {4032, "多图组合", 2, 26187, "2*2"},
    {4033, "报价分析表格线", 2, 26188, "4,无表格线"},
    {4034, "报表分析表格线", 2, 26189, "4,无表格线"},
    {4035, "财务分析系列表格线", 2, 26190, "1,横向表格线"},
    {4036, "未完成的收益测试", 2, 26191, ""},
    {4037, "多分时组合", 2, 26192, "10"},
    {4038, "中价计算方法", 2, 26193, ""},
    {4039, "计算条件选股, 交易系统时权息校正", 2, 26207, ""},
    {4040, "权息校正时调整成交量成交额", 2, 26208, ""},
    {4041, "自动从本地盘读取数据", 2, 26209, "1"},
    {4042, "开机自动启动预警", 2, 26210, "1"},
    {4043, "关闭系统时提示收盘", 2, 26211, "1"},
    {4044, "系统登录连接后自动更新:系统板块/除权数据/财务数据", 2, 26212, "1"},
    {4045, "快速隐藏时候显示提示", 2, 26213, "1"},
    {4046, "快速隐藏热键", 2, 26228, "131194"},
    {4047, "窗口风格", 2, 26194, "1, 单窗口风格"},
    {4048, "TIP提示文本显示最大行数", 2, 26175, "10"},
    {4049, "TIP提示自动激活等待时间", 2, 26176, "800"},
    {4050, "状态栏使用Windows标准风格", 2, 26214, "0"},
    {4051, "多分时组图中，不使用多图组合", 2, 26215, "1"},
};
// Identifiers 4000 to 4051 without 4018 make 51 rows.
static_assert(sizeof kSettings / sizeof kSettings[0] == 51);

// Makes a second GDI font from the description of the first. The copy has its own handle and
// belongs to the caller, so the live font and its default can be deleted separately. A null font,
// one without a handle, or a failed GDI call gives null.
CFont* CopyFont(CFont* font) {
  if (!font || !font->GetSafeHandle()) return nullptr;
  LOGFONTA lf{};
  if (!font->GetLogFont(&lf)) return nullptr;
  auto* copy = new CFont;
  // On failure the empty wrapper is deleted, so a copy that isn't null has a usable handle.
  if (!copy->CreateFontIndirect(&lf)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

}  // namespace

// Fills the caller's record and, given a list, enters that same object in it, so an edit made
// through the list changes the caller's record. The object must outlive its place in the list. The
// default is a separate heap copy that such edits don't reach.
void CPublicData::SetColor(ColorProperty& colour, short id, COLORREF value, const char* name,
                           CColorPropertyArray* list, int penStyle, int penWidth) {
  // GetColorProperty narrows its argument in the same way, so the two sides compare equal.
  colour.m_wID = static_cast<WORD>(id);
  colour.m_lColor = value;
  colour.m_strName = name;
  colour.m_nPenStyle = penStyle;
  colour.m_nWidth = penWidth;
  if (!list) return;
  // The list and the defaults grow by one record each. With m_ayColor as the list, entry i of both
  // is the same colour.
  list->Add(&colour);
  m_ayDefColor.Add(new ColorProperty(colour));
}

// Stores the font pointer without copying it and overwrites the old one without deleting it, so
// FreeTables has to run before the tables are filled a second time.
void CPublicData::SetFont(FontProperty& font, short id, CFont* value, const char* name, CFontPropertyArray* list) {
  font.m_wID = static_cast<WORD>(id);
  font.m_pFont = value;
  font.m_strName = name;
  if (!list) return;
  list->Add(&font);
  // The default owns its own font, as FreeTables deletes both. If the copy fails, the record is
  // still added with a null font, which keeps the defaults in step with the list.
  m_ayDefFont.Add(new FontProperty(font.m_wID, CopyFont(value), font.m_strName));
}

// Allocates the record and returns it. Once it is in m_aySetting, FreeTables deletes it there, so
// the caller must not.
ZetSettingProperty* CPublicData::SetSetting(short id, const char* name, int32_t key, CSettingPropertyArray* list,
                                            BYTE type, const char* value,
                                            CMap<int32_t, int32_t, ZetSettingProperty*, ZetSettingProperty*>* map) {
  auto* setting = new ZetSettingProperty;
  setting->m_strName = name;
  setting->m_nID = id;
  setting->m_cType = type;
  setting->m_lKey = key;
  setting->m_strValue = value;
  if (!list) return setting;  // the caller keeps an unlisted record
  list->Add(setting);
  ZetSettingProperty* known = nullptr;
  // The first record with a key keeps it. A later one with the same key still enters the list and
  // can be found by its identifier, but not through the map.
  if (map && !map->Lookup(key, known)) map->SetAt(key, setting);
  m_ayDefSetting.Add(new ZetSettingProperty(*setting));
  return setting;
}

// Splits the table over two stores: identifiers 97 to 119 become heap records, the others fill
// m_colors. The counter moves only for the latter, so 96 lands in m_colors[93] and 120 in
// m_colors[94], with no gap for the 23 between them.
void CPublicData::InitColors() {
  int member = 0;
  for (const ColorRow& row : kColors) {
    CColorPropertyArray* list = row.listed ? &m_ayColor : nullptr;
    if (row.id >= kFirstTechColor && row.id <= kLastTechColor) {
      // The same object goes into m_ayColor and m_ayDefTechColor, so GetDefTechColor returns the
      // edited colour, not the built-in one. The untouched value is in m_ayDefColor.
      auto* colour = new ColorProperty;
      SetColor(*colour, row.id, Resolve(row.value), row.name, list, row.penStyle, row.penWidth);
      // This array owns the object; m_ayColor only points to it.
      m_ayDefTechColor.Add(colour);
      continue;
    }
    SetColor(m_colors[member++], row.id, Resolve(row.value), row.name, list, row.penStyle, row.penWidth);
  }
}

void CPublicData::InitFonts() {
  int member = 0;
  for (const FontRow& row : kFonts) {
    // The cast is there because the parameter is not const; the face is a string literal and must
    // not be written to. The result has to be a heap CFont for this row alone, since FreeTables
    // deletes the font of each member.
    CFont* font = CKqTools::CreateFontA(const_cast<char*>(row.face), row.height, row.flags);
    SetFont(m_fonts[member++], row.id, font, row.name, row.listed ? &m_ayFont : nullptr);
  }
}

// All rows are listed, so m_aySetting owns the records and the returned pointers can be dropped.
void CPublicData::InitSettings() {
  for (const SettingRow& row : kSettings)
    SetSetting(row.id, row.name, row.key, &m_aySetting, row.type, row.value, &m_mapSetting);
}

// Undoes the three Init methods. Arrays that only point to records are emptied first, then the
// owners delete theirs, so no list is left with pointers to deleted objects.
void CPublicData::FreeTables() {
  // No delete here: the entries are elements of m_colors or indicator colours that
  // m_ayDefTechColor still owns.
  m_ayColor.RemoveAll();
  m_ayFont.RemoveAll();
  for (INT_PTR i = 0; i < m_ayDefColor.GetSize(); ++i) delete m_ayDefColor[i];
  m_ayDefColor.RemoveAll();
  for (INT_PTR i = 0; i < m_ayDefFont.GetSize(); ++i) {
    // The font goes before the record that holds its pointer. A null from a failed copy is
    // harmless to delete.
    delete m_ayDefFont[i]->m_pFont;
    delete m_ayDefFont[i];
  }
  m_ayDefFont.RemoveAll();
  for (INT_PTR i = 0; i < m_ayDefSetting.GetSize(); ++i) delete m_ayDefSetting[i];
  m_ayDefSetting.RemoveAll();
  for (INT_PTR i = 0; i < m_ayDefTechColor.GetSize(); ++i) delete m_ayDefTechColor[i];
  m_ayDefTechColor.RemoveAll();
  // The map shares its records with m_aySetting, so it is emptied before they are deleted.
  m_mapSetting.RemoveAll();
  for (INT_PTR i = 0; i < m_aySetting.GetSize(); ++i) delete m_aySetting[i];
  m_aySetting.RemoveAll();
  // The member fonts were made by the table; the members themselves stay.
  for (FontProperty& font : m_fonts) {
    delete font.m_pFont;
    // Cleared so that a second call, or a refill, doesn't meet a deleted font.
    font.m_pFont = nullptr;
  }
}

// Returns the live record, so changes through the pointer show wherever that colour is read. A
// colour that isn't listed, such as 46, gives null.
ColorProperty* CPublicData::GetColorProperty(short id) {
  const WORD wanted = static_cast<WORD>(id);
  // Tries the identifier as an index, and accepts the entry only if its own identifier agrees. In
  // the built-in order m_ayColor[9] is colour 14, so a request for 9 goes on to the scan and finds
  // it at index 4.
  if (id >= 0 && id < m_ayColor.GetSize() && m_ayColor[id] && m_ayColor[id]->m_wID == wanted) return m_ayColor[id];
  for (INT_PTR i = 0; i < m_ayColor.GetSize(); ++i)
    if (m_ayColor[i] && m_ayColor[i]->m_wID == wanted) return m_ayColor[i];
  return nullptr;
}

// Searches the listed fonts only, so 2015 gives null although m_fonts holds it.
FontProperty* CPublicData::GetFontProperty(short id) {
  const WORD wanted = static_cast<WORD>(id);
  for (INT_PTR i = 0; i < m_ayFont.GetSize(); ++i)
    if (m_ayFont[i] && m_ayFont[i]->m_wID == wanted) return m_ayFont[i];
  return nullptr;
}

// The argument's type picks the overload: a short is an identifier, an int a key. A bare 4046 is
// an int and would be looked up as a key, which no row has, so callers must pass a short to search
// by identifier.
ZetSettingProperty* CPublicData::GetSettingProperty(short id) {
  for (INT_PTR i = 0; i < m_aySetting.GetSize(); ++i)
    if (m_aySetting[i] && m_aySetting[i]->m_nID == id) return m_aySetting[i];
  return nullptr;
}

// Finds a record by its key through the map, without a scan. An unknown key gives null.
ZetSettingProperty* CPublicData::GetSettingProperty(int key) {
  ZetSettingProperty* setting = nullptr;
  return m_mapSetting.Lookup(key, setting) ? setting : nullptr;
}

// Counts from zero in table order: 0 is identifier 97 and 22 is 119. Anything outside gives null.
ColorProperty* CPublicData::GetDefTechColor(int index) {
  return index >= 0 && index < m_ayDefTechColor.GetSize() ? m_ayDefTechColor[index] : nullptr;
}
