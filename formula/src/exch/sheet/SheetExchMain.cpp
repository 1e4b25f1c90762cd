/*
 * Runs the back-test wizard: it hands the engine's setting to five pages, starts and stops the
 * engine, and turns the engine's notifications into what the user sees. A plain run ends in a
 * separate result dialog, while an optimising run adds a sixth page listing parameter sets. The
 * number of pages decides the execute button's caption, and that caption in turn decides what the
 * button does, so pages are added or removed before ShowRunState is called. The tab strip follows
 * the active page and asks OnTabSelect before it moves.
 */
#include "exch/sheet/SheetExchMain.h"

#include <KqTools.h>
#include <SysbenchMessages.h>

#include <cerrno>
#include <cstring>

#include "exch/dialogs/DlgSingleExchCalcResult.h"
#include "exch/exch_res.h"
#include "exch/pages/WizPageExch.h"

namespace {
constexpr const char* kTitle = "评测系统提示";
const char* const kCircled[] = {"①", "②", "③", "④", "⑤"};
}  // namespace

BEGIN_MESSAGE_MAP(CSheetExchMain, CZetNewWizDialog)
  ON_BN_CLICKED(IDC_EXCH_BACK, &CSheetExchMain::OnBackButton)
  ON_BN_CLICKED(IDC_EXCH_NEXT, &CSheetExchMain::OnNextButton)
  ON_BN_CLICKED(IDC_EXCH_EXECUTE, &CSheetExchMain::OnExecuteButton)
  ON_BN_CLICKED(IDC_EXCH_CLOSE, &CSheetExchMain::OnCloseButton)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CSheetExchMain::OnCompileData)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CSheetExchMain::OnDragData)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CSheetExchMain::CSheetExchMain(CWnd* parent) : CZetNewWizDialog(IDD_EXCH_SHEET, parent) {}

// The result dialog was given the address of m_engine, so it must go here, while the engine member
// still exists.
CSheetExchMain::~CSheetExchMain() {
  if (m_pSingleResult) {
    if (m_pSingleResult->GetSafeHwnd()) m_pSingleResult->DestroyWindow();
    delete m_pSingleResult;
  }
  // Another sheet may have put its own engine here since; only our own pointer is cleared.
  if (g_pCurExchCalc == &m_engine) g_pCurExchCalc = nullptr;
}

void CSheetExchMain::Report(int line, const char* text) {
  CString report;
  report.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZorozavEruVed", "SheetExchMain", line, text);
  CKqTools::WriteError(report, nullptr);
}

void CSheetExchMain::Warn(const char* text) { MessageBox(text, kTitle, MB_OK | MB_ICONWARNING); }

BOOL CSheetExchMain::OnInitDialog() {
  SetPlaceholderID(IDC_EXCH_PLACEHOLDER);
  // The engine's notifications are addressed to this window, under the message that the map routes
  // to OnCompileData.
  m_engine.Msg().m_hWnd = GetSafeHwnd();
  m_engine.Msg().m_nMsg = JW_USER_COMPILEDATA;
  g_pCurExchCalc = &m_engine;
  TExchSetting& s = m_engine.Setting();
  auto* select = new CWizPageExchSelIndicator(this);
  AddPage(select, IDD_EXCH_SELECT);
  select->SetRecord(&s);
  auto* buy = new CWizPageExchBuy(this);
  AddPage(buy, IDD_EXCH_BUY);
  buy->SetRecord(&s.m_buy);
  auto* sell = new CWizPageExchSell(this);
  AddPage(sell, IDD_EXCH_SELL);
  sell->SetRecord(&s.m_sell);
  auto* model = new CWizPageExchModel(this);
  AddPage(model, IDD_EXCH_MODEL);
  model->SetRecord(&s.m_model);
  AddPage(new CWizPageExchResult(this), IDD_EXCH_RESULT);
  m_wndProgress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(0, 0, 0, 0), this, IDC_EXCH_PROGRESS);
  m_wndProgress.ShowWindow(SW_HIDE);
  m_wndTabs.Create(this, IDC_EXCH_TABS, 5, CRect(0, 0, 0, 0));
  // The item's data is the page's template id, by which SyncTab finds it. This needs the five
  // template ids to be consecutive and in page order: i = 2 gives "③" and IDD_EXCH_SELECT + 2,
  // which must be the sell page.
  for (int i = 0; i < 5; ++i) m_wndTabs.SetItem(i, kCircled[i], IDD_EXCH_SELECT + i);
  m_wndTabs.SetItem(-1, nullptr, 0);  // lays the texts out
  // The callback is static, so the window handle travels as the user value and OnTabSelect turns
  // it back into the sheet.
  m_wndTabs.SetCallback(&CSheetExchMain::OnTabSelect, reinterpret_cast<LPARAM>(GetSafeHwnd()));
  m_wndTabs.SetCurSel(0);
  CRect client;
  GetClientRect(&client);
  client.left += 4;
  CRect strip;
  if (CWnd* back = GetDlgItem(IDC_EXCH_BACK)) {
    CRect b;
    back->GetWindowRect(&b);
    ScreenToClient(&b);
    // The strip fills the space left of the Back button. With that button at left 200, top 300,
    // bottom 323 and the client starting at 4, it runs from (4, 301) to (192, 322).
    strip = CRect(client.left, b.top + 1, b.left - 8, b.bottom - 1);
  } else {
    strip = CRect(client.left, client.bottom - 20, client.left + 100, client.bottom - 10);
  }
  // Both controls get the same rectangle, because ShowRunState shows one and hides the other.
  m_wndProgress.MoveWindow(&strip);
  m_wndTabs.MoveWindow(&strip);
  m_wndTabs.ShowWindow(SW_SHOW);
  const BOOL result = CZetNewWizDialog::OnInitDialog();
  // The placeholder only gives the pages their place; shown, it would paint over them.
  if (CWnd* placeholder = GetDlgItem(IDC_EXCH_PLACEHOLDER)) placeholder->ShowWindow(SW_HIDE);
  return result;
}

BOOL CSheetExchMain::PreTranslateMessage(MSG* msg) {
  if (CZetNewWizPage* page = GetActivePage(); page && page->PreTranslateMessage(msg)) return TRUE;
  return CZetNewWizDialog::PreTranslateMessage(msg);
}

void CSheetExchMain::ShowRunState(bool running) {
  if (running) {
    SetDlgItemText(IDC_EXCH_EXECUTE, "停止");
    m_wndTabs.ShowWindow(SW_HIDE);
    m_wndProgress.ShowWindow(SW_SHOW);
  } else {
    // Six pages mean that the parameter sets are present, so the button offers their details
    // instead of a new run.
    SetDlgItemText(IDC_EXCH_EXECUTE, GetPageCount() >= 6 ? "详情" : "执行");
    m_wndProgress.ShowWindow(SW_HIDE);
    m_wndTabs.ShowWindow(SW_SHOW);
  }
  m_wndProgress.SetPos(0);
}

LRESULT CSheetExchMain::OnCompileData(WPARAM code, LPARAM value) {
  switch (static_cast<int>(code)) {
    case kExchProgress:
      m_wndProgress.SetPos(static_cast<int>(value));
      break;
    case kExchStarted:
      ShowRunState(true);
      // The setting is closed to changes for the run. ConvertParamFromExpress here is answered by
      // ConvertParamToExpress when the run stops, fails or is done.
      m_engine.SetAcceptSetting(FALSE);
      m_engine.ConvertParamFromExpress();
      break;
    case kExchStopped:
      ShowRunState(false);
      m_engine.SetAcceptSetting(TRUE);
      m_engine.ConvertParamToExpress();
      break;
    case kExchFailed: {
      ShowRunState(false);
      m_engine.SetAcceptSetting(TRUE);
      const int error = static_cast<int>(value);
      // A stop asked for by the user may arrive as a failure too; it gets no warning, and neither
      // does an error without a text.
      if (error != kExchStoppedCode && *ExchResultText(error)) Warn(ExchResultText(error));
      m_engine.ConvertParamToExpress();
      break;
    }
    case kExchDone: {
      m_engine.ConvertParamToExpress();
      if (m_engine.Setting().m_optimize.IsValid() == FALSE) {
        ShowSingleResult(0);
      } else {
        // A page left from an earlier optimising run is used again, so there is at most one.
        auto* page = static_cast<CWizPageUnionExchCaclResult*>(GetPageByResourceID(IDD_EXCH_UNION_RESULT));
        if (!page) {
          page = new CWizPageUnionExchCaclResult(this);
          AddPage(page, IDD_EXCH_UNION_RESULT);
        }
        if (!SetActivePage(page) || !page->m_wndList.GetSafeHwnd() || !m_engine.InitResultList(&page->m_wndList)) {
          Warn("显示计算结果失败!");
          return 0;
        }
        // A reused page still holds the rows of the run before.
        page->m_wndList.DeleteAllItems();
        m_engine.SetAcceptSetting(TRUE);
        m_engine.FillResultList(&page->m_wndList);
      }
      ShowRunState(false);
      m_engine.SetAcceptSetting(TRUE);
      break;
    }
    case kExchFormulaChosen: {
      auto* exp = reinterpret_cast<CExpression*>(value);
      // Being told of the formula the engine already has must not reset the buy rule.
      if (!exp || exp == m_engine.GetExpression()) return 0;
      // A new formula starts from the default buy rule: its first line.
      TExchBuy fresh;
      fresh.m_strLine = "第1条指标线";
      fresh.m_strValue1 = "5";
      m_engine.Setting().m_buy = fresh;
      if (auto* buy = static_cast<CWizPageExchBuy*>(GetPageByResourceID(IDD_EXCH_BUY))) {
        buy->SetRecord(&fresh);
        if (buy->GetSafeHwnd()) buy->Refresh();
      }
      break;
    }
  }
  // The active page is asked for only after the switch, since a finished optimising run may just
  // have activated the results page, which then gets the notification.
  if (CZetNewWizPage* page = GetActivePage(); page && page->GetSafeHwnd())
    page->SendMessage(JW_USER_COMPILEDATA, code, value);
  return 0;
}

LRESULT CSheetExchMain::OnDragData(WPARAM code, LPARAM value) {
  if (CZetNewWizPage* page = GetActivePage(); page && page->GetSafeHwnd())
    page->SendMessage(JW_USER_DRAGDATA, code, value);
  return 0;
}

void CSheetExchMain::OnExecuteButton() {
  try {
    if (auto* page = dynamic_cast<CWizPageExchBase*>(GetActivePage())) {
      // A page whose check fails starts nothing.
      const bool checked = dynamic_cast<CWizPageExchResult*>(page) || page->SaveAndCheck() != 0 ||
                           dynamic_cast<CWizPageExchSelIndicator*>(page);
      page->ApplyToEngine();
      CString text;
      // The caption is the state: "停止" stops the run, "执行" starts one, and anything else opens the
      // selected parameter set. Only the start looks at the check, so a running calculation can be
      // stopped from a page with bad input.
      GetDlgItemText(IDC_EXCH_EXECUTE, text);
      if (text.CompareNoCase("停止") == 0) {
        m_engine.StopCacl();
      } else if (text.CompareNoCase("执行") == 0) {
        if (!checked) return;
        if (m_engine.Start() != 0) Warn("开始交易评测计算失败!");
      } else if (auto* results = dynamic_cast<CWizPageUnionExchCaclResult*>(GetPageByResourceID(IDD_EXCH_UNION_RESULT))) {
        results->ShowSelectedDetails();
      }
    }
  } catch (...) {
    CString text;
    text.Format("Other Exception: %s", std::strerror(errno));
    Report(__LINE__, text);
  }
}

// The page leaves the sheet's list first, then loses its window, and is deleted last. A caller's
// pointer to it is dead afterwards, so whether it was active must be asked before. Returns 0 when
// there is no such page or on an exception.
int CSheetExchMain::RemovePage(UINT templateId) {
  try {
    CZetNewWizPage* page = GetPageByResourceID(templateId);
    if (!page) return 0;
    CZetNewWizDialog::RemovePage(page);
    page->OnKillActive(0);
    if (page->GetSafeHwnd()) page->DestroyWindow();
    delete page;
    return 1;
  } catch (...) {
    Report(__LINE__, "exception...");
    return 0;
  }
}

void CSheetExchMain::SyncTab() {
  try {
    if (CZetNewWizPage* page = GetActivePage()) m_wndTabs.SetCurSelByData(static_cast<int>(page->GetDialogID()));
  } catch (...) {
    Report(__LINE__, "SetCurTab Other exception...");
  }
}

void CSheetExchMain::OnNextButton() {
  try {
    OnWizardNext();
    // The page may have refused to be left, so the tab is set from the page that is active now,
    // not from the move asked for.
    SyncTab();
  } catch (...) {
    Report(__LINE__, "Other exception...");
  }
}

void CSheetExchMain::OnBackButton() {
  try {
    // With the parameter sets present, Back drops them instead of moving one page back.
    // ShowRunState comes after the removal, so that it counts five pages and the caption returns
    // to "执行".
    if (GetPageByResourceID(IDD_EXCH_UNION_RESULT)) {
      const bool wasActive = GetActivePage() == GetPageByResourceID(IDD_EXCH_UNION_RESULT);
      RemovePage(IDD_EXCH_UNION_RESULT);
      if (wasActive) SetLastPage();
      ShowRunState(false);
    } else {
      OnWizardBack();
    }
    SyncTab();
  } catch (...) {
    Report(__LINE__, "Other exception...");
  }
}

// Returns 0 to let the strip mark the clicked item. -1 means the active page refused to be left; 1
// means the sheet is gone, the page is already active or it could not be activated. The item's
// index doubles as the page's index.
int CSheetExchMain::OnTabSelect(LPARAM user, int target, int) {
  auto* sheet = dynamic_cast<CSheetExchMain*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(user)));
  if (!sheet || !::IsWindow(reinterpret_cast<HWND>(user))) return 1;
  if (sheet->GetPageByResourceID(IDD_EXCH_UNION_RESULT)) {
    const bool wasActive = sheet->GetActivePage() == sheet->GetPageByResourceID(IDD_EXCH_UNION_RESULT);
    sheet->RemovePage(IDD_EXCH_UNION_RESULT);
    if (wasActive) sheet->SetLastPage();
    sheet->ShowRunState(false);
  }
  const int active = sheet->GetActiveIndex();
  int direction = 0;
  CZetNewWizPage* page = sheet->GetActivePage();
  if (target < active) {
    if (page && page->OnWizardBack() == -1) return -1;
    direction = 0;
  } else if (target > active) {
    // Only the page being left is asked here, also when the click jumps over others.
    if (page && page->OnWizardNext() == -1) return -1;
    direction = 1;
  } else {
    return 1;
  }
  if (!sheet->ActivatePage(sheet->GetPage(target), direction)) return 1;
  const int count = sheet->GetPageCount();
  // Execution is offered on the last page only. With five pages, target 4 enables Back and the
  // execute button and disables Next, while target 2 enables Back and Next and disables the
  // execute button.
  if (target > 0 && target >= count - 1) {
    sheet->EnableBack(TRUE);
    sheet->EnableNext(FALSE);
    sheet->GetDlgItem(IDC_EXCH_EXECUTE)->EnableWindow(TRUE);
  } else {
    sheet->EnableBack(target > 0);
    sheet->EnableNext(TRUE);
    sheet->GetDlgItem(IDC_EXCH_EXECUTE)->EnableWindow(FALSE);
  }
  return 0;
}

void CSheetExchMain::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Enter does what the wizard offers at this point: Next while that is enabled, else the execute
  // button.
  if (key == VK_RETURN) {
    CWnd* next = GetDlgItem(IDC_EXCH_NEXT);
    if (next && next->IsWindowEnabled()) OnNextButton();
    else OnExecuteButton();
    return;
  }
  CZetNewWizDialog::OnKeyDown(key, repeat, flags);
}

void CSheetExchMain::OnCloseButton() {
  // The worker ends within a bar once asked; the sheet waits for it, serving its sends.
  m_engine.StopCacl();
  OnCancel();
}

// The dialog is made on first use and kept for later results. Its parent is the sheet's own
// parent, so the sheet's destructor has to destroy it.
int CSheetExchMain::ShowSingleResult(int id) {
  if (!m_pSingleResult) {
    m_pSingleResult = new CDlgSingleExchCalcResult(GetParent());
    m_pSingleResult->Initialize(&m_engine, id);
    m_pSingleResult->CenterWindow(this);
  }
  m_pSingleResult->ShowResult(id);
  return 1;
}
