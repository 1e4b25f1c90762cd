/*
 * Runs a modal three-step wizard fed by a chain of service answers. OnInitDialog shows a waiting
 * page and sends the user query; an answer enters through WindowProc, goes to ProcessAnswer, and
 * its handler fills the shared maps and tables before sending the next request, so the order is
 * 20056, 20012, 20037. The rank map has to be filled before the service answer arrives, because
 * its order values fix the rows of the service matrix. ShowStep draws the page for m_nStep and, at
 * step 2, confirms the choice and sends the application as 20030.
 */
#include "infoservice/grade/ZiXunUserGrade.h"

#include <KqFilePath.h>
#include <Log.h>
#include <SysbenchMessages.h>
#include <WriteReadStandardConfig.h>

#include "dialogs/agreement/DlgAgreement.h"
#include "frame/host/ShellWindowHooks.h"
#include "html/leftinfo/LeftInfoPage.h"
#include "infoservice/grade/GradeTexts.h"
#include "infoservice/grade/grade_res.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"

namespace {

constexpr UINT kShowMessage = WM_USER + 1000;
const char kMessageCaption[] = "资讯等级申请协议";
const char kLegend[] = "※:表示不提供此项服务  △:表示只能浏览资讯标题  ●:表示可以查看资讯内容\r\n";

CString OrchidraFile() { return CKqFilePath::GetPath(4) + "Orchidra.ini"; }

// The items of kind 3 in a grade field ("kind|number|name" apart by 0x02): the last wins.
bool LastServiceGrade(const CString& field, int& number, CString& name) {
  // The outputs are written only when a kind 3 item is found, so the caller's starting values
  // survive a field without one. The items "3|2|A" and "3|5|B" give 5 and B.
  CStringArray items;
  SplitStringToArray(field, items, "\x02");
  bool found = false;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    CStringArray f;
    if (SplitStringToArray(items[i], f, "|") != 3 || atoi(f[0]) != 3) continue;
    number = atoi(f[1]);
    name = f[2];
    found = true;
  }
  return found;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZiXunUserGrade, CZetBaseDialog)
  ON_BN_CLICKED(IDC_GRADE_PREV, &CZiXunUserGrade::OnPrevStep)
  ON_BN_CLICKED(IDC_GRADE_NEXT, &CZiXunUserGrade::OnNextStep)
  ON_BN_CLICKED(IDC_GRADE_AUTO_PROMPT, &CZiXunUserGrade::OnAutoPromptClicked)
  ON_CBN_SELCHANGE(IDC_GRADE_METHOD, &CZiXunUserGrade::OnSelChangeMethod)
  ON_CBN_SELCHANGE(IDC_GRADE_RANK, &CZiXunUserGrade::OnSelChangeRank)
  ON_NOTIFY(NM_CLICK, IDC_GRADE_COMMISSION, &CZiXunUserGrade::OnCommissionRowChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_GRADE_COMMISSION, &CZiXunUserGrade::OnCommissionRowChanged)
  ON_NOTIFY(NM_CLICK, IDC_GRADE_MATRIX, &CZiXunUserGrade::OnMatrixNotify)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_GRADE_MATRIX, &CZiXunUserGrade::OnMatrixNotify)
END_MESSAGE_MAP()

CZiXunUserGrade::CZiXunUserGrade(CWnd* parent) : CZetBaseDialog(IDD_ZIXUN_USER_GRADE, parent), m_key(this) {
  RegisterNotifyWindow(this);
}

// Pairs with the registration in the constructor, so the object does not stay registered beyond
// its lifetime.
CZiXunUserGrade::~CZiXunUserGrade() { UnregisterNotifyWindow(this); }

INT_PTR CZiXunUserGrade::DoModalType(void*, int mode) {
  m_nMode = mode;
  return CZetBaseDialog::DoModal();
}

// The lists and combos are attached before the first request goes out, because the answer handlers
// write into them.
BOOL CZiXunUserGrade::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  GetWindowText(m_strCaption);
  CZXHTMLTableArray().WriteHtmlFile();
  m_matrix.SubclassDlgItem(IDC_GRADE_MATRIX, this);
  m_commission.SubclassDlgItem(IDC_GRADE_COMMISSION, this);
  m_method.SubclassDlgItem(IDC_GRADE_METHOD, this);
  m_rank.SubclassDlgItem(IDC_GRADE_RANK, this);
  {
    CClientDC dc(this);
    // The width is measured in the dialog's own font, and the old font goes back before the device
    // context is destroyed. A zero width keeps the default of 8.
    CFont* old = dc.SelectObject(GetFont());
    const CSize a = dc.GetTextExtent("A");
    if (a.cx > 0) m_nLetterWidth = a.cx;
    dc.SelectObject(old);
  }
  // Item data 1 is what OnSelChangeMethod copies into m_nMethod, and step 2 goes on only with that
  // value.
  const int method = m_method.AddString(g_astrGradeIndexType[0]);
  m_method.SetItemData(method, 1);
  m_method.SetCurSel(method);
  m_strUserNo = m_userLoginQuery.GetFieldCell(0, "vc_user_no");
  m_strDepartNo = m_userLoginQuery.GetFieldCell(0, "l_depart_no");
  g_nGradeDepartNo = atoi(m_strDepartNo);
  for (CListCtrl* list : {&m_commission, &m_matrix})
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_nStep = 0;
  m_nMethod = m_nRankChoice = m_nPeriod = -1;
  int prompt = 0;
  // The stored value is the reverse of the check box: 0 means checked. A failed read counts as 0,
  // so without a setting the box starts checked.
  if (!CWriteReadStandardConfig::ReadConfigInt("GradePatchrunPrompt", "PatchrunPrompt", prompt, OrchidraFile()))
    prompt = 0;
  CheckDlgButton(IDC_GRADE_AUTO_PROMPT, prompt == 0 ? BST_CHECKED : BST_UNCHECKED);
  // Step -1 is the waiting page, which ShowStep keeps up while the matrix list is empty.
  m_nStep = -1;
  ShowStep();
  SendUserLoginQuery();
  return TRUE;
}

void CZiXunUserGrade::OnOK() { CZetBaseDialog::OnOK(); }

// Escape and the close box ask first, as "退出" does.
void CZiXunUserGrade::OnCancel() { OnExitApply(); }

// Asks with No as the default button, then calls the base OnCancel directly; this class's own
// OnCancel would come straight back here.
void CZiXunUserGrade::OnExitApply() {
  if (MessageBox("您确定退出申请？", m_strCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
    CZetBaseDialog::OnCancel();
}

void CZiXunUserGrade::OnAutoPromptClicked() {
  // Written in the reversed sense that OnInitDialog reads: checked is 0, unchecked is 1.
  const int value = IsDlgButtonChecked(IDC_GRADE_AUTO_PROMPT) == BST_CHECKED ? 0 : 1;
  CWriteReadStandardConfig::WriteSectionInt("GradePatchrunPrompt", "PatchrunPrompt", value, OrchidraFile());
}

LRESULT CZiXunUserGrade::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The test against 0 keeps WM_NULL, whose number is 0, from matching while g_nNotifyMessage is
  // not set.
  if (message == g_nNotifyMessage && g_nNotifyMessage != 0) {
    long n = 0;
    if (const char* payload = InfoAnswerPayload(reinterpret_cast<const CNI_ReceiveData*>(lParam), m_key.Get(), n)) {
      ProcessAnswer(payload, n);
      return 1;
    }
    return 0;
  }
  if (message == kShowMessage) {
    if (wParam == 1 && lParam != 0) {
      const Message& m = *reinterpret_cast<const Message*>(lParam);
      ::MessageBoxA(m.owner ? m.owner->GetSafeHwnd() : nullptr, m.text, m.caption, m.style);
    }
    return 1;
  }
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

// With wait set, SendMessage returns after the box is closed; otherwise PostMessage returns at
// once. The posted pointer is used after this call has ended, so the text lives in the member
// m_message and not in a local.
LRESULT CZiXunUserGrade::ShowMessageAsync(const CString& text, int wait) {
  m_message.owner = this;
  m_message.text = text;
  m_message.caption = kMessageCaption;
  m_message.style = MB_ICONINFORMATION;
  if (wait) return SendMessage(kShowMessage, 1, (LPARAM)&m_message);
  return PostMessage(kShowMessage, 1, (LPARAM)&m_message);
}

// Mode 0 replaces the text, any other mode appends to it, and mode 2 also starts a new line if
// there is text already: "a" plus "b" gives "a\r\nb". An id without a control is ignored.
void CZiXunUserGrade::SetItemTextMode(int id, const CString& text, int mode) {
  CWnd* item = GetDlgItem(id);
  if (item == nullptr) return;
  CString now;
  if (mode != 0) item->GetWindowText(now);
  if (mode == 2 && !now.IsEmpty()) now += "\r\n";
  item->SetWindowText(now + text);
}

// Brings the dialog to a blank state with both step buttons off. The pages for steps -1, 0 and 1
// start from it and then turn on only what they need, so a control added to one page must be
// listed here too.
void CZiXunUserGrade::ResetControls() {
  for (int id : {IDC_GRADE_MATRIX, IDC_GRADE_COMMISSION, IDC_GRADE_RANK, IDC_GRADE_METHOD, IDC_GRADE_METHOD_LABEL,
                 IDC_GRADE_RANK_LABEL, IDC_GRADE_APPLY_OK, IDC_GRADE_UPDATE, IDC_GRADE_RELOGIN, IDC_GRADE_UNUSED_LIST,
                 IDC_GRADE_UNUSED_COMBO})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  for (int id : {IDC_GRADE_PREV, IDC_GRADE_NEXT})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
}

// Row 0 of the table becomes the column titles, so table row r lands in list item r - 1. An empty
// table leaves the list as it was.
void CZiXunUserGrade::FillListFromTable(CListCtrl& list, const CGradeStringTable& table, const int* widths,
                                        int select, int fullRow) {
  if (!::IsWindow(list.GetSafeHwnd()) || table.GetSize() == 0 || table[0].GetSize() == 0) return;
  list.DeleteAllItems();
  // Deleting a column moves the rest down, so column 0 is removed until the call fails.
  while (list.DeleteColumn(0)) {
  }
  if (fullRow == 1) list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  for (INT_PTR c = 0; c < table[0].GetSize(); ++c)
    list.InsertColumn((int)c, table[0][c], LVCFMT_LEFT, widths ? widths[c] : 80);
  for (int r = 1; r < table.GetSize(); ++r) {
    const CStringArray& row = table[r];
    const int item = list.InsertItem(r - 1, row.GetSize() > 0 ? row[0] : CString());
    for (INT_PTR c = 1; c < row.GetSize(); ++c) list.SetItemText(item, (int)c, row[c]);
    list.SetItemData(item, 0);
  }
  // The last valid item is two less than the table size: 5 rows give items 0 to 3. Passing -1
  // selects nothing.
  if (select >= 0 && select <= table.GetSize() - 2) {
    list.SetItemState(select, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(select, FALSE);
  }
}

// The wizard's key goes into both the head and the request, the same key WindowProc uses to pick
// out the answers. If no head can be built, nothing is sent.
void CZiXunUserGrade::SendTable(const CString& text, uint16_t function) {
  CHqDataBuffer block;
  if (BuildSpHead(text, function, m_key.Get(), block) > 0) SendRecordRequest(block, m_key.Get());
}

void CZiXunUserGrade::SendUserLoginQuery() {
  SendTable(CSpUserLoginQuery::BuildRequest(GetCommUserName()), 20056);
}

// The label is put in front only when the table reports error number 0; with any other number the
// error text stands alone.
void CZiXunUserGrade::Failed(const CBaseOracleTable& table, const char* label) {
  CString text = table.GetErrorText();
  if (table.GetErrorNo() == 0) text = CString(label) + text;
  ShowMessageAsync(text, 0);
}

// Messages are posted from here and not shown directly, so the handler can return before a box
// opens.
void CZiXunUserGrade::ProcessAnswer(const char* payload, long length) {
  const SpAnswer answer = CheckSpAnswer(payload, length);
  if (answer.lengthWarning) ShowMessageAsync("Worning!!!!", 0);
  if (answer.kind == SpAnswer::kDrop) return;
  if (answer.kind == SpAnswer::kMessage) {
    ShowMessageAsync(CString(answer.text, (int)answer.textLength), 0);
    return;
  }
  // The head lies right before its table text.
  const auto* head = reinterpret_cast<const SpHead*>(answer.text - sizeof(SpHead));
  // The function number tells which query object parses the text. A failed parse reports and
  // returns before the handler runs, so the next request in the chain is not sent.
  switch (answer.head.m_nFunction) {
    case 20056:
      if (!m_userLoginQuery.ParseAnswer(head)) return Failed(m_userLoginQuery, "验证用户...");
      return OnUserLogin();
    case 20012:
      if (!m_rankInfoQuery.ParseAnswer(head)) return Failed(m_rankInfoQuery, "验证等级...");
      return OnRankInfo();
    case 20037:
      if (!m_serviceRankListQuery.ParseAnswer(head)) return Failed(m_serviceRankListQuery, "获取资讯对应服务...");
      return OnServiceRankList();
    case 20030:
      if (!m_rankApplicationSet.ParseAnswer(head)) return Failed(m_rankApplicationSet, "申请等级...");
      ShowMessageAsync("申请完成", 0);
      return;
    default:
      return;
  }
}

// Publishes the department and, when a kind 3 item exists, the grade through the shared globals;
// step 2 later sends that grade as the origin of the application.
void CZiXunUserGrade::OnUserLogin() {
  const CBaseOracleTable& t = m_userLoginQuery;
  m_strUserNo = t.GetFieldCell(0, "vc_user_no");
  m_strDepartNo = t.GetFieldCell(0, "l_depart_no");
  SetDlgItemText(IDC_GRADE_USER, "用户：" + m_strUserNo + "  名称：" + t.GetFieldCell(0, "vc_user_name"));
  CString level = "您目前等级：";
  g_nGradeDepartNo = atoi(m_strDepartNo);
  int number = 0;
  CString name;
  if (LastServiceGrade(t.GetFieldCell(0, "vc_rank_no"), number, name)) {
    g_nGradeCurrentRank = number;
    level += name;
  }
  SetDlgItemText(IDC_GRADE_LEVEL, level);
  SendTable(m_rankInfoQuery.GetRequestText(), 20012);
}

void CZiXunUserGrade::OnRankInfo() {
  const CBaseOracleTable& t = m_rankInfoQuery;
  const int rows = t.GetRowCount();
  // An answer without rows leaves the map and table as they were, but the chain still goes on to
  // the service request below.
  if (t.GetColCount() >= 1 && rows >= 1) {
    m_rankMap.RemoveAll();
    // One extra row holds the titles; the five columns are the grade name and the four commission
    // titles.
    m_commissionTable.SetSize(rows + 1, 5);
    m_commissionTable[0][0] = "等级";
    for (int i = 0; i < 4; ++i) m_commissionTable[0][i + 1] = g_astrGradeCommissionTitle[i];
    for (int i = 0; i < rows; ++i) {
      CString agreement = t.GetFieldCell(i, "vc_agreement");
      agreement.Replace("\x03", "\r\n");
      // The order is the row index i, so the same grade is table row i + 1 and list item i. The
      // agreement text is kept in the value for step 2 to show.
      tagZXSrvInfoValue v(i, t.GetFieldCell(i, "vc_rank_name"), atoi(t.GetFieldCell(i, "l_rank_ts")), agreement);
      m_rankMap.SetAt(atol(t.GetFieldCell(i, "l_rank_no")), v);
      CStringArray& row = m_commissionTable[i + 1];
      row[0] = v.strName;
      row[1] = GradeIndexTypeName(atoi(t.GetFieldCell(i, "c_index_type")));
      row[2] = t.GetFieldCell(i, "en_index_max");
      row[3] = t.GetFieldCell(i, "en_index_min");
      row[4] = t.GetFieldCell(i, "en_commision");
    }
    int applied = 0;
    CString appliedName;
    LastServiceGrade(m_userLoginQuery.GetFieldCell(0, "vc_applicate_rank"), applied, appliedName);
    tagZXSrvInfoValue found;
    // A grade number that the map lacks, such as the starting 0 when no application is on record,
    // normally falls back to order 0.
    const int order = m_rankMap.Lookup(applied, found) ? found.nOrder : 0;
    FillComboFromMap(m_rankMap, &m_rank, order, TRUE);
    int widths[5];
    // Each column is ten letters wide: a letter width of 8 gives 80 pixels.
    for (int& w : widths) w = 10 * m_nLetterWidth;
    FillListFromTable(m_commission, m_commissionTable, widths, -1, 1);
  }
  SendTable(m_serviceRankListQuery.GetRequestText(), 20037);
}

// Works in two passes over the answer: the first numbers the services, which fixes the table size,
// and the second marks the cells. Rows come from the rank map's order, columns from the service
// map's.
void CZiXunUserGrade::OnServiceRankList() {
  const CBaseOracleTable& t = m_serviceRankListQuery;
  const int rows = t.GetRowCount();
  if (t.GetColCount() >= 1 && rows >= 1) {
    m_serviceMap.RemoveAll();
    // Only rows whose site field is exactly one character long take part. Both passes must use the
    // same test, or the second would look for services the first never numbered.
    auto counted = [&](int r) { return t.GetFieldCell(r, "vc_service_site").GetLength() == 1; };
    for (int r = 0; r < rows; ++r) {
      if (!counted(r)) continue;
      const long service = atol(t.GetFieldCell(r, "l_service_no"));
      const int grade = atoi(t.GetFieldCell(r, "l_rank_no"));
      tagZXSrvInfoValue v;
      if (m_serviceMap.Lookup(service, v)) {
        v.nNumber |= grade;
      } else {
        // The count before insertion is the new order, so services are numbered 0, 1, 2 by first
        // appearance and get columns 1, 2, 3.
        v = tagZXSrvInfoValue((int)m_serviceMap.GetCount(), t.GetFieldCell(r, "vc_service_name"), grade,
                              t.GetFieldCell(r, "vc_service_content"));
      }
      m_serviceMap.SetAt(service, v);
    }
    const int grades = (int)m_rankMap.GetCount(), services = (int)m_serviceMap.GetCount();
    m_serviceTable.SetSize(grades + 1, services + 1);
    // Each cell below the titles starts as not offered, so a pair of grade and service missing
    // from the answer keeps that mark.
    for (int g = 0; g <= grades; ++g)
      for (int s = 0; s <= services; ++s) m_serviceTable[g][s] = g == 0 || s == 0 ? "" : "※";
    // The map is walked in no useful order, so each name is placed by its stored order.
    POSITION pos = m_serviceMap.GetStartPosition();
    while (pos) {
      long key = 0;
      tagZXSrvInfoValue v;
      m_serviceMap.GetNextAssoc(pos, key, v);
      m_serviceTable[0][v.nOrder + 1] = v.strName;
    }
    pos = m_rankMap.GetStartPosition();
    while (pos) {
      long key = 0;
      tagZXSrvInfoValue v;
      m_rankMap.GetNextAssoc(pos, key, v);
      // Rank rows with equal numbers share one map entry, so an order can reach past the count:
      // numbers 1, 2, 2 give a count of 2 but leave order 2, which has no row here.
      if (v.nOrder >= 0 && v.nOrder < grades) m_serviceTable[v.nOrder + 1][0] = v.strName;
    }
    for (int r = 0; r < rows; ++r) {
      if (!counted(r)) continue;
      tagZXSrvInfoValue grade, service;
      if (!m_rankMap.Lookup(atol(t.GetFieldCell(r, "l_rank_no")), grade) ||
          !m_serviceMap.Lookup(atol(t.GetFieldCell(r, "l_service_no")), service) || grade.nOrder >= grades)
        continue;
      // A title flag of 1 means the content can be read, anything else titles only, as the legend
      // explains. If a pair occurs twice, the later row wins.
      m_serviceTable[grade.nOrder + 1][service.nOrder + 1] = atoi(t.GetFieldCell(r, "l_title")) == 1 ? "●" : "△";
    }
    FillListFromTable(m_matrix, m_serviceTable, nullptr, -1, 1);
  }
  m_nStep = 0;
  ShowStep();
}

// Returns FALSE when step 2 cannot go on or the user declines the question, which tells OnNextStep
// to go back. A step outside -1 to 2 becomes 0.
BOOL CZiXunUserGrade::ShowStep() {
  if (m_nStep < -1 || m_nStep > 2) m_nStep = 0;
  if (m_nStep == -1) {
    if (m_matrix.GetItemCount() == 0) {
      ResetControls();
      m_matrix.ShowWindow(SW_SHOW);
      SetDlgItemText(IDC_GRADE_TITLE, "正在下载...等级对应服务明细表");
      SetDlgItemText(IDC_GRADE_NEXT, "下一步");
      SetDlgItemText(IDC_GRADE_NOTES, "正在下载相应数据.请耐心等待.....");
      return TRUE;
    }
    m_nStep = 0;
  }
  if (m_nStep == 0) {
    ResetControls();
    m_matrix.ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_GRADE_TITLE, "等级对应服务明细表");
    SetDlgItemText(IDC_GRADE_NEXT, "下一步");
    GetDlgItem(IDC_GRADE_NEXT)->EnableWindow(TRUE);
    CString notes = kLegend;
    // Going by order and not by map position lists the services in the same sequence as the matrix
    // columns.
    for (int order = 0; order < (int)m_serviceMap.GetCount(); ++order) {
      long key = 0;
      if (!FindKeyByOrder(order, key, m_serviceMap)) continue;
      tagZXSrvInfoValue v;
      m_serviceMap.Lookup(key, v);
      notes += v.strName + "=" + v.strText + "\r\n";
    }
    SetDlgItemText(IDC_GRADE_NOTES, notes);
    return TRUE;
  }
  if (m_nStep == 1) {
    OnSelChangeMethod();
    return TRUE;
  }
  // Step 2: the confirmation, the agreement and the application.
  GetDlgItem(IDC_GRADE_PREV)->EnableWindow(FALSE);
  GetDlgItem(IDC_GRADE_NEXT)->EnableWindow(FALSE);
  if (m_nMethod != 1) return FALSE;
  // The choice counts from 1, so no selection (-1) becomes 0 and is refused below.
  m_nRankChoice = m_rank.GetCurSel() + 1;
  m_nPeriod = 0;
  if (m_nRankChoice <= 0) return FALSE;
  CString gradeName, methodName;
  m_rank.GetLBText(m_nRankChoice - 1, gradeName);
  m_method.GetWindowText(methodName);
  CString commission;
  // Starts at 1 to pass over the title row. Without a matching name the commission stays empty.
  for (int r = 1; r < m_commissionTable.GetSize(); ++r)
    if (m_commissionTable[r][0].CompareNoCase(gradeName) == 0) {
      commission = m_commissionTable[r][4];
      break;
    }
  // The marks are replaced as plain text and never go through Format, so both percent signs belong
  // to the text searched for.
  CString summary = g_astrGradeWizardText[1];
  summary.Replace("%%s1", gradeName);
  summary.Replace("%%s2", commission);
  SetItemTextMode(IDC_GRADE_NOTES, summary, 2);
  CString question = g_astrGradeWizardText[0] + "\r\n";
  question.Replace("%%s", methodName);
  question += summary;
  if (MessageBox(question, m_strCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return FALSE;
  // The item data is used as the key of m_rankMap, the grade number stored by OnRankInfo, and is
  // also what the application sends.
  const long grade = (long)m_rank.GetItemData(m_nRankChoice - 1);
  tagZXSrvInfoValue v;
  if (!m_rankMap.Lookup(grade, v)) return FALSE;
  CDlgAgreement agreement(this);
  if (agreement.ShowAgreement(kMessageCaption, v.strText) == IDOK) {
    CString origin, rank;
    origin.Format("%d", g_nGradeCurrentRank);
    rank.Format("%ld", grade);
    // Period and method travel as single digit characters: period 0 becomes '0' and method 1
    // becomes '1'. This works only for values 0 to 9.
    SendTable(CSpRankApplicationSet::BuildRequest(atoi(m_userLoginQuery.GetFieldCell(0, "l_depart_no")),
                                                  m_userLoginQuery.GetFieldCell(0, "vc_user_no"),
                                                  (char)('0' + m_nPeriod), '3', origin, rank, '2',
                                                  (char)('0' + m_nMethod), 1),
              20030);
  }
  return TRUE;
}

// Also draws the page for step 1, since ShowStep calls it directly.
void CZiXunUserGrade::OnSelChangeMethod() {
  // A selection is forced first because the item data read below needs a valid index.
  if (m_method.GetCurSel() < 0) m_method.SetCurSel(0);
  ResetControls();
  for (int id : {IDC_GRADE_METHOD, IDC_GRADE_METHOD_LABEL, IDC_GRADE_RANK, IDC_GRADE_RANK_LABEL})
    GetDlgItem(id)->ShowWindow(SW_SHOW);
  m_nMethod = (int)m_method.GetItemData(m_method.GetCurSel());
  if (m_nMethod == 1) {
    m_commission.ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_GRADE_TITLE, "等级对应佣金明细表");
  }
  SetDlgItemText(IDC_GRADE_NEXT, "申请");
  GetDlgItem(IDC_GRADE_PREV)->EnableWindow(TRUE);
  GetDlgItem(IDC_GRADE_NEXT)->EnableWindow(TRUE);
  m_method.SetFocus();
}

// Moves ahead first and takes the step back if ShowStep refuses: from 1 to 2 and back to 1. The
// second ShowStep redraws page 1 and so turns the buttons on again.
void CZiXunUserGrade::OnNextStep() {
  ++m_nStep;
  if (!ShowStep()) {
    --m_nStep;
    ShowStep();
  }
}

void CZiXunUserGrade::OnPrevStep() {
  --m_nStep;
  ShowStep();
}

// The combo runs in the reverse order of the list: with 5 entries, row 0 selects entry 4 and row 4
// selects entry 0. A click outside the rows gives item -1 and is ignored.
void CZiXunUserGrade::OnCommissionRowChanged(NMHDR* notify, LRESULT* result) {
  const auto* item = reinterpret_cast<const NMLISTVIEW*>(notify);
  const int entries = m_rank.GetCount();
  if (item && item->iItem >= 0 && item->iItem < entries) m_rank.SetCurSel(entries - item->iItem - 1);
  *result = 0;
}

void CZiXunUserGrade::OnMatrixNotify(NMHDR*, LRESULT* result) { *result = 0; }

// The same reversal as in OnCommissionRowChanged. Selecting the row raises LVN_ITEMCHANGED, which
// sets the combo to the entry it already has; SetCurSel sends no CBN_SELCHANGE, so the two
// handlers do not chase each other.
void CZiXunUserGrade::OnSelChangeRank() {
  const int sel = m_rank.GetCurSel();
  if (sel < 0) return;
  const int item = m_commission.GetItemCount() - sel - 1;
  m_commission.EnsureVisible(item, TRUE);
  m_commission.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int RunZiXunGradeWizard(CWnd* owner) {
  CZiXunUserGrade wizard(owner);
  return (int)wizard.DoModalType(nullptr, 0);
}

namespace {
// The shell's command 30027 and the grade notices open the wizard through this slot.
const bool g_gradeSlotFilled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::InfoGrade] =
      [](const kr::quote::ShellDialogArgs& args) { return RunZiXunGradeWizard(args.owner); };
  return true;
}();
}  // namespace
