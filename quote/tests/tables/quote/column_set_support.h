// What the column-set tests share: a program profile and a column-group file of their own,
// and a table that builds its columns from the set it shows, as the report tables do.
#pragma once

#include <afxwin.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "KqFilePath.h"
#include "kr/paths.h"
#include "quote_table_support.h"
#include "settings/TemplateFile.h"

namespace quotetest {

// The profile section that names the column set of each report tab.
constexpr const char* kTabSection = "报表TAB对应的抬头";

inline void RemoveFile(const CString& path) {
  std::string native;
  if (kr::ResolvePath(path, &native)) std::remove(native.c_str());
}

// Columns from the set's template; the quote table itself keeps none of its own.
class SetTable : public CKqGridTable {
 public:
  void OnColumnsChanged(CString strColumnSet) override {
    ++builds;
    const CString name = strColumnSet.IsEmpty() ? GetTableKind() : strColumnSet;
    TemplateFile::TemplateRecords records;
    LoadColorSchemeByKind(name, 4, &records);
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
      if (records[i]->GetSize() > 0) AddColumn((WORD)std::atoi(records[i]->GetAt(0)));
    TemplateFile::FreeTemplateRecords(records);
    CKqGridTable::OnColumnsChanged(strColumnSet);
  }
  std::vector<WORD> ColumnIds() {
    std::vector<WORD> ids;
    for (INT_PTR i = 0; i < m_ayColumn.GetSize(); ++i) ids.push_back(m_ayColumn[i]->m_nColumnID);
    return ids;
  }
  int builds = 0;
};

class ColumnSetTest : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    profile_ = CKqFilePath::GetPath(4) + "column_set_test.ini";
    RemoveFile(profile_);
    RemoveFile(TemplateFile::GetTemplateFilePath(4));
    app_.m_pszProfileName = profile_;
  }
  void TearDown() override {
    app_.m_pszProfileName = nullptr;
    RemoveFile(profile_);
    RemoveFile(TemplateFile::GetTemplateFilePath(4));
    QuoteTableTest::TearDown();
  }
  // A table on the report tab "行情" of a market page, whose columns come from the set the
  // profile names for the tab; its window shows eight data rows whole unless told.
  void BuildSetTable(SetTable& table, const char* initialSet, int height = 27 + 20 * 8 + 2) {
    table.m_bAutoDelete = 0;
    table.SetReportTab("行情");
    app_.WriteProfileString(kTabSection, "行情", initialSet);
    PageViewInfo page;
    page.m_nOptions = CKqGridTable::kSourceMarket;
    page.m_nMarket = 0x1101;
    table.SetPageInfo(&page);
    CreateWithHeading(table, CRect(0, 0, 590, height));
  }
  // A set in TableColGroup.cfg: keys "0", "1", ... in order.
  void WriteSet(const char* name, std::initializer_list<int> ids) {
    int key = 0;
    for (int id : ids) {
      char k[16], v[16];
      std::snprintf(k, sizeof k, "%d", key++);
      std::snprintf(v, sizeof v, "%d", id);
      ::WritePrivateProfileStringA(name, k, v, TemplateFile::GetTemplateFilePath(4));
    }
  }

  CString profile_;
  CWinApp app_{"column_set_test"};
};

}  // namespace quotetest
