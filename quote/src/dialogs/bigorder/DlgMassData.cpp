// The big-order window: its list, its range and the keys that go to the list.
#include "dialogs/bigorder/DlgMassData.h"

#include "dialogs/bigorder/DlgMassSetting.h"
#include "dialogs/bigorder/bigorder_res.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "tables/right/GridMassData.h"

IMPLEMENT_DYNAMIC(CDlgMassData, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgMassData, CZetBaseDialog)
  ON_BN_CLICKED(IDC_MASS_APPLY, &CDlgMassData::OnApply)
END_MESSAGE_MAP()

CDlgMassData* CDlgMassData::s_pInstance = nullptr;

// Stores the address of the single-window pointer without filling it; ShowSingle does that once
// the window exists.
CDlgMassData::CDlgMassData(CWnd* pParent, CDlgMassData** ppInstance)
    : CZetBaseDialog(IDD_MASS_DATA, pParent), m_ppInstance(ppInstance) {}

// The grid's window is destroyed before its object is deleted. The shared pointer is cleared only
// if it names this object, so deleting an instance that was never registered leaves it alone.
CDlgMassData::~CDlgMassData() {
  if (m_pGrid) {
    if (::IsWindow(m_pGrid->GetSafeHwnd())) m_pGrid->DestroyWindow();
    delete m_pGrid;
  }
  if (m_ppInstance && *m_ppInstance == this) *m_ppInstance = nullptr;
}

CDlgMassData* CDlgMassData::ShowSingle(CWnd* pParent) {
  if (!s_pInstance) {
    auto* made = new CDlgMassData(pParent, &s_pInstance);
    if (!made->Create(IDD_MASS_DATA, pParent)) {
      delete made;
      return nullptr;
    }
    // Set only after Create has succeeded, so a failed attempt leaves the pointer null and the
    // next call tries again. Once the window exists, pParent is no longer used.
    s_pInstance = made;
  }
  s_pInstance->ShowWindow(SW_SHOW);
  return s_pInstance;
}

void CDlgMassData::PostNcDestroy() {
  // The window went with its owner: the object goes with it.
  CZetBaseDialog::PostNcDestroy();
  // Requires an object made with new, and nothing may touch a member afterwards. The destructor
  // resets s_pInstance, so the next ShowSingle builds a new window.
  delete this;
}

BOOL CDlgMassData::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CRect client, edit;
  GetClientRect(&client);
  if (CWnd* lower = GetDlgItem(IDC_MASS_BEGIN)) {
    lower->GetWindowRect(&edit);
    // GetWindowRect gives screen coordinates, but the grid is placed in client coordinates.
    ScreenToClient(&edit);
  } else {
    edit = CRect(0, client.bottom, 0, client.bottom);
  }
  // The grid fills the space above the lower-bound field. With a 400 by 300 client area and the
  // field's top at 260, it runs from (8, 8) to (392, 236).
  CRect place(client.left + 8, client.top + 8, client.right - 8, edit.top - 24);
  m_pGrid = new CGridMassData;
  if (m_pGrid->CreateList(this, IDC_MASS_GRID, place, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP)) {
    m_pGrid->RequestData(-1, -1, 1, 0);
    m_nBegin = m_pGrid->GetClassBegin();
    m_nEnd = m_pGrid->GetClassEnd();
  } else {
    delete m_pGrid;
    // A null grid marks the failure; OnApply, PreTranslateMessage and the destructor test for it.
    m_pGrid = nullptr;
  }
  UpdateData(FALSE);
  if (m_pGrid) m_pGrid->SetFocus();
  // FALSE keeps the focus just given to the grid; TRUE would let the dialog manager move it to the
  // first control.
  return FALSE;
}

void CDlgMassData::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MASS_BEGIN, m_nBegin);
  DDX_Text(pDX, IDC_MASS_END, m_nEnd);
}

void CDlgMassData::OnApply() {
  // UpdateData fails when a field does not hold a number, and the DDX code has then already told
  // the user.
  if (!m_pGrid || !UpdateData(TRUE)) return;
  if (m_nBegin == m_pGrid->GetClassBegin() && m_nEnd == m_pGrid->GetClassEnd()) return;
  // Checked before the grid or the profile sees the values. Entering 500 and 100 shows the message
  // and puts the grid's current bounds back into both fields.
  if (const int refusal = kr::quote::bigorder::CheckMassRange(m_nBegin, m_nEnd)) {
    kr::quote::bigorder::ShowMassRangeError(this, refusal);
    m_nBegin = m_pGrid->GetClassBegin();
    m_nEnd = m_pGrid->GetClassEnd();
    UpdateData(FALSE);
    return;
  }
  m_pGrid->SetClassRange(m_nBegin, m_nEnd);
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt("UserData", "MassClassBegin", m_nBegin);
    app->WriteProfileInt("UserData", "MassClassEnd", m_nEnd);
  }
  m_pGrid->RequestData(-1, -1, 2, 0);
  m_pGrid->Invalidate();
}

void CDlgMassData::OnOK() {
  // Closed, not destroyed: the next use shows the same window.
  ShowWindow(SW_HIDE);
}

// Keys typed in the two bound fields, and Escape anywhere, get normal dialog handling. Other key
// messages are kept from the dialog, so Tab and Enter do not move between or press its buttons.
BOOL CDlgMassData::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_pGrid) return CZetBaseDialog::PreTranslateMessage(pMsg);
  CWnd* lower = GetDlgItem(IDC_MASS_BEGIN);
  CWnd* upper = GetDlgItem(IDC_MASS_END);
  if ((lower && pMsg->hwnd == lower->GetSafeHwnd()) || (upper && pMsg->hwnd == upper->GetSafeHwnd()) ||
      pMsg->wParam == VK_ESCAPE)
    return CZetBaseDialog::PreTranslateMessage(pMsg);
  if (pMsg->message == WM_KEYDOWN) {
    m_pGrid->SetFocus();
    // Sent straight to the grid and reported as handled, so the message loop does not dispatch the
    // same key a second time.
    m_pGrid->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  // Key-down has already returned above, so Enter opens the stock's page when the key is released.
  if (pMsg->wParam == VK_RETURN) {
    StockUserInfo* copy = m_pGrid->GetCurrentStock();
    CKqChildFrame* frame = GetActiveChildFrame();
    CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
    // Only the code is taken from the grid's record; the page receives the record CStockManager
    // finds for it. Nothing opens if the lookup, the frame or the page yields null.
    auto* stock = copy ? const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&copy->m_stockCode, 0)) : nullptr;
    if (stock && page) page->ShowStockPage(stock, 0, nullptr);
  }
  return TRUE;
}
