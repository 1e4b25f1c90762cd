// The frames' bar factory: one row per bar id.
#include "bars/factory/FrameSideBars.h"

#include <afxext.h>

#include "KqFilePath.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "bars/main/DlgToolBarMain.h"
#include "bars/xiadan/DlgToolBarInfoXiaDan.h"
#include "frame/info/ServicePage.h"
#include "bars/right/DlgToolBarRight.h"
#include "pages/infobar/DialogBarBaseEx.h"
#include "pages/right/ViewRight.h"
#include "bars/main/DlgToolBarPage.h"
#include "bars/main/DlgToolBarStatus.h"

namespace {
// Gives back a bar whose Create succeeded, or null, so callers test only the pointer before they
// go on to docking and links.
template <class Bar>
Bar* MakeDialogBar(CFrameWnd* frame, UINT style, UINT id) {
  auto* bar = new Bar;
  if (!bar->Create(frame, CDlgToolBarBase::kTemplateId, style, id)) {
    // A window that came up and failed later deletes itself with it.
    if (!bar->GetSafeHwnd()) delete bar;
    return nullptr;
  }
  return bar;
}

// Makes one bar by id and leaves the map to the caller. Of the bars built in these cases, only the
// information tree and the order-entry bar are docked here; the others are at most told which
// sides they may dock at.
CControlBar* MakeBar(CFrameWnd* frame, CView* owner, WORD id) {
  switch (id) {
    case kBarRight: {
      auto* bar = MakeDialogBar<CDlgToolBarRight>(frame, 0x4108, kBarRight);
      if (!bar) return nullptr;
      bar->EnableDocking(CBRS_ALIGN_RIGHT);
      // A null owner, or one that is no CViewCutPage, fails the cast, and the bar is then returned
      // without a partner link.
      if (auto* page = dynamic_cast<CViewCutPage*>(owner); page && bar->m_pView) page->SetPartnerView(bar->m_pView);
      return bar;
    }
    case kBarInformation: {
      auto& slot = kr::quote::InformationBarSlot();
      // An installed maker replaces the whole case: its bar gets no EnableDocking here, and its
      // null counts as failure.
      if (slot) return slot(frame);
      auto* bar = MakeDialogBar<CDialogBarBaseEx>(frame, CDialogBarBaseEx::kBarStyle, kBarInformation);
      if (!bar) return nullptr;
      bar->EnableDocking(CBRS_ALIGN_BOTTOM);
      return bar;
    }
    case kBarMain: return MakeDialogBar<CDlgToolBarMain>(frame, 0x1400, (UINT)-1);
    case kBarStatus: {
      auto* bar = MakeDialogBar<CDlgToolBarStatus>(frame, 0x8200, kBarStatus);
      if (bar) bar->EnableDocking(CBRS_ALIGN_BOTTOM);
      return bar;
    }
    case kBarStatus2: return MakeDialogBar<CDlgToolBarStatus>(frame, 0x8200, (UINT)-1);
    case kBarPage: {
      auto* bar = MakeDialogBar<CDlgToolBarPage>(frame, 0x8200, (UINT)-1);
      if (bar) bar->CreateTabStrip();
      return bar;
    }
    case kBarInfoTree: {
      char caption[256] = {};
      ::GetPrivateProfileStringA("Strings", "Name", "", caption, sizeof caption, CKqFilePath::GetPath(4) + "UIConfig.ini");
      auto* bar = new CDlgToolBarInfoTree;
      if (!bar->Create(caption, frame, (UINT)-1, 0x5040143C)) {
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
      }
      // EnableDocking comes first because it creates the dock context that DockControlBar relies
      // on.
      bar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
      frame->DockControlBar(bar);
      // The service page's announcement reloads the bar's menu.
      kr::quote::InfoTreeReloadSlot() = [](CControlBar* held, const CString& file) {
        // The function captures nothing and gets its bar on each call, so installing it again for
        // another frame is harmless and it holds no pointer to a dead bar. Bars of another class
        // are ignored.
        if (auto* tree = dynamic_cast<CDlgToolBarInfoTree*>(held)) tree->LoadInfoTree(file);
      };
      return bar;
    }
    case kBarXiaDan: {
      CRect client;
      frame->GetClientRect(&client);
      const int h = client.Height(), w = client.Width();
      auto* bar = new CDlgToolBarInfoXiaDan;
      // The integer division comes first: a client height of 805 gives 100 * 3 = 300, not 301.
      bar->SetInitDesiredSizeHorizontal(CSize(200, h / 8 * 3));
      bar->SetInitDesiredSizeVertical(CSize(200, h / 8 * 3));
      bar->SetInitDesiredSizeFloating(CSize(w / 2, h / 2));
      if (!bar->Create(nullptr, frame, (UINT)-1, 0x5000823C)) {
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
      }
      bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
      // At the side its style names, the bottom (the platform's free choice is the first
      // side the bar allows, the top).
      frame->DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
      return bar;
    }
    default: return nullptr;
  }
}
}  // namespace

// The function-local static is built on the first call, and every caller gets a reference to that
// same object, so assigning through it changes what MakeBar does next.
std::function<CControlBar*(CFrameWnd*)>& kr::quote::InformationBarSlot() {
  static std::function<CControlBar*(CFrameWnd*)> slot;
  return slot;
}

CControlBar* CreateFrameSideBars(CFrameBarMap* pMap, CFrameWnd* pFrame, CView* pOwnerView, WORD wId) {
  if (!pMap || !pFrame || !::IsWindow(pFrame->GetSafeHwnd())) return nullptr;
  // The range test relies on the ids being consecutive, from kBarRight at 0x1000 to kBarXiaDan at
  // 0x1007. An id added at the end needs this bound moved.
  if (wId < kBarRight || wId > kBarXiaDan) return nullptr;
  if (CControlBar* held = MapWordLookup(pMap, wId)) {
    if (::IsWindow(held->GetSafeHwnd())) return held;
    // An entry whose window is gone does not count as a hit; it is taken out before a new bar is
    // stored under the same id.
    RemoveFrameBar(pMap, wId, TRUE);
  }
  CControlBar* bar = MakeBar(pFrame, pOwnerView, wId);
  if (!bar) return nullptr;
  MapWordSetIfAbsent(pMap, wId, bar);
  // This only takes the bar off the frame's list; its window and its docking stay as they are. It
  // has to follow the creation, which puts the bar on that list.
  pFrame->RemoveControlBar(bar);
  return bar;
}
