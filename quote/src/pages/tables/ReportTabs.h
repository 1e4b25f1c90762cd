// The report-tab files, read without a window: "ReportTab.ini" (the shipped defaults) and
// "ReportTabUsr.ini" (the user's copy, written by the report tab dialog), both INI text in
// GBK. A section holds one tab a key: the key is the caption, the value its definition,
// fields separated by ";":
//   page type (hex); page options (hex); market type (hex), or several separated by ","
//   (the first twelve become the market list, the market type is then 0); optional the
//   column-group text; optional the kind (hex); with kind 0x100 the section of its children.
// Empty fields keep their places ("82;300;;40" has an empty market field and the text
// "40"), so no field after an empty one shifts. A definition of five or more fields is a
// grouped tab (a side item of the bar).
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <evalcore/records.h>

namespace kr::quote::tables {

struct ReportTabDefinition {
  CString strCaption;
  PageViewInfo page;
  CString strText;
  int nKind = -1;
  int nFields = 0;
  CString strChildSection;
  std::vector<ReportTabDefinition> children;
  bool IsGrouped() const { return nFields >= 5; }
};

// The definition's fields into out (caption left alone); false for fewer than three.
bool ParseReportTabDefinition(const CString& strValue, ReportTabDefinition& out);

// The keys and values of a section of INI text, in file order, as the profile functions
// read them (names and values trimmed, a quoted value unquoted, ";" lines are comments;
// the first section of that name, compared without regard to case).
struct IniEntry {
  CString strKey;
  CString strValue;
};
std::vector<IniEntry> ReadIniSection(std::string_view text, const CString& strSection);

// The caption of a key that holds "市场名": the name of the market type's instrument type;
// false when the market or the type is not known (the tab is dropped).
using MarketNameLookup = std::function<bool(short nMarket, CString& strName)>;

// The tabs of a section: the user's keys when the user's file has the section with at least
// one key, else the shipped ones; children read the same way per their own section. Tabs
// of fewer than three fields, of an unknown "市场名" market, or whose caption was taken
// (without regard to case) are left out; children are never checked for duplicates and
// have no children of their own.
std::vector<ReportTabDefinition> ReadReportTabs(std::string_view shipped, std::string_view user,
                                                const CString& strSection, const MarketNameLookup& names);

// The section of a page: the frame's fixed tab name when there is one, else the market
// group of the market type in lower-case hex ("1000", "2000", ...).
CString ReportTabSectionOf(const PageViewInfo& page, const CString& strFixedTabName);

}  // namespace kr::quote::tables
