// The arbitrage analysis: the spread formula of two instruments written and compiled, the
// page of that name opened with its indicator set.
#include "dialogs/charttools/TLFXdlg.h"

#include <KqBaseMainFrame.h>
#include <KqView.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cstring>

#include "CutTechAnalysis.h"
#include "app/bindings/ApiCompile.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "frame/KqChildFrame.h"
#include "info/split/KqSplitViewBase.h"
#include "pages/cutpage/IndicatorFavorites.h"

namespace kr::quote::spread {

// For example, "IF-50 A" becomes "IF50A". A name made only of dropped characters comes out empty,
// which ComposeSpreadSource answers with 0.
CString FormulaIdentifier(const CString& name) {
  CString out;
  const int n = name.GetLength();
  for (int i = 0; i < n; ++i) {
    // Without the unsigned cast, bytes from 0x81 up would be negative where char is signed, and
    // the lead-byte test would fail. A lead byte with nothing after it is dropped.
    const unsigned char c = (unsigned char)name[i];
    if (c >= 0x81 && c <= 0xFE && i + 1 < n) {  // a GBK pair stays whole
      out += name.Mid(i, 2);
      ++i;
    } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      out += (char)c;
    }
  }
  return out;
}

// The numbers follow SpreadChoice::field, where 1 is the close; it shares the default branch with
// any value out of range.
LPCSTR FieldName(int field) {
  switch (field) {
    case 0: return "open";
    case 2: return "HIGH";
    case 3: return "low";
    default: return "close";
  }
}

// With names A and B, codes X and Y, field 1, method 0, operator "-" and the default data, the
// source is A:"X$close",1073807360; then B:"Y$close",1073807360; then 计算结果:A-B; each on its own
// line. With method 1 the mark moves from the first two lines to the last. source is written only
// when the result is 1.
int ComposeSpreadSource(const SpreadChoice& choice, CString& source, CString* message) {
  const CString n1 = FormulaIdentifier(choice.name1), n2 = FormulaIdentifier(choice.name2);
  if (n1.IsEmpty() || n2.IsEmpty()) return 0;
  CString hide;
  if (choice.method == 0) hide.Format(",%i", kHideMark);
  CString line1, line2;
  line1.Format("%s:\"%s$%s\"%s;\r\n", (LPCSTR)n1, (LPCSTR)choice.code1, FieldName(choice.field), (LPCSTR)hide);
  line2.Format("%s:\"%s$%s\"%s;\r\n", (LPCSTR)n2, (LPCSTR)choice.code2, FieldName(choice.field), (LPCSTR)hide);
  if (choice.op.IsEmpty()) return 0;
  // The first missing variable ends the check, so message names just one. The caller may pass null
  // when it wants no text.
  for (const auto& [text, var] : {std::pair{&choice.data1, "d1"}, std::pair{&choice.data2, "d2"}}) {
    if (text->Find(var) < 0) {
      if (message) message->Format("请使用默认的变量名\" %s \"！", var);
      return -1;
    }
  }
  CString d1 = choice.data1, d2 = choice.data2;
  // Only here do the variables become the line names defined above: "d1*10" with the name A gives
  // "A*10", and each occurrence is replaced.
  d1.Replace("d1", n1);
  d2.Replace("d2", n2);
  CString result;
  if (choice.method == 0)
    result.Format("计算结果:%s%s%s;\r\n", (LPCSTR)d1, (LPCSTR)choice.op, (LPCSTR)d2);
  else
    result.Format("计算结果:%s%s%s,%i;\r\n", (LPCSTR)d1, (LPCSTR)choice.op, (LPCSTR)d2, kHideMark);
  source = line1 + line2 + result;
  return 1;
}

}  // namespace kr::quote::spread

namespace {

constexpr WPARAM kApplyIndicators = 0x1007;
constexpr char kName[] = "套利分析";

CString Shown(const StockUserInfo* stock) { return stock->GetCode() + " - " + stock->GetName(); }

// A page of analysis units shows its chart inside a unit: the unit's shown page takes the
// indicators and the instrument (the unit itself would keep them to itself).
CView* ShownPageView(CView* view) {
  // The limit bounds the walk through nested splitters, which follows the first pane each time. A
  // null view fails the cast and is returned as null, which OnOK then reports as a page it could
  // not open.
  for (int depth = 0; depth < 16; ++depth) {
    auto* unit = dynamic_cast<CKqSplitViewBase*>(view);
    if (!unit) break;
    if (unit->HasSplitter()) {
      view = unit->GetFirstPane();
      continue;
    }
    if (CViewCutPage* shown = unit->GetActiveTabPage()) view = shown;
    break;
  }
  return view;
}

}  // namespace

// The position in this array is the field number, so the ids are not in numeric order.
// OnInitDialog uses the first and last as the range of the radio group, so they must stay the
// smallest and largest.
const int CTLFXdlg::kFieldIds[4] = {10307, 10324, 10308, 10325};

BEGIN_MESSAGE_MAP(CTLFXdlg, CZetBaseDialog)
  ON_BN_CLICKED(CTLFXdlg::kChoose1, &CTLFXdlg::OnChoose1)
  ON_BN_CLICKED(CTLFXdlg::kChoose2, &CTLFXdlg::OnChoose2)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CTLFXdlg::OnDragData)
END_MESSAGE_MAP()

CTLFXdlg::CTLFXdlg(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {}

BOOL CTLFXdlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The controls are attached by hand here, after the base call, and have to be attached before
  // anything below fills or reads them.
  m_edit1.SubclassDlgItem(kEdit1, this);
  m_edit2.SubclassDlgItem(kEdit2, this);
  m_operator.SubclassDlgItem(kOperator, this);
  if (m_operator.GetCount() == 0)
    for (LPCSTR op : {"+", "-", "*", "/"}) m_operator.AddString(op);
  // Index 1 is "-" when the box was filled above and keeps the order of insertion.
  m_operator.SetCurSel(1);
  // Edit 1 and its slot are the target from the start, so the active page's instrument and any
  // early drag go to instrument 1.
  m_pCurEdit = &m_edit1;
  m_ppCurStock = &m_pStock1;
  if (CKqChildFrame* frame = GetActiveChildFrame())
    if (auto* view = dynamic_cast<CKqView*>(frame->GetActivePageView()); view && view->GetStock())
      TakeInstrument(CKqBaseMainFrame::GetStockUserInfo(&view->GetStock()->m_stockCode, 0));
  CheckRadioButton(kFieldIds[0], kFieldIds[3], kFieldIds[m_nField >= 0 && m_nField < 4 ? m_nField : 1]);
  CheckRadioButton(kMethodFirst, kMethodOverlay, m_nMethod == 1 ? kMethodOverlay : kMethodFirst);
  SetDlgItemText(kData1, "d1");
  SetDlgItemText(kData2, "d2");
  return TRUE;
}

// Slot and text change together, so the edit shows what OnOK will use. The pointer is kept, not a
// copy, so the instrument must outlive the dialog. A failed lookup arrives as null and leaves the
// earlier choice in place.
void CTLFXdlg::TakeInstrument(const StockUserInfo* stock) {
  if (!stock || !m_pCurEdit || !m_ppCurStock) return;
  *m_ppCurStock = stock;
  m_pCurEdit->SetWindowText(Shown(stock));
}

void CTLFXdlg::Choose(CEdit* edit, const StockUserInfo** slot) {
  // The target is switched before the selection dialog runs and stays switched after a cancel, so
  // a later drag goes to the edit whose button was pressed last.
  m_pCurEdit = edit;
  m_ppCurStock = slot;
  PageViewInfo picked;
  CDlgSelStock dlg(this);
  dlg.m_wSelectMode = CDlgSelStock::kPickOne;
  dlg.m_nMarket = 0x4000;
  dlg.m_pPageInfo = &picked;
  if (dlg.DoModal() != IDOK || !GetActiveChildFrame()) return;
  CodeInfo code{};
  // This copies as many bytes as CodeInfo has, starting at m_nMarket, so market and code must lie
  // in PageViewInfo one after the other in CodeInfo's layout.
  std::memcpy(&code, &picked.m_nMarket, sizeof code);
  TakeInstrument(CKqBaseMainFrame::GetStockUserInfo(&code, 0));
}

void CTLFXdlg::OnChoose1() { Choose(&m_edit1, &m_pStock1); }
void CTLFXdlg::OnChoose2() { Choose(&m_edit2, &m_pStock2); }

LRESULT CTLFXdlg::OnDragData(WPARAM, LPARAM lParam) {
  const auto* key = reinterpret_cast<const KqCurKeyInfo*>(lParam);
  if (!m_pCurEdit || !m_ppCurStock || !key || !GetActiveChildFrame()) return 0;
  CodeInfo code{};
  code.m_marketType = key->m_nMarket;
  // The length is that of the target field, so the code in the dragged key must be at least as
  // long.
  std::memcpy(code.m_code, key->m_szCode, sizeof code.m_code);
  TakeInstrument(CKqBaseMainFrame::GetStockUserInfo(&code, 0));
  return 0;
}

// If no field button is checked, m_nField keeps its value; the method falls back to 0 unless the
// overlay button is checked.
void CTLFXdlg::ReadControls() {
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(kFieldIds[i])) m_nField = i;
  m_nMethod = IsDlgButtonChecked(kMethodOverlay) ? 1 : 0;
}

void CTLFXdlg::Say(LPCSTR text) { MessageBox(text, AfxGetAppName(), MB_OK); }

int CTLFXdlg::BuildSpreadFormula(CExpression* formula) {
  if (!m_pStock1 || !m_pStock2) return 0;
  kr::quote::spread::SpreadChoice choice;
  choice.name1 = m_pStock1->GetName();
  choice.code1 = m_pStock1->GetCode();
  choice.name2 = m_pStock2->GetName();
  choice.code2 = m_pStock2->GetCode();
  choice.field = m_nField;
  choice.method = m_nMethod;
  if (const int sel = m_operator.GetCurSel(); sel >= 0) m_operator.GetLBText(sel, choice.op);
  GetDlgItemText(kData1, choice.data1);
  GetDlgItemText(kData2, choice.data2);
  CString source, message;
  const int made = kr::quote::spread::ComposeSpreadSource(choice, source, &message);
  // A negative result has been explained to the user here, so OnOK stays silent on it; for 0 OnOK
  // shows its own message.
  if (made < 0) Say(message);
  if (made <= 0) return made;
  if (!g_pApiCompile || !formula) return 0;
  // The compiler takes the address of a pointer to the text. Both are locals, so it has to be done
  // with them when the call returns.
  CString* text = &source;
  return g_pApiCompile->OnMessage(JW_USER_DRAGDATA, reinterpret_cast<WPARAM>(&text), reinterpret_cast<LPARAM>(formula));
}

// Each early return skips the base OnOK, so the dialog stays open for another try. The formula is
// compiled before the page is opened, so a formula error leaves the pages as they were.
void CTLFXdlg::OnOK() {
  ReadControls();
  if (!m_pCurEdit || !m_pStock1 || !m_pStock2) return Say("必须选择代码！");
  CPublicData* settings = GetZetPublicData();
  CExpression* formula = settings ? settings->GetExpress("TLFX", 1) : nullptr;
  if (!formula) return Say("套利分析公式没有定义！");
  const int built = BuildSpreadFormula(formula);
  if (built < 0) return;
  if (built == 0) return Say("解析套利分析公式错误！");
  CKqChildFrame* frame = CKqChildFrame::OpenPageByName(kName, 1);
  if (!frame) return Say("套利分析页面不存在！");
  CView* pageView = ShownPageView(frame->GetActivePageView());
  auto* view = dynamic_cast<CKqView*>(pageView);
  if (!view) return Say("打开套利分析页面错误！");
  TechWizardArray items;
  if (LoadFavorite(kName, items) > 0) {
    CArray<CCutTechAnalysis::PaneDescription*, CCutTechAnalysis::PaneDescription*> panes;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
      auto* pane = new CCutTechAnalysis::PaneDescription;
      pane->name = items[i]->name;
      pane->more.Copy(items[i]->params);
      panes.Add(pane);
    }
    // SendMessage returns only after the page has handled the list, so the descriptions can be
    // freed right after it. The page must copy whatever it wants to keep.
    pageView->SendMessage(JW_USER_DRAGDATA, kApplyIndicators, reinterpret_cast<LPARAM>(&panes));
    for (INT_PTR i = 0; i < panes.GetSize(); ++i) delete panes[i];
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  } else {
    // A missing indicator set does not stop the work: the instrument is still shown and the dialog
    // still closes.
    Say("套利分析组合图不存在，请手手工加入！");
  }
  view->SetStock(const_cast<StockUserInfo*>(m_pStock1));
  // The page's chart takes the instrument as a page of it opens (the chart and its
  // indicators stay); the frame then asks for its data.
  PageViewInfo shown = *view->GetPageInfo();
  view->CreatePage(&shown, 1, 1, nullptr, 0);
  frame->RequestData();
  CZetBaseDialog::OnOK();
}
