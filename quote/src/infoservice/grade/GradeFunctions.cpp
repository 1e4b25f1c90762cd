/*
 * Turns the grade service's text answers into parallel key and value lists, then into maps and
 * string tables that can fill combo boxes. ParseActionAnswer makes the two lists, and the
 * FillCombo and Build functions take them and require equal lengths. Each map entry keeps its
 * place in nOrder, because the maps have no order of their own, and FindKeyByOrder uses it to list
 * entries as they came. The department number is a global that stands in when a caller passes -1.
 */
#include "infoservice/grade/GradeFunctions.h"

#include <afxwin.h>

#include <evalcore/expression.h>

#include <cstdlib>
#include <vector>

#include "infoservice/grade/GradeTexts.h"

int g_nGradeDepartNo = 0;
int g_nGradeCurrentRank = 0;

namespace {

// The unsigned decimal number a text starts with; false when it starts with none.
bool LeadingUInt(const CString& s, uint32_t& v) {
  // On false, v keeps the caller's value, which is why callers set it to 0 first.
  if (s.IsEmpty() || s[0] < '0' || s[0] > '9') return false;
  v = (uint32_t)strtoul(s, nullptr, 10);
  return true;
}

void Fields(const CString& value, CStringArray& out) {
  out.RemoveAll();
  SplitStringToArray(value, out, "|");
}

}  // namespace

void CGradeStringTable::SetSize(int rows, int columns) {
  // The table owns its rows, so a reference to an old row is invalid after this call.
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) delete m_rows[i];
  m_rows.RemoveAll();
  for (int r = 0; r < rows; ++r) {
    auto* row = new CStringArray;
    row->SetSize(columns);
    m_rows.Add(row);
  }
}

CString BuildGetRankInfoText(int departNo) {
  CString text;
  // Callers pass -1: the department the grade wizard learnt.
  text.Format("Action=getrankinfo\r\ndepart_no=%d\r\n", departNo == -1 ? g_nGradeDepartNo : departNo);
  return text;
}

BOOL ParseActionAnswer(const CString& answer, CString& actionLine, CStringArray& keys, CStringArray& values) {
  if (answer.IsEmpty()) return FALSE;
  CString left, right;
  SplitOnce(answer, left, right, "=");
  // The action line is set even when no data follows and the result is FALSE; keys and values then
  // keep their old contents.
  actionLine = "Action=" + left + "\r\n";
  if (right.IsEmpty()) return FALSE;
  keys.RemoveAll();
  values.RemoveAll();
  CStringArray parts;
  // Writing # for the byte 2, "x=1|A#2|B|C" gives action x, keys 1 and 2, and values "A" and
  // "B|C". Only the first bar splits, so the later fields stay in the value for Fields to
  // separate.
  AnalyzeStr(right, "\x02", parts);
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    if (parts[i].IsEmpty()) continue;
    CString k, v;
    // A part without a bar adds to neither list, which keeps the two the same length.
    if (SplitOnce(parts[i], k, v, "|")) {
      keys.Add(k);
      values.Add(v);
    }
  }
  return values.GetSize() > 0;
}

BOOL GetKeyValue(const CString& key, CHqDataBuffer& buffer, const CStringArray& lines) {
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    CStringArray parts;
    AnalyzeStr(lines[i], "=", parts);
    if (parts.GetSize() < 2 || parts[0].CompareNoCase(key) != 0) continue;
    const CString& v = parts[1];
    if (!buffer.Alloc(v.GetLength() + 1)) return FALSE;
    memcpy(buffer.m_lpszBuffer, (LPCSTR)v, (size_t)v.GetLength());
    return TRUE;
  }
  return FALSE;
}

long GetKeyValueLong(const CString& key, CHqDataBuffer& buffer, const CStringArray& lines) {
  // A missing key and a stored 0 both give 0.
  return GetKeyValue(key, buffer, lines) ? atol(buffer.m_lpszBuffer) : 0;
}

BOOL ParseUIntArray(const CStringArray& strings, uint32_t* out) {
  if (out == nullptr || strings.GetSize() == 0) return FALSE;
  for (INT_PTR i = 0; i < strings.GetSize(); ++i) {
    uint32_t v = 0;
    // out needs room for as many numbers as there are strings. Text that is not a number leaves a
    // marker in its slot, so later numbers keep their index.
    out[i] = LeadingUInt(strings[i], v) ? v : 0xFFFFFFFFu;
  }
  return TRUE;
}

BOOL FindKeyByOrder(int order, long& key, const CZXSrvInfoMap& map) {
  if (map.GetCount() == 0) return FALSE;
  key = -1;
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    long k = 0;
    tagZXSrvInfoValue v;
    map.GetNextAssoc(pos, k, v);
    if (v.nOrder == order) {
      key = k;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetComboItemData(CComboBox* combo, DWORD_PTR& data, int index) {
  data = 0;
  if (combo == nullptr || !::IsWindow(combo->GetSafeHwnd())) return FALSE;
  // A negative index means the current selection, and with nothing selected the call fails with
  // data 0.
  if (index < 0) {
    index = combo->GetCurSel();
    if (index < 0) return FALSE;
  }
  data = combo->GetItemData(index);
  return TRUE;
}

BOOL FillComboFromMap(const CZXSrvInfoMap& map, CComboBox* combo, int selection, BOOL reverse) {
  if (combo == nullptr || map.GetCount() == 0) return FALSE;
  combo->ResetContent();
  const int n = (int)map.GetCount();
  for (int i = 0; i < n; ++i) {
    const int order = reverse ? n - 1 - i : i;
    long key = 0;
    // An order can be missing when a repeated key replaced an earlier entry; the gap is skipped.
    if (!FindKeyByOrder(order, key, map)) continue;
    tagZXSrvInfoValue v;
    map.Lookup(key, v);
    const int at = combo->AddString(v.strName);
    // The key goes to the index AddString returned, since a sorted combo may place the text
    // elsewhere than last.
    if (at >= 0) combo->SetItemData(at, (DWORD_PTR)key);
  }
  // With three entries reversed, selection 0 becomes 3 - 0 - 1 = 2. Selection -1 becomes 3, which
  // is out of range, so nothing is selected.
  const int select = reverse ? n - selection - 1 : selection;
  combo->SetCurSel(select >= 0 && select < n ? select : -1);
  return TRUE;
}

BOOL FillComboFromAnswer(CZXSrvInfoMap& map, const CStringArray& keys, const CStringArray& values, CComboBox* combo,
                         BOOL reverse) {
  if (keys.GetSize() == 0 || keys.GetSize() != values.GetSize()) return FALSE;
  if (combo) combo->ResetContent();
  map.RemoveAll();
  std::vector<uint32_t> numbers((size_t)keys.GetSize());
  if (!ParseUIntArray(keys, numbers.data())) return FALSE;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString name = values[i];
    const int bar = name.Find('|');
    // Only the first field is the name: "A|5" shows as "A".
    if (bar >= 0) name = name.Left(bar);
    tagZXSrvInfoValue v((int)i, name);
    map.SetAt((long)numbers[(size_t)i], v);
  }
  return FillComboFromMap(map, combo, -1, reverse);
}

BOOL BuildRankTables(CZXSrvInfoMap& grades, CGradeStringTable& range, CGradeStringTable& fees,
                     const CStringArray& keys, const CStringArray& values) {
  const int n = (int)keys.GetSize();
  if (n == 0 || values.GetSize() == 0 || values.GetSize() != n) return FALSE;
  CStringArray f;
  Fields(values[0], f);
  // Checked before anything is cleared, so an answer with a malformed first row leaves the map and
  // both tables as they were.
  if (f.GetSize() < 9) return FALSE;
  grades.RemoveAll();
  // Row 0 holds the titles, so answer i fills row i + 1.
  range.SetSize(n + 1, 3);
  range[0][0] = "等级";
  range[0][1] = g_astrGradeCommissionTitle[0];
  range[0][2] = g_astrGradeCommissionTitle[1];
  fees.SetSize(n + 1, 4);
  fees[0][0] = "等级";
  for (int i = 0; i < 3; ++i) fees[0][i + 1] = g_astrGradePeriod[i];
  int accepted = 0;
  for (int i = 0; i < n; ++i) {
    Fields(values[i], f);
    // A row too short leaves its table row blank and makes the final result FALSE, while the good
    // rows are still stored.
    if (f.GetSize() < 10) continue;
    uint32_t grade = 0, number = 0;
    LeadingUInt(keys[i], grade);
    CString text;
    if (!f[7].IsEmpty()) {
      LeadingUInt(f[7], number);
      text = f[9];
      text.Replace("\x03", "\r\n");
    }
    tagZXSrvInfoValue v(accepted, f[0], (int)number, text);
    grades.SetAt((long)grade, v);
    range[i + 1][0] = f[0];
    range[i + 1][1] = f[1] + "-" + f[2] + "元";
    range[i + 1][2] = f[6];
    fees[i + 1][0] = f[0];
    // The fee fields go in reverse, 5, 4, 3, to match the period titles.
    fees[i + 1][1] = f[5] + "元";
    fees[i + 1][2] = f[4] + "元";
    fees[i + 1][3] = f[3] + "元";
    ++accepted;
  }
  return accepted == n;
}

BOOL BuildServiceMaps(CZXServiceGradeMap& serviceGrade, CZXSrvInfoMap& services, CZXSrvInfoMap& grades,
                      const CStringArray& keys, const CStringArray& values) {
  if (keys.GetSize() == 0 || values.GetSize() == 0 || keys.GetSize() != values.GetSize()) return FALSE;
  serviceGrade.RemoveAll();
  services.RemoveAll();
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CStringArray f;
    Fields(values[i], f);
    if (f.GetSize() < 4) continue;
    long k = atol(keys[i]);
    tagZXSrvInfoValue existing;
    // grades is not cleared, so entries from an earlier answer stay and only unknown keys are
    // added.
    if (!grades.Lookup(k, existing)) {
      tagZXSrvInfoValue g((int)grades.GetCount(), f[0]);
      grades.SetAt(k, g);
    }
    const long s = atol(f[1]);
    // The first row kept for a service decides its name and its grade.
    if (services.Lookup(s, existing)) continue;
    CStringArray g;
    SplitStringToArray(f[2], g, ",");
    // A second comma field of 1 or more drops the service: "A,1" is skipped, while "A" and "A,0"
    // are kept.
    if (g.GetSize() == 0 || g[0].IsEmpty() || (g.GetSize() > 1 && atol(g[1]) >= 1)) continue;
    // The count before insertion is the next free order, so the orders run 0, 1, 2 without gaps
    // despite skipped rows.
    tagZXSrvInfoValue v = f[3].IsEmpty() ? tagZXSrvInfoValue((int)services.GetCount(), g[0])
                                         : tagZXSrvInfoValue((int)services.GetCount(), g[0], 1, f[3]);
    services.SetAt(s, v);
    serviceGrade.SetAt(s, k);
  }
  return TRUE;
}
