// The right information bar: its view and tabs, its sizes per page class and style bit 0x80.
#include "bars/right/DlgToolBarRight.h"

#include <afxext.h>

#include <new>

#include "CutRMainManager.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "pages/right/RightTabTitle.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"

IMPLEMENT_DYNAMIC(CDlgToolBarRight, CDlgToolBarBase)

namespace {
constexpr short kVerticalLineColour = 18;  // "竖线"
// The default tabs, added in this order with the panel pages after the bar's own.
const UINT kOwnPages[] = {40001, 40002, 40004};
const UINT kPanelPages[] = {40034, 40032, 40030};

CPublicData* Settings() { return GetZetPublicData(); }
// The bit is kept in the shared settings and not in the bar; without settings the call does
// nothing.
void SetHiddenStyle(bool hidden) {
  if (CPublicData* s = Settings()) hidden ? s->AddStyle(CDlgToolBarRight::kStyleHidden)
                                          : s->RemoveStyle(CDlgToolBarRight::kStyleHidden);
}
bool Asked() {
  CPublicData* s = Settings();
  return s && s->IsStyle(CDlgToolBarRight::kStyleAsked);
}
}  // namespace

CDlgToolBarRight::CDlgToolBarRight() {
  LoadPageSizes();
  // Loading goes through SetPageSize, which marks sizes as changed. The marks are dropped here so
  // that only sizes altered from now on are written back.
  m_mapPageChanged.RemoveAll();
  CSize size;
  GetDefaultSize(size);
  m_sizeDefault = size;
  m_sizeRestore = size;
}

CDlgToolBarRight::~CDlgToolBarRight() {
  DestroyContents();
  // Saving reads the sizes held on the heap, so it must come before they are freed.
  SavePageSizes();
  FreePageSizes();
}

CString CDlgToolBarRight::ProfileFile() {
  CWinApp* app = AfxGetApp();
  // Loading and saving both ask here, so they use the same file: the application's profile if it
  // has one, else the one in the settings folder.
  if (app && app->m_pszProfileName && *app->m_pszProfileName) return app->m_pszProfileName;
  return CKqFilePath::GetPath(4) + "Orchidra.ini";
}

// Read from the file on each call; a missing file or entry gives 260 x 200.
void CDlgToolBarRight::GetDefaultSize(CSize& size) {
  const CString file = CKqFilePath::GetPath(4) + "UIConfig.ini";
  size.cx = (int)::GetPrivateProfileIntA("RightPane", "Width", 260, file);
  size.cy = (int)::GetPrivateProfileIntA("RightPane", "Height", 200, file);
}

// ---- sizes per page class -------------------------------------------------------------------

int CDlgToolBarRight::CurrentPageType() {
  // The result 0 means that no class is known, be it for want of a view, a manager or an
  // instrument. The callers then leave the sizes alone.
  if (!m_pView) return 0;
  auto* manager = dynamic_cast<CCutRMainManager*>(m_pView->GetAtTimeObj());
  // The class is the market class of the instrument the panel shows (the page frames tell the
  // bar the instrument's market word), not the panel's page kind, whose small numbers would
  // all fall into one class.
  StockUserInfo* stock = manager ? manager->GetStock() : nullptr;
  // The market word is a signed short. Going through unsigned short keeps 0x9000 at 36864 instead
  // of a negative number.
  return stock ? (int)(unsigned short)stock->m_stockCode.m_marketType : 0;
}

int CDlgToolBarRight::SetPageSize(int nPageType, CSize size) {
  // Type 0 asks for the class of the instrument now shown.
  if (nPageType == 0) nPageType = CurrentPageType();
  if (nPageType == 0) return 0;
  const WORD cls = PageClass(nPageType);
  CSize* held = nullptr;
  if (m_mapPageSize.Lookup(cls, held) && held) {
    // Compared before it is overwritten: layout calls this again and again with the same size, and
    // that must not count as a change.
    if (*held != size) m_mapPageChanged.SetAt(cls, TRUE);
    *held = size;
    return 1;
  }
  // The map owns this object until FreePageSizes deletes it.
  held = new (std::nothrow) CSize(size);
  if (!held) {
    CKqTools::WriteError(CString(AfxGetAppName()) + " DlgToolBarBase 1797 出错了");
    return 0;
  }
  m_mapPageSize.SetAt(cls, held);
  // A class met at the width every bar starts with is no one's choice yet.
  CSize start;
  GetDefaultSize(start);
  // With a start size of 260 x 200, a class first met at that size stays unmarked and is not
  // saved, while one met at 300 x 200 is marked.
  if (size != start) m_mapPageChanged.SetAt(cls, TRUE);
  return 1;
}

void CDlgToolBarRight::GetPageSize(CSize& size, int nPageType) {
  size = m_sizeDefault;
  if (nPageType == 0) nPageType = CurrentPageType();
  if (nPageType == 0) return;
  CSize* held = nullptr;
  if (m_mapPageSize.Lookup(PageClass(nPageType), held) && held) {
    size = *held;
    return;
  }
  // A class without a size of its own is entered with the bar's current size, so the next lookup
  // finds it.
  SetPageSize(nPageType, size);
}

void CDlgToolBarRight::LoadPageSizes() {
  const CString file = ProfileFile();
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(kSizeSection, keys, file);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    // Keys are class numbers in decimal and values are width and height as two ints, the form
    // SavePageSizes writes.
    const WORD cls = (WORD)atoi(keys[i]);
    int pair[2] = {0, 0};
    CKqConfigBase::ReadBinary(kSizeSection, keys[i], pair, sizeof pair, file);
    // A key that is no number turns into 0, which SetPageSize would take as a request for the
    // current class, so it is skipped.
    if (cls != 0) SetPageSize(cls, CSize(pair[0], pair[1]));
  }
}

void CDlgToolBarRight::SavePageSizes() {
  const CString file = ProfileFile();
  for (POSITION pos = m_mapPageSize.GetStartPosition(); pos;) {
    WORD cls;
    CSize* size;
    m_mapPageSize.GetNextAssoc(pos, cls, size);
    BOOL changed = FALSE;
    // Classes without a change mark are not written, so their entries in the file stay as they
    // are.
    if (!size || !m_mapPageChanged.Lookup(cls, changed)) continue;
    const int pair[2] = {size->cx, size->cy};
    CString key;
    key.Format("%u", (unsigned)cls);
    CKqConfigBase::WriteBinary(kSizeSection, key, pair, sizeof pair, file);
  }
}

void CDlgToolBarRight::FreePageSizes() {
  for (POSITION pos = m_mapPageSize.GetStartPosition(); pos;) {
    WORD cls;
    CSize* size;
    m_mapPageSize.GetNextAssoc(pos, cls, size);
    // Only the objects go here; the map still holds their pointers until RemoveAll below.
    delete size;
  }
  m_mapPageSize.RemoveAll();
  m_mapPageChanged.RemoveAll();
}

void CDlgToolBarRight::OnPageTypeChanged(int nPageType) {
  if (nPageType == 0) nPageType = CurrentPageType();
  if (nPageType == 0) return;
  const WORD cls = PageClass(nPageType);
  // A change of instrument within the same class leaves the width alone.
  if (cls == m_wPageClass) return;
  // Set before the new size is taken, because RepositionContents files m_sizeDefault under this
  // class. Otherwise the new width would be stored for the old class.
  m_wPageClass = cls;
  CSize size;
  GetPageSize(size, nPageType);
  if (size == m_sizeDefault) return;
  // Going from a class at 260 to one at 320 leaves 260 as the size to restore and 320 as the
  // current one; the frame's new layout then applies it.
  m_sizeRestore = m_sizeDefault;
  m_sizeDefault = size;
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
  if (CFrameWnd* frame = ParentFrame()) frame->RecalcLayout(TRUE);
}

// ---- the view and its tabs --------------------------------------------------------------------

int CDlgToolBarRight::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  CDlgToolBarBase::OnCreate(lpCreateStruct);
  m_pView = new CViewRight;
  if (!m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
    // A view whose window failed is no child to free later.
    m_pView = nullptr;
    return -1;
  }
  // The view is created directly here, so its initial update is called by hand, before FillTabs
  // asks it for its tab controls.
  m_pView->OnInitialUpdate();
  FillTabs(nullptr);
  return 0;
}

// Gives the same pages to both tab controls. The list ends with a 0; a null list means the default
// pages.
void CDlgToolBarRight::FillTabs(const UINT* pPageIds) {
  if (CTabRight* tabs = m_pView ? m_pView->GetRightTab() : nullptr) {
    CDWordArray ids;
    for (const UINT* id = pPageIds; id && *id; ++id) ids.Add(*id);
    tabs->SetRightTabs(m_pView, pPageIds ? &ids : nullptr);
    tabs->SetCurSel(0, TRUE);
  }
  CPzDuiTabCtrl* strip = m_pView ? m_pView->GetDuiTab() : nullptr;
  if (!strip) return;
  if (pPageIds) {
    for (const UINT* id = pPageIds; *id; ++id) strip->AddItem(GetRightTabTitle(*id, 0), *id, 0, false);
  } else {
    for (UINT id : kOwnPages) strip->AddItem(GetRightTabTitle(id, 0), id, 0, false);
    // The panels of these pages come with the side panels' own issue; their tabs are here.
    for (UINT id : kPanelPages) strip->AddItem(GetRightTabTitle(id, 0), id, 0, false);
  }
  strip->SelectItem(0, true);
}

void CDlgToolBarRight::DestroyContents() {
  if (!m_pView) return;
  CViewRight* view = m_pView;
  // Cleared first, so that layout or a second call during the teardown finds no view.
  m_pView = nullptr;
  view->Delete();
  // A view deletes itself when its window goes; without one the object is ours to free.
  if (::IsWindow(view->GetSafeHwnd()))
    view->DestroyWindow();
  else
    delete view;
}

// ---- layout and painting --------------------------------------------------------------------

HCURSOR CDlgToolBarRight::GetEdgeRect(CRect& rc, int nWidth, int nMode) {
  if (nMode == 1) return CDlgToolBarBase::GetEdgeRect(rc, nWidth, nMode);
  GetClientRect(&rc);
  if (nMode == 0) {
    // Mode 0 gives the corner square: with a client area of 260 x 600 and a width of 10 it starts
    // at 250, 590.
    rc.left = rc.right - nWidth;
    rc.top = rc.bottom - nWidth;
    return nullptr;
  }
  // Leaves free the one-pixel edge on which OnEraseBkgnd draws its line, so the two switches must
  // agree. Docked right, the content starts at x = 1.
  switch (GetSide()) {
    case CBRS_ALIGN_LEFT: rc.right -= 1; break;
    case CBRS_ALIGN_TOP: rc.bottom -= 1; break;
    case CBRS_ALIGN_RIGHT: rc.left += 1; break;
    default: rc.top += 1; break;
  }
  return nullptr;
}

void CDlgToolBarRight::RepositionContents() {
  if (m_pView && ::IsWindow(m_pView->GetSafeHwnd())) {
    CRect rc;
    GetEdgeRect(rc, 0, 2);
    m_pView->MoveWindow(&rc, TRUE);
  }
  if (!IsBarShown()) SetHiddenStyle(false);
  // Once a page class was told, the size is that class's: while the bar takes a new class's
  // width the panel may still hold the instrument of the old one, whose width must stay.
  SetPageSize(m_wPageClass, m_sizeDefault);
}

BOOL CDlgToolBarRight::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  CPublicData* s = Settings();
  ColorProperty* c = s ? s->GetColorEntry(kVerticalLineColour) : nullptr;
  // Dark red stands in when the settings or the colour entry are missing.
  const COLORREF line = c ? (COLORREF)c->m_lColor : RGB(128, 0, 0);
  switch (GetSide()) {
    case CBRS_ALIGN_LEFT: pDC->FillSolidRect(rc.right - 1, 0, 1, rc.Height(), line); break;
    case CBRS_ALIGN_TOP: pDC->FillSolidRect(0, rc.bottom - 1, rc.Width(), 1, line); break;
    case CBRS_ALIGN_RIGHT: pDC->FillSolidRect(0, 0, 1, rc.Height() - 1, line); break;
    default: pDC->FillSolidRect(0, 0, rc.Width() - 1, 1, line); break;
  }
  return TRUE;
}

// ---- showing ----------------------------------------------------------------------------------

void CDlgToolBarRight::ShowBar(int nCmd) {
  CDlgToolBarBase::ShowBar(nCmd);
  // The base call comes first, since the style follows what the bar's state is afterwards.
  SetHiddenStyle(!IsBarShown());
}

void CDlgToolBarRight::OnFrameModeChange(int bOpen, int nMode, StockUserInfo* pStock) {
  // The value 2 only chooses tabs for the instrument and returns without the base class's
  // handling.
  if (bOpen == 2) {
    short market = 0x1000;
    bool indexLike = false;
    if (pStock) {
      market = pStock->m_stockCode.m_marketType;
      const int type = (int)(unsigned short)market;
      // 0x1100 and 0x110E count as index-like; 0x1101 does not because of its last digit, nor does
      // 0x1000, the value used without an instrument, because its second digit is 0.
      indexLike = (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && ((type & 0xF) == 0 || (type & 0xF) == 14);
    }
    // The view's own strip is the one shown; the DirectUI bar keeps the same tabs hidden.
    if (CTabRight* tabs = m_pView ? m_pView->GetRightTab() : nullptr) {
      tabs->SetTabsForPage(indexLike ? 1 : 0, nMode, market);
      m_pView->RelayOut();
    }
    if (CPzDuiTabCtrl* strip = m_pView ? m_pView->GetDuiTab() : nullptr; strip && ::IsWindow(strip->GetSafeHwnd()))
      strip->ShowPageTabs(indexLike ? 1 : 0, nMode, market);
    return;
  }
  CDlgToolBarBase::OnFrameModeChange(bOpen, nMode, pStock);
  if (nMode == 3 || nMode == 4 || nMode == 15) {
    // In these modes the bar counts as shown only when bOpen is 0 and the asked style is not set.
    SetHiddenStyle(!(bOpen == 0 && !Asked()));
  } else if (nMode == 8) {
    // Here the asked style alone decides, whatever bOpen says.
    SetHiddenStyle(Asked());
  } else if (m_pView) {
    // Goes through the panel ids in rising order and stops at the first one the view refuses.
    for (UINT id = 40029; id <= 40035; ++id)
      if (!m_pView->ShowPanel(id, nullptr)) break;
  }
}
