// The fixed texts the formula library names its categories, special roots, tab pages and
// function kinds with. They double as keys: a tree's name decides its category and pages
// are found by name. Made once while the library loads (library_statics.cpp).
#pragma once

#include <afx.h>

namespace formulary {

// Formula categories as the low bits of a formula's type.
enum : int {
  kCategoryIndicator = 1,
  kCategoryCondition = 2,
  kCategoryTrading = 4,
  kCategoryColorKLine = 8,
  kCategoryRecycleBin = 0x10,
  kCategoryUnion = 0x11,
  kCategoryCurrentSelection = 0x12,
};

extern const CString g_strIndicator;        // "技术指标"
extern const CString g_strCondition;        // "条件筛选"
extern const CString g_strTrading;          // "交易系统"
extern const CString g_strColorKLine;       // "五彩Ｋ线" (the Ｋ is full width)
extern const CString g_strRecycleBin;       // "回收站"
extern const CString g_strUnion;            // "组合条件"
extern const CString g_strOther;            // "其它"
extern const CString g_strCurrentSelection; // "当前<基本面/行情>选股"
extern const CString g_strFirstLine;        // "第1条指标线"
extern const CString g_strTabGroups;        // "公式组"
extern const CString g_strTabAll;           // "所有"
extern const CString g_strTabCommon;        // "常用"
extern const CString g_strTabOwn;           // "自编"
// Function kinds 0..11, by the engine's function type.
extern const CString g_strFunctionKinds[12];

// The category of a name, compared without case: 1, 2, 4, 8, 0x11, 0x10; 0 for others.
int GetCategoryType(const CString& name);
// The page name of a formula category (1, 2, 4, 8); the fallback page for any other.
const CString& CategoryName(int category);

}  // namespace formulary
