// The information tree views of the company-information frame.
#include "info/tree/ViewTrees.h"

#include "info/finance/InfoModuleTables.h"

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "info/InfoModule.h"
#include "info/tree/NewsTreeCtrl.h"

IMPLEMENT_DYNCREATE(CViewTrees, CViewCutPage)

namespace {
// Goes with JW_USER_DRAGDATA when lParam is an expression of the formula library.
constexpr WPARAM kFormulaCode = 4098;
constexpr int kFinanceModules[2] = {30770, 30780};

}  // namespace

// The one name the finance tables and the graph module share.
CString& CViewTrees::LastFinanceFormula() { return LastFinFormula(); }

CViewTrees::~CViewTrees() {
  delete m_pTree;
  // The formula tree is the formula library's: its manager frees the trees it made for hosts.
  m_pFormulaTree = nullptr;
}

int CViewTrees::OnCreate(LPCREATESTRUCT lpcs) { return CViewCutPage::OnCreate(lpcs) == -1 ? -1 : 0; }

int CViewTrees::LoadTree(int nModule) {
  if (nModule == -1) nModule = GetModuleId();
  if (nModule == -1 || !m_hWnd) return 0;
  // An existing tree is kept and refilled, so LoadTree can be called again to reload. The empty
  // rectangle is enough here because Layout gives the tree its size.
  if (!m_pTree && nModule != kFinanceModule) {
    auto* tree = new CNewsTreeCtrl;
    tree->m_cMode = CNewsTreeCtrl::kModeViews;
    if (!tree->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                      CRect(0, 0, 0, 0), this, (UINT)nModule)) {
      // m_pTree is set only after Create succeeds, so a failure leaves it null and a later call
      // can try again.
      delete tree;
      return 0;
    }
    m_pTree = tree;
    if (CPublicData* s = GetZetPublicData())
      if (auto* images = reinterpret_cast<CImageList*>(s->GetExpressImages(0))) m_pTree->SetImageList(images, TVSIL_NORMAL);
  }
  if (m_pTree) {
    // The records hang on the items' data, so they are released first; DeleteAllItems alone would
    // drop the pointers and leak them.
    m_pTree->DeleteItemData(nullptr);
    m_pTree->DeleteAllItems();
  }
  if (nModule != kFinanceModule && m_pTree) {
    HTREEITEM root = m_pTree->InsertItem(CNewsTreeCtrl::kMyInfo, CNewsTreeCtrl::kBranchImage,
                                         CNewsTreeCtrl::kBranchImage, TVI_ROOT, TVI_LAST);
    m_pTree->AddFolderBranch("我的收藏", ZetFavoritesPath(""), root);
    m_pTree->AddFolderBranch("我的检索", ZetSearchPath(), root);
    m_pTree->AddFolderBranch("我的专家", ZetGetUsrDefZiXunPath() + "我的专家\\", root);
    if (nModule == kSecretModule || nModule == kStockModule) {
      // Set before loading because the tree's later work depends on it: IsSecondService,
      // RestoreEntry and the request type all read this name.
      m_pTree->m_strTreeFileName = nModule == kSecretModule ? "secrettree.ini" : "baseinfotree.ini";
      m_pTree->LoadSpecialTree(CKqFilePath::GetPath(4) + m_pTree->m_strTreeFileName);
      return 1;
    }
    if (nModule == kInfoModule) {
      m_pTree->LoadTreeFile(CKqFilePath::GetPath(4) + "InfoTree.ini");
      return 1;
    }
    // Any other module keeps just the branches added above and reports that no tree file was
    // loaded.
    return 0;
  }
  if (nModule == kFinanceModule && !m_pFormulaTree) {
    KqOpenExpressUseData request(0x401);
    request.m_nTreeValue = 0x10000000;
    // The library receives this view's window as the host of the tree it makes.
    request.m_pData = (void*)m_hWnd;
    auto* tree = reinterpret_cast<CWnd*>(OpenExpress(0, &request));
    // m_pFormulaTree stays null on failure, so the next CreatePage asks again.
    if (!tree || !::IsWindow(tree->GetSafeHwnd())) return 0;
    m_pFormulaTree = tree;
    ApplyFormulaTreeColors();
    return 1;
  }
  return 0;
}

void CViewTrees::ApplyFormulaTreeColors() { ApplyInfoTreeLook(m_pFormulaTree); }

int CViewTrees::CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) {
  const int result = CViewCutPage::CreatePage(info, build, activate, toolbar, trend);
  // Loads once per view: a page built again keeps the tree it already has, with its selection.
  if (!m_pTree && !m_pFormulaTree) LoadTree(-1);
  Layout();
  return result;
}

void CViewTrees::Layout() {
  // The information tree takes precedence, and the formula tree is laid out only in a view without
  // one.
  CWnd* shown = m_pTree ? static_cast<CWnd*>(m_pTree) : m_pFormulaTree;
  if (!shown || !::IsWindow(shown->GetSafeHwnd()) || !m_hWnd) return;
  CRect rc;
  GetPageClientRect(rc);
  shown->MoveWindow(rc);
  shown->ShowWindow(SW_SHOW);
}

void CViewTrees::SetSize(CRect rect, int nFlag) {
  CViewCutPage::SetSize(rect, nFlag);
  Layout();
}

void CViewTrees::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  Layout();
}

LRESULT CViewTrees::RefreshPage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CViewCutPage::RefreshPage(wParam, lParam);
  if (m_pTree) m_pTree->ApplyInfoColors();
  ApplyFormulaTreeColors();
  return result;
}

char* CViewTrees::GetRequestData(StockUserInfo*& stock, int n, short& length, int, StockArray*,
                                 CArray<char*, char*>*, CArray<short, short>*) {
  length = 0;
  if (!m_pTree) {
    // The two methods call each other on opposite conditions: this one calls RequestData only
    // without m_pTree, and RequestData calls back only with it, so they cannot loop. The formula
    // tree sends its expression directly and has no request to return.
    RequestData();
    return nullptr;
  }
  // A changed InfoTree.ini (the server sends it at login) is read again before asking.
  if (GetModuleId() == kInfoModule && m_pTree->IsTreeFileChanged()) LoadTree(kInfoModule);
  // Starts as the caller's stock, so an item that is not about a stock hands it back unchanged.
  // For a stock item it becomes the frame's current one, which may be null.
  StockUserInfo* chosen = stock;
  char* request = m_pTree->BuildItemRequest(&chosen, (uint8_t)n, length);
  stock = chosen;
  return request;
}

void CViewTrees::RequestData() {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return;
  if (m_pTree) {
    StockUserInfo* stock = GetCurStock(nullptr);
    short length = 0;
    char* request = GetRequestData(stock, GetPacketIndex(1), length, 0, nullptr, nullptr, nullptr);
    if (request && length > 0) {
      // The second service's trees (service 3 in the operator byte) go out with flags 5.
      const uint8_t service = (uint8_t)request[3] & ~3u;
      frame->SendData(request, length, service == 12 ? 5 : 1, 0);
    }
    delete[] request;
    return;
  }
  if (m_pFormulaTree && ::IsWindow(m_pFormulaTree->GetSafeHwnd())) {
    CString name;
    HTREEITEM selected = (HTREEITEM)m_pFormulaTree->SendMessage(TVM_GETNEXTITEM, TVGN_CARET, 0);
    // Only an item without children names a formula. With a branch or nothing selected, name stays
    // empty and the remembered formula is used.
    if (selected && !m_pFormulaTree->SendMessage(TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)selected)) {
      char text[256] = {};
      TVITEMA item{};
      item.mask = TVIF_TEXT;
      item.hItem = selected;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      if (m_pFormulaTree->SendMessage(TVM_GETITEMA, 0, (LPARAM)&item)) name = text;
    }
    if (name.IsEmpty()) {
      // The profile is read only while the shared name is empty, so a formula remembered during
      // this run wins over the stored one.
      if (LastFinanceFormula().IsEmpty() && AfxGetApp())
        LastFinanceFormula() = AfxGetApp()->GetProfileString("UserData", "LastFinFormula", "");
      name = LastFinanceFormula();
    }
    CPublicData* s = GetZetPublicData();
    if (CExpression* express = s && !name.IsEmpty() ? s->GetExpress(name, 1) : nullptr) {
      // The same expression goes first to the formula tree and then to the frame.
      m_pFormulaTree->SendMessage(JW_USER_DRAGDATA, kFormulaCode, (LPARAM)express);
      frame->SendMessage(JW_USER_DRAGDATA, kFormulaCode, (LPARAM)express);
    }
  }
}

int CViewTrees::OnModuleActivate() {
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return 0;
  if (m_pTree) {
    for (int module : {kIndexModule, kBrowserModule})
      SendInfoModuleOperation(frame, nullptr, 0, module, InfoModuleOperation::kActivate, 6, nullptr);
    return 1;
  }
  if (m_pFormulaTree) {
    for (int module : kFinanceModules)
      SendInfoModuleOperation(frame, nullptr, 0, module, InfoModuleOperation::kActivate, 0, nullptr);
    return 1;
  }
  return 0;
}

// Whatever code came in, the formula tree gets kFormulaCode, so lParam must be an expression.
// Without that tree the answer is -1.
LRESULT CViewTrees::OnDragData(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  if (m_pFormulaTree && ::IsWindow(m_pFormulaTree->GetSafeHwnd()))
    return m_pFormulaTree->SendMessage(JW_USER_DRAGDATA, kFormulaCode, lParam);
  return -1;
}

LRESULT CViewTrees::OnInfoModuleOperation(WPARAM wParam, LPARAM lParam) {
  // A view holding only the formula tree has no favourites branches, so it answers 0 to each
  // operation.
  if (!m_pTree || !::IsWindow(m_pTree->GetSafeHwnd()) || !lParam) return 0;
  if (wParam == 1) {
    m_pTree->AddToRecentFavorites(reinterpret_cast<const FavoritesSearchIndex*>(lParam), FALSE);
    return 1;
  }
  if (wParam != 2) return 0;
  const auto* op = reinterpret_cast<const InfoTreeItemOp*>(lParam);
  if (op->m_bRemove == 1) {
    HTREEITEM parent = m_pTree->FindItemByText(op->m_strParent, nullptr);
    HTREEITEM item = parent ? m_pTree->FindItemByText(op->m_strItem, parent) : nullptr;
    if (item) {
      // The record is freed and the data zeroed before DeleteItem, so nothing that runs during the
      // deletion can reach a freed record. The children's records are released next, since
      // DeleteItem removes those items too.
      delete m_pTree->GetRecord(item);
      m_pTree->SetItemData(item, 0);
      if (HTREEITEM child = m_pTree->GetChildItem(item)) m_pTree->DeleteItemData(child);
      m_pTree->DeleteItem(item);
    }
    // Returns 1 even if the item was not found, as it is then already absent.
    return 1;
  }
  // A hidden tree takes the item quietly.
  const BOOL expand = m_pTree->IsWindowVisible() ? op->m_bExpand : FALSE;
  m_pTree->AddInfoItem(op->m_strParent, op->m_strItem, (uint8_t)op->m_nKind, op->m_strLocation, expand);
  return 1;
}

void CViewTrees::OnRButtonUp(UINT, CPoint) { RightButtonHelpOrFocus(this); }

LRESULT CViewTrees::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The zero test matters while the message id is still 0, when WM_NULL would otherwise be taken
  // for an operation.
  if (message == g_InfoModuleOperateMessage && message != 0) return OnInfoModuleOperation(wParam, lParam);
  // The tree opens nothing itself: an item the user picks is asked through the frame, whose
  // request of its shown modules carries this tree's.
  if (message == WM_NOTIFY && m_pTree && lParam) {
    // Each notification starts with the same header, so hdr can be read through this type at once;
    // action is read only after the code has matched. Selections made by the program arrive with
    // another action and send no request, so reloading the tree or restoring its selection does
    // not ask again.
    const auto* note = reinterpret_cast<const NMTREEVIEWA*>(lParam);
    if (note->hdr.hwndFrom == m_pTree->GetSafeHwnd() && note->hdr.code == TVN_SELCHANGEDA &&
        (note->action == TVC_BYMOUSE || note->action == TVC_BYKEYBOARD))
      if (CKqChildFrame* frame = GetChildFrame()) frame->RequestData();
  }
  return CViewCutPage::WindowProc(message, wParam, lParam);
}
