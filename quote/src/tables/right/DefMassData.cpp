// The big-order panel: its strip, its button and the grid's keys and requests.
#include "tables/right/DefMassData.h"

#include <ZetButton.h>

#include "CutRBottom.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "dialogs/bigorder/DlgMassSetting.h"
#include "frame/KqChildFrame.h"
#include "tables/right/GridMassData.h"

// Runs a panel made of a painted title strip, a settings button and a grid of big orders. The grid
// holds the class range, and both the title and the dialog read it from there, so the panel has no
// copy to keep in step. A confirmed dialog changes the grid's range first, then the profile, and
// then asks for new rows. Keys pressed in the grid come back through the registered parent message
// and are passed to the page, rewritten or left to the base class.
IMPLEMENT_DYNCREATE(CDefMassData, CDefRightBase)

namespace {
constexpr short kBackground = 4;  // "背景"
constexpr short kTitleFont = 2008;
constexpr int kButtonRoom = 20;

int RunSettingDialog(CWnd* pParent, short* pRange) {
  CDlgMassSetting dialog(pRange, pParent);
  return (int)dialog.DoModal();
}
}  // namespace

int (*CDefMassData::s_runSettingDialog)(CWnd*, short*) = RunSettingDialog;

// The command range 4096 to 4352 takes in kSettingButton, 4097, which is how a click on the button
// reaches OnSettingCommand.
BEGIN_MESSAGE_MAP(CDefMassData, CDefRightBase)
  ON_WM_CREATE()
  ON_COMMAND_RANGE(4096, 4352, &CDefMassData::OnSettingCommand)
  ON_REGISTERED_MESSAGE(g_zet_parent_msg, &CDefMassData::OnGridKey)
END_MESSAGE_MAP()

CDefMassData::~CDefMassData() { DestroyGrid(); }

// Takes the button down along with the grid. The destructor calls it too, so the pointer is
// cleared for a repeated call, and the window is checked first because it may be gone already.
void CDefMassData::DestroyGrid() {
  if (m_pSettingButton) {
    if (::IsWindow(m_pSettingButton->GetSafeHwnd())) m_pSettingButton->DestroyWindow();
    delete m_pSettingButton;
    m_pSettingButton = nullptr;
  }
  CDefRightBase::DestroyGrid();
}

int CDefMassData::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_pSettingButton = new CZetButton;
  if (!m_pSettingButton->Create("", 0x5000000B, CRect(1, 0, 17, 16), this, kSettingButton)) {
    // A missing button does not stop the panel: it is created all the same and m_pSettingButton
    // stays null.
    delete m_pSettingButton;
    m_pSettingButton = nullptr;
    return 0;
  }
  m_pSettingButton->SetImage(kButtonImage, 0);
  m_pSettingButton->SetTooltip("大单级别设置");
  return 0;
}

// An existing grid is handed back as it is. A new one is returned without being stored here and
// starts with an empty rectangle until LayoutGrid places it.
CKqGridTable* CDefMassData::CreateGrid() {
  if (m_pGrid) return m_pGrid;
  auto* grid = new CGridMassData;
  if (!grid->CreateList(this, kGridId, CRect(0, 0, 0, 0), 0x50810000)) {
    delete grid;
    return nullptr;
  }
  return grid;
}

CGridMassData* CDefMassData::GetMassGrid() const { return dynamic_cast<CGridMassData*>(m_pGrid); }

LRESULT CDefMassData::OnParentMsg(WPARAM wParam, LPARAM lParam) {
  const auto* ask = reinterpret_cast<const RightTabMsgData*>(lParam);
  // The stock has to be set before AskGrid runs, or the request would still be for the previous
  // one.
  if (ask && (UINT)ask->m_nTab == 40033 && ask->m_pStock) SetData(ask->m_pStock);
  return AskGrid(40033, wParam, lParam);
}

LRESULT CDefMassData::OnGridKey(WPARAM wParam, LPARAM lParam) {
  // wParam carries the sending grid's pointer; a message from anything else goes to the base
  // handling.
  if (!m_pGrid || !wParam || reinterpret_cast<CKqGridTable*>(wParam) != m_pGrid) return OnZetParentMsg(wParam, lParam);
  auto* record = reinterpret_cast<MSG*>(lParam);
  if (!record) return 0;
  switch ((UINT)record->wParam) {
    case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_F1: case VK_F2: case VK_F5: {
      CKqChildFrame* frame = GetActiveChildFrame();
      CView* page = frame ? frame->GetActivePageView() : nullptr;
      if (page) page->SendMessage(WM_KEYDOWN, record->wParam, 0);
      return 1;
    }
    // The arrows page the list.
    case VK_UP: record->wParam = VK_PRIOR; return 0;
    case VK_DOWN: record->wParam = VK_NEXT; return 0;
    default: return OnZetParentMsg(wParam, lParam);
  }
}

void CDefMassData::LayoutGrid(const CRect& rc) {
  if (!m_pGrid || !::IsWindow(m_pGrid->GetSafeHwnd())) return;
  CRect place = rc;
  place.top += kStripHeight;
  m_pGrid->MoveWindow(&place, TRUE);
}

CString CDefMassData::TitleText() const {
  CGridMassData* grid = GetMassGrid();
  CString text;
  // The bounds are kept in hundreds of hands: 5 and 10 show as 500 and 1000.
  if (grid) text.Format(" >= %i手 < %i手的大单", grid->GetClassBegin() * 100, grid->GetClassEnd() * 100);
  return text;
}

void CDefMassData::PaintPanel(CDC* pDC, const CRect& rc) {
  if (!pDC || !m_pGrid) return;
  CPublicData* settings = GetZetPublicData();
  ColorProperty* back = settings ? settings->GetColorEntry(kBackground) : nullptr;
  const COLORREF fill = back ? back->m_lColor : RGB(0, 0, 0);
  FontProperty* font = settings ? settings->GetFontEntry(kTitleFont) : nullptr;
  CFont* old = font && font->GetFont() ? pDC->SelectObject(font->GetFont()) : nullptr;
  pDC->SetBkMode(TRANSPARENT);
  // XOR flips each colour channel, so black gives white; the mask drops the top byte, which is no
  // part of the colour.
  pDC->SetTextColor(RGB(255, 255, 255) ^ (fill & 0xFFFFFF));
  // The strip starts 20 pixels in, clear of the button, which ends at 17.
  CRect strip(rc.left + kButtonRoom, rc.top, rc.right, rc.top + kStripHeight);
  pDC->FillSolidRect(&strip, fill);
  pDC->DrawText(TitleText(), &strip, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (old) pDC->SelectObject(old);
}

void CDefMassData::OnSettingCommand(UINT) {
  CGridMassData* grid = GetMassGrid();
  if (!grid || !s_runSettingDialog) return;
  // The dialog edits this copy, so cancelling leaves the grid's range untouched.
  short range[2] = {(short)grid->GetClassBegin(), (short)grid->GetClassEnd()};
  if (s_runSettingDialog(this, range) != IDOK) return;
  grid->SetClassRange(range[0], range[1]);
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt("UserData", "MassClassBegin", range[0]);
    app->WriteProfileInt("UserData", "MassClassEnd", range[1]);
  }
  // The request must follow SetClassRange so that it goes out under the new bounds; the panel's
  // own Invalidate then redraws the title.
  grid->RequestData(-1, -1, 2, 0);
  grid->Invalidate();
  Invalidate();
}
