/*
 * Turns procedure calls into separator-delimited text and parses the answers into rows of strings.
 * Each procedure class hands its expected field names and function number to the base table; its
 * BuildRequest makes the request text, and ParseAnswer later checks the answer against both.
 * Answer columns may come in another order than the expected fields, so a map from field index to
 * answer column is rebuilt with each well-formed answer. The cell and row getters yield data only
 * while m_nValid is set, which needs a successful parse with at least one row.
 */
#include "infoservice/tables/OracleTables.h"

#include <cstdlib>

namespace {

// The expected result fields of each procedure, spelled as the database has them.
const char* const kRankInfoFields[] = {"l_depart_no",  "l_rank_no",    "c_index_type", "l_rank_type",  "vc_rank_name",
                                       "en_index_max", "en_index_min", "en_rank_fee",  "en_rank_fee1", "en_rank_fee2",
                                       "en_rank_fee3", "l_rank_ts",    "vc_agreement", "en_commision", "l_level"};
const char* const kServiceFields[] = {"l_service_no", "vc_service_site",    "vc_service_name",
                                      "vc_service_type", "vc_service_content", "vc_send_time",
                                      "vc_sources",   "vc_link",            "l_color"};
const char* const kServiceRankListFields[] = {"l_depart_no",     "l_rank_no",       "vc_rank_name",
                                              "l_service_no",    "l_title",         "vc_service_name",
                                              "vc_kind_link",    "vc_service_site", "vc_service_type",
                                              "vc_service_content"};
// ParseAnswer matches these names as text apart from case, so changing a spelling here makes it
// refuse the answer. The order only decides the index k that GetFieldColumn takes.
const char* const kOperatorsFields[] = {"vc_operator_no", "vc_operator_name", "l_depart_no",   "c_operator_kind",
                                        "c_status",       "l_registe_date",   "l_cancel_date", "vc_passwords",
                                        "l_login_times",  "l_modipwd_date"};
const char* const kDepartmentFields[] = {"l_company_no",   "l_depart_no", "vc_branch_no", "vc_region_no",
                                         "vc_depart_name", "vc_manager",  "vc_address",   "vc_tel_no",
                                         "vc_summary",     "l_realcellindex"};
const char* const kOpMenuFields[] = {"vc_operator_no",  "vc_operator_name",  "l_menu_id", "vc_menu_site",
                                     "vc_window_id",    "vc_menu_caption",   "vc_window_caption",
                                     "vc_layout",       "l_help_context",    "l_imageindex"};
const char* const kUserZXOpFields[] = {"l_depart_no",     "vc_user_no",         "l_service_no", "vc_service_site",
                                       "vc_service_name", "vc_service_content", "l_color"};
const char* const kUserLoginFields[] = {"l_depart_no",   "vc_user_no",      "vc_user_name",     "vc_depart_name",
                                        "l_open_star",   "l_date_zx",       "l_hq_depart",      "l_getzx_count",
                                        "l_getzx_date",  "vc_remind_info",  "l_pass",           "l_falg",
                                        "l_zb_appliction", "l_vip_appliction", "vc_rank_no",     "vc_applicate_rank"};
const char* const kOperatorsServiceFields[] = {"c_func_type", "vc_operator_no", "l_service_no", "vc_operator_name",
                                               "vc_service_name"};
const char* const kLoginFields[] = {"l_depart_no", "vc_operator_no", "vc_operator_name", "c_status"};
// With one row, these two fields make the shortest answer ParseAnswer lets through: two counts,
// two names and two values, six items.
const char* const kApplicationFields[] = {"error_no", "error_info"};

// Takes the length from the array type, so a field added to a table is counted without further
// change.
template <size_t N>
constexpr int Count(const char* const (&)[N]) {
  return (int)N;
}

// Request values, each kind in its form.
CString Num(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}
CString Letter(char c) { return CString(c, 1); }

// Names and values pair up by position alone and their numbers are not compared, so both lists
// must have the same length and order.
CString Request(std::initializer_list<const char*> names, std::initializer_list<CString> values) {
  CStringArray n, v;
  for (const char* x : names) n.Add(x);
  for (const CString& x : values) v.Add(x);
  return BuildRequestTable(n, v);
}

}  // namespace

// Writes the column count, a row count of 1, the names and then the values, each followed by the
// byte 1. With | for that byte, names A and B with values 5 and 6 give "2|1|A|B|5|6|". No name or
// value may contain the separator, because it would shift the items after it. An empty value still
// takes up its place.
CString BuildRequestTable(const CStringArray& names, const CStringArray& values) {
  const char sep = '\x01';
  CString text;
  text.Format("%d%c1%c", (int)names.GetSize(), sep, sep);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) text += names[i] + sep;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) text += values[i] + sep;
  return text;
}

CBaseOracleTable::CBaseOracleTable(const CStringArray& names) {
  m_fields.Copy(names);
  // Until an answer is parsed, field k is taken to be column k.
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_columns.Add((UINT)i);
}

CBaseOracleTable::CBaseOracleTable(const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    m_fields.Add(names[i]);
    m_columns.Add((UINT)i);
  }
}

CBaseOracleTable::~CBaseOracleTable() { Reset(); }

// The first row stands for the width of the table; ParseAnswer gives all rows the same number of
// cells.
int CBaseOracleTable::GetColCount() const {
  if (!m_nValid || m_rows.GetSize() == 0) return -1;
  return (int)m_rows[0].GetSize();
}

int CBaseOracleTable::GetRowCount() const { return m_nValid ? (int)m_rows.GetSize() : -1; }

// The column is a position in the answer, not an index into the expected fields; GetFieldColumn
// translates between them. On -1 the output array keeps its old contents.
int CBaseOracleTable::GetColumn(int column, CStringArray& out) const {
  if (!m_nValid || column < 0 || column >= GetColCount()) return -1;
  out.RemoveAll();
  // A row shorter than the column gives an empty string, so the output still has one entry per
  // row.
  for (INT_PTR r = 0; r < m_rows.GetSize(); ++r) out.Add(column < m_rows[r].GetSize() ? m_rows[r][column] : CString());
  return (int)out.GetSize();
}

int CBaseOracleTable::GetRow(int row, CStringArray& out) const {
  if (!m_nValid || row < 0 || row >= GetRowCount()) return -1;
  out.Copy(m_rows[row]);
  return (int)out.GetSize();
}

// An empty result can mean a bad position, no valid data or a cell that is really empty; callers
// who must tell them apart check the counts first.
CString CBaseOracleTable::GetCell(int row, int column) const {
  if (!m_nValid || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColCount()) return CString();
  return m_rows[row][column];
}

// Does not look at m_nValid: it answers from the current map even when no rows are held.
int CBaseOracleTable::GetFieldColumn(int k) const {
  return k >= 0 && k < m_columns.GetSize() ? (int)m_columns[k] : -1;
}

// Goes from the name to the field index, then through the map to the answer's column. An unknown
// name gives an empty string, like an empty cell.
CString CBaseOracleTable::GetFieldCell(int row, const char* field) const {
  const int k = FindStringNoCase(m_fields, field, 0);
  return k < 0 ? CString() : GetCell(row, GetFieldColumn(k));
}

// Drops the rows but keeps the field names and the column map.
void CBaseOracleTable::Reset() {
  m_nValid = 0;
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) m_rows[i].RemoveAll();
  m_rows.RemoveAll();
}

// Accepts an answer in stages: function number, item count, server status, table shape, field
// names, then cells. m_nValid is cleared first, so after a failure at any stage the getters report
// no data, and m_strError holds the reason.
BOOL CBaseOracleTable::ParseAnswer(const SpHead* head) {
  m_nValid = 0;
  m_nErrorNo = 0;
  m_strError.Empty();
  // The function number set by the procedure's constructor ties an answer to its table, so an
  // answer to another procedure is refused before its text is read.
  if (head == nullptr || (int16_t)head->m_nFunction != m_nFunction) {
    m_strError = "无效,或者功能号错误!!";
    return FALSE;
  }
  const char* text = reinterpret_cast<const char*>(head) + sizeof(SpHead);
  CStringArray items;
  // The text is taken by its stated length, so it needs no terminator. An empty text leaves no
  // items and fails the next test.
  if (head->m_nTextLength > 0) SplitStringToArray(CString(text, (int)head->m_nTextLength), items, "\x01");
  const INT_PTR count = items.GetSize();
  if (count < 6) {
    m_strError = "待解析的数据不完整!!";
    return FALSE;
  }
  // An error answer is read as a table of two columns: items 0 to 3 are the counts and names, so
  // the number and message of the first row are items 4 and 5.
  if (head->m_nStatus != 0) {
    m_nErrorNo = atoi(items[4]);
    m_strError.Format("错误号[%d]  信息:%s", m_nErrorNo, (LPCSTR)items[5]);
    return FALSE;
  }
  // Kept in 64 bits so that the product of two large counts from the answer cannot overflow in the
  // check below.
  const long long columns = atoi(items[0]), rows = atoi(items[1]);
  // The items must be exactly two counts, the names and the cells. Two columns and three rows need
  // 2 + 2 + 6 = 10 items. This check also keeps the indexes used below inside the array.
  if (columns < 0 || rows < 0 || columns * rows != count - columns - 2) {
    m_strError = "数据分解完成,传回数据个数和行列不匹配";
    return FALSE;
  }
  // Old rows are freed only now; a failure before this point leaves them in memory, hidden by
  // m_nValid.
  Reset();
  m_columns.RemoveAll();
  m_columns.SetSize(m_fields.GetSize());
  for (INT_PTR k = 0; k < m_columns.GetSize(); ++k) m_columns[k] = 0;
  int matches = 0;
  for (long long i = 0; i < columns; ++i) {
    const int k = FindStringNoCase(m_fields, items[(INT_PTR)(2 + i)], 0);
    // Columns the table does not expect are skipped here, though their cells are still stored and
    // can be read by position.
    if (k < 0) continue;
    // Maps the expected field to its place in the answer: if field 0 arrives as the third column,
    // m_columns[0] becomes 2.
    m_columns[k] = (UINT)i;
    ++matches;
  }
  if (matches != m_fields.GetSize()) {
    m_strError = "返回表结构,和内部存储表格不匹配";
    return FALSE;
  }
  // An answer without rows is a success, but m_nValid stays 0, so GetRowCount then returns -1 and
  // not 0.
  if (columns < 1 || rows < 1) return TRUE;
  m_rows.SetSize((INT_PTR)rows);
  for (long long r = 0; r < rows; ++r) {
    CTNKStringArray& row = m_rows[(INT_PTR)r];
    // Cells follow the counts and names row by row. With two columns, row 1 column 0 is item 2 + 2
    // + 1 * 2 + 0 = 6.
    for (long long c = 0; c < columns; ++c) row.Add(items[(INT_PTR)(columns + 2 + r * columns + c)]);
  }
  m_nValid = m_rows.GetSize() > 0 ? 1 : 0;
  return TRUE;
}

// ---- the procedures ----------------------------------------------------------------------
CSpRankInfoQuery::CSpRankInfoQuery() : CBaseOracleTable(kRankInfoFields, Count(kRankInfoFields)) {
  m_nFunction = 20012;
}
CString CSpRankInfoQuery::BuildRequest(int departNo, int rankNo, char indexType, int rankType,
                                       const CString& auditNo, int auditDepart) {
  // Numbers go as decimal text and the index type as a single character; auditNo is passed on
  // unchanged.
  return Request({"l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_audit_no", "vc_audit_depart"},
                 {Num(departNo), Num(rankNo), Letter(indexType), Num(rankType), auditNo, Num(auditDepart)});
}

CSpServiceQuery::CSpServiceQuery() : CBaseOracleTable(kServiceFields, Count(kServiceFields)) { m_nFunction = 20018; }
CString CSpServiceQuery::BuildRequest(int serviceNo, const CString& auditNo, int auditDepart) {
  return Request({"l_service_no", "vc_audit_no", "vc_audit_depart"}, {Num(serviceNo), auditNo, Num(auditDepart)});
}

CSpServiceRankListQuery::CSpServiceRankListQuery()
    : CBaseOracleTable(kServiceRankListFields, Count(kServiceRankListFields)) {
  m_nFunction = 20037;
}
CString CSpServiceRankListQuery::BuildRequest(int departNo, int rankNo, int serviceNo, int title,
                                              const CString& auditNo, int auditDepart) {
  return Request({"l_depart_no", "l_rank_no", "l_service_no", "l_title", "vc_audit_no", "vc_audit_depart"},
                 {Num(departNo), Num(rankNo), Num(serviceNo), Num(title), auditNo, Num(auditDepart)});
}

CSpOperatorsQuery::CSpOperatorsQuery() : CBaseOracleTable(kOperatorsFields, Count(kOperatorsFields)) {
  m_nFunction = 20003;
}
CString CSpOperatorsQuery::BuildRequest(const CString& operatorNo, int departNo, char kind,
                                        const CString& registerBegin, const CString& registerEnd, char status,
                                        const CString& auditNo, int auditDepart) {
  // The two register dates are sent as the caller wrote them, with no check of their form or
  // order.
  return Request({"vc_operator_no", "l_depart_no", "c_operator_kind", "l_registe_date_begin", "l_registe_date_end",
                  "c_status", "vc_audit_no", "vc_audit_depart"},
                 {operatorNo, Num(departNo), Letter(kind), registerBegin, registerEnd, Letter(status), auditNo,
                  Num(auditDepart)});
}

CSpDepartmentQuery::CSpDepartmentQuery() : CBaseOracleTable(kDepartmentFields, Count(kDepartmentFields)) {
  m_nFunction = 20027;
}
CString CSpDepartmentQuery::BuildRequest(int companyNo, int departNo, const CString& branchNo,
                                         const CString& regionNo, const CString& auditNo, int auditDepart) {
  return Request({"l_company_no", "l_depart_no", "vc_branch_no", "vc_region_no", "vc_audit_no", "vc_audit_depart"},
                 {Num(companyNo), Num(departNo), branchNo, regionNo, auditNo, Num(auditDepart)});
}

CSpOpMenuQuery::CSpOpMenuQuery() : CBaseOracleTable(kOpMenuFields, Count(kOpMenuFields)) { m_nFunction = 20010; }
CString CSpOpMenuQuery::BuildRequest(const CString& operatorNo) { return Request({"vc_operator_no"}, {operatorNo}); }

CSpUserZXOpQuery::CSpUserZXOpQuery() : CBaseOracleTable(kUserZXOpFields, Count(kUserZXOpFields)) {
  m_nFunction = 20054;
}
CString CSpUserZXOpQuery::BuildRequest(const CString& userNo) { return Request({"vc_user_no"}, {userNo}); }

CSpUserLoginQuery::CSpUserLoginQuery() : CBaseOracleTable(kUserLoginFields, Count(kUserLoginFields)) {
  m_nFunction = 20056;
}
CString CSpUserLoginQuery::BuildRequest(const CString& userNo) { return Request({"vc_user_no"}, {userNo}); }

CSpOperatorsSrviceQuery::CSpOperatorsSrviceQuery()
    : CBaseOracleTable(kOperatorsServiceFields, Count(kOperatorsServiceFields)) {
  m_nFunction = 20061;
}
CString CSpOperatorsSrviceQuery::BuildRequest(char funcType, const CString& operatorNo, int serviceNo,
                                              const CString& auditNo, int auditDepart) {
  // Unlike the letters in the other requests, funcType is sent as its character code in decimal:
  // '1' goes out as "49". The cast keeps codes above 127 from turning negative.
  return Request({"c_func_type", "vc_operator_no", "l_service_no", "vc_audit_no", "vc_audit_depart"},
                 {Num((unsigned char)funcType), operatorNo, Num(serviceNo), auditNo, Num(auditDepart)});
}

CSpLoginQuery::CSpLoginQuery() : CBaseOracleTable(kLoginFields, Count(kLoginFields)) { m_nFunction = 20020; }
CString CSpLoginQuery::BuildRequest(int departNo, const CString& operatorNo, const CString& password) {
  return Request({"l_depart_no", "vc_operator_no", "vc_passwords"}, {Num(departNo), operatorNo, password});
}

CSpRankApplicationSet::CSpRankApplicationSet() : CBaseOracleTable(kApplicationFields, Count(kApplicationFields)) {
  m_nFunction = 20030;
}
CString CSpRankApplicationSet::BuildRequest(int departNo, const CString& userNo, char feeType, char applicationType,
                                            const CString& originRank, const CString& rankNo, char state,
                                            char serviceType, int actionIn) {
  // Nine names and nine values, so the text starts with the counts 9 and 1. The fee type,
  // application type, state and service type go as single characters, while actionIn goes as a
  // decimal number.
  return Request({"l_depart_no", "vc_user_no", "c_fee_type", "c_application_type", "vc_origin_rank", "vc_rank_no",
                  "c_state", "c_service_type", "l_action_in"},
                 {Num(departNo), userNo, Letter(feeType), Letter(applicationType), originRank, rankNo, Letter(state),
                  Letter(serviceType), Num(actionIn)});
}
