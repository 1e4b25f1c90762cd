// Stored-procedure query tables: request texts of every class, answers read by field name
// whatever their column order, and each failure with its reason.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "answer_fixture.h"
#include "infoservice/tables/OracleTables.h"

using infotest::Table;

namespace {

// A head followed by its text, as the answer check hands it over.
struct HeadAndText {
  // Head and text lie in one run of bytes, because a parser given only the head pointer finds the
  // text right behind it.
  std::vector<char> bytes;
  // The pointer is good only while this object lives. Passing Answer(...).head() straight into a
  // call works because the temporary lasts until the whole expression ends.
  const SpHead* head() const { return reinterpret_cast<const SpHead*>(bytes.data()); }
};
// The function number is compared with the table's own, and a non-zero status marks the text as an
// error table. The status is independent of the text, so a test can combine them freely.
HeadAndText Answer(uint16_t function, int32_t status, const std::string& text) {
  HeadAndText a;
  a.bytes.resize(sizeof(SpHead) + text.size());
  SpHead h{};
  h.m_cOne = 1;
  h.m_cDirection = 1;
  h.m_nFunction = function;
  // Counts the text alone, without the head.
  h.m_nTextLength = (uint32_t)text.size();
  h.m_nStatus = status;
  std::memcpy(a.bytes.data(), &h, sizeof h);
  std::memcpy(a.bytes.data() + sizeof h, text.data(), text.size());
  return a;
}

TEST(OracleTables, DefaultRequestsOfEveryClass) {
  struct Case {
    std::unique_ptr<CBaseOracleTable> table;
    int function;
    std::string request;
  };
  // Each text gives the column count, the row count, the column names and then the values row by
  // row. {"1", "1", "vc_user_no", ""} is therefore one column and one row holding an empty value.
  // Empty values still take their place, or the values after them would shift to other columns.
  Case cases[] = {
      {std::make_unique<CSpRankInfoQuery>(), 20012,
       Table({"6", "1", "l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_audit_no", "vc_audit_depart",
              "10000", "0", "0", "3", "", "0"})},
      {std::make_unique<CSpServiceQuery>(), 20018,
       Table({"3", "1", "l_service_no", "vc_audit_no", "vc_audit_depart", "0", "", "0"})},
      {std::make_unique<CSpServiceRankListQuery>(), 20037,
       Table({"6", "1", "l_depart_no", "l_rank_no", "l_service_no", "l_title", "vc_audit_no", "vc_audit_depart",
              "10000", "0", "0", "0", "", "0"})},
      {std::make_unique<CSpOperatorsQuery>(), 20003,
       Table({"8", "1", "vc_operator_no", "l_depart_no", "c_operator_kind", "l_registe_date_begin",
              "l_registe_date_end", "c_status", "vc_audit_no", "vc_audit_depart", "", "10000", "0", "", "", "a", "",
              "0"})},
      {std::make_unique<CSpDepartmentQuery>(), 20027,
       Table({"6", "1", "l_company_no", "l_depart_no", "vc_branch_no", "vc_region_no", "vc_audit_no",
              "vc_audit_depart", "1", "10000", "", "", "", "0"})},
      {std::make_unique<CSpOpMenuQuery>(), 20010, Table({"1", "1", "vc_operator_no", ""})},
      {std::make_unique<CSpUserZXOpQuery>(), 20054, Table({"1", "1", "vc_user_no", ""})},
      {std::make_unique<CSpUserLoginQuery>(), 20056, Table({"1", "1", "vc_user_no", ""})},
      {std::make_unique<CSpOperatorsSrviceQuery>(), 20061,
       Table({"5", "1", "c_func_type", "vc_operator_no", "l_service_no", "vc_audit_no", "vc_audit_depart", "0", "",
              "0", "", "0"})},
      {std::make_unique<CSpLoginQuery>(), 20020,
       Table({"3", "1", "l_depart_no", "vc_operator_no", "vc_passwords", "10000", "", ""})},
      {std::make_unique<CSpRankApplicationSet>(), 20030,
       Table({"9", "1", "l_depart_no", "vc_user_no", "c_fee_type", "c_application_type", "vc_origin_rank",
              "vc_rank_no", "c_state", "c_service_type", "l_action_in", "10000", "", "0", "3", "0", "0", "1", "1",
              "1"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table->GetFunctionNo(), c.function);
    EXPECT_EQ(std::string((LPCSTR)c.table->GetRequestText()), c.request) << c.function;
    // Building a request brings in no rows: -1 is the row count as long as no answer with rows has
    // been read.
    EXPECT_EQ(c.table->GetRowCount(), -1);
  }
  // A comma stays inside its value.
  EXPECT_EQ(std::string((LPCSTR)CSpUserLoginQuery::BuildRequest("a,b")), Table({"1", "1", "vc_user_no", "a,b"}));
}

TEST(OracleTables, AnswersByFieldName) {
  CSpLoginQuery t;
  // Columns reordered, with one the table does not expect.
  const auto a = Answer(20020, 0,
                        Table({"5", "2", "c_status", "extra", "vc_operator_name", "l_depart_no", "vc_operator_no", "1",
                               "e", "张三", "10000", "op1", "0", "f", "李四", "10001", "op2"}));
  // The table's fields are matched to the answer by name. l_depart_no is field 0 but arrives as
  // column 3, c_status is field 3 but arrives as column 0, and the unexpected "extra" does not get
  // the answer refused.
  ASSERT_TRUE(t.ParseAnswer(a.head())) << (LPCSTR)t.GetErrorText();
  EXPECT_EQ(t.IsValid(), 1);
  EXPECT_EQ(t.GetRowCount(), 2);
  // Counts the columns that arrived, "extra" included, and not the four fields of the table.
  EXPECT_EQ(t.GetColCount(), 5);
  EXPECT_EQ(t.GetFieldColumn(0), 3) << "l_depart_no";
  EXPECT_EQ(t.GetFieldColumn(3), 0) << "c_status";
  EXPECT_EQ(t.GetFieldCell(1, "vc_operator_no"), "op2");
  // Field names match whatever their case.
  EXPECT_EQ(t.GetFieldCell(0, "VC_OPERATOR_NAME"), "张三");
  CStringArray column;
  // GetColumn takes the position in the answer, not the field number: 4 is vc_operator_no here. It
  // returns the number of rows, or -1 for a column past the last.
  EXPECT_EQ(t.GetColumn(4, column), 2);
  EXPECT_EQ(column[1], "op2");
  EXPECT_EQ(t.GetColumn(5, column), -1);
  // Rows count from 0, so row 2 is past the two that arrived and reads as empty text. An unknown
  // field number gives -1 instead.
  EXPECT_EQ(t.GetCell(2, 0), "");
  EXPECT_EQ(t.GetFieldColumn(9), -1);

  // Zero rows: accepted, nothing valid.
  ASSERT_TRUE(t.ParseAnswer(
      Answer(20020, 0, Table({"4", "0", "l_depart_no", "vc_operator_no", "vc_operator_name", "c_status"})).head()));
  // The same object held two rows a moment ago, so an empty answer must also clear what the
  // earlier one left.
  EXPECT_EQ(t.IsValid(), 0);
  EXPECT_EQ(t.GetRowCount(), -1);
}

TEST(OracleTables, FailuresAndTheirReasons) {
  struct Case {
    const char* name;
    uint16_t function;
    int32_t status;
    std::string text;
    const char* error;
    int errorNo;
  };
  // The first failing check decides the reason. The "other function" text also disagrees with its
  // counts, yet the function is what gets reported. "Too few items" adds up as 1 x 1 but is still
  // too short to be an answer. Three columns by two rows need 6 values, not 7. The huge counts
  // would overflow a 32-bit product, and must end as a plain mismatch.
  const Case cases[] = {
      {"other function", 20012, 0, Table({"1", "1", "a", "b", "c", "d"}), "无效,或者功能号错误!!", 0},
      {"too few items", 20020, 0, Table({"1", "1", "a", "b"}), "待解析的数据不完整!!", 0},
      {"error table", 20020, 1, Table({"2", "1", "error_no", "error_info", "7", "没有此人"}),
       "错误号[7]  信息:没有此人", 7},
      {"3 x 2 with 7 values", 20020, 0, Table({"3", "2", "a", "b", "c", "1", "2", "3", "4", "5", "6", "7"}),
       "数据分解完成,传回数据个数和行列不匹配", 0},
      {"a column missing", 20020, 0,
       Table({"3", "1", "l_depart_no", "vc_operator_no", "vc_operator_name", "1", "2", "3"}),
       "返回表结构,和内部存储表格不匹配", 0},
      {"huge counts", 20020, 0, Table({"2147483647", "2147483647", "a", "b", "c", "d"}),
       "数据分解完成,传回数据个数和行列不匹配", 0},
  };
  for (const Case& c : cases) {
    // A new table for each case, so no error text or number can carry over from the one before.
    CSpLoginQuery t;
    EXPECT_FALSE(t.ParseAnswer(Answer(c.function, c.status, c.text).head())) << c.name;
    EXPECT_EQ(std::string((LPCSTR)t.GetErrorText()), c.error) << c.name;
    // Only an error table gives a number, read from its error_no column. The other refusals leave
    // it at 0.
    EXPECT_EQ(t.GetErrorNo(), c.errorNo) << c.name;
    EXPECT_EQ(t.IsValid(), 0);
  }
  CSpLoginQuery t;
  EXPECT_FALSE(t.ParseAnswer(nullptr));
}

}  // namespace
