// The window style applied on a frame: what a reconnect does when the chart settings report
// another style, and the page a style opens.
#include <KqView.h>
#include <MarketRecords.h>
#include <WindowStyle.h>
#include <evalcore/records.h>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "pages/ViewCutPage.h"
#include "pages/document/KqDocManager.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "standins/ShellStandIns.h"

CKqChildFrame* CKqChildFrame::ApplyWindowStyle() {
  CodeInfo code{};
  bool haveStock = false;
  if (auto* chart = dynamic_cast<CKqView*>(GetActiveCutPageView())) {
    if (const StockUserInfo* stock = chart->GetCurStock(nullptr)) {
      code = stock->m_stockCode;
      haveStock = true;
    }
  }
  SetMainFrameState(5);
  CWinApp* app = AfxGetApp();
  auto* main = dynamic_cast<CMainFrame*>(app ? app->m_pMainWnd : nullptr);
  if (main) main->CloseOtherFrames(this);
  CKqChildFrame* shown = nullptr;
  WindowStyleItem item;
  if (CKqWindowStyleConfig::GetWindowStyleObj()->GetCurWindowStyleItem(item)) {
    if (!haveStock) code = item.m_defaultCode;
    CString page = item.m_strDefaultPage;
    PageDefine def;
    if (PageDefine::ReadFromIni(nullptr, page, &def) == 1 && def.m_nGroup != 2) {
      KqCurKeyInfo key;
      key.Copy(&code);
      PageDefine found;
      if (GetPageInfoSetting()->FindPageForStock(&key, &found, &def) && !found.m_strName.IsEmpty())
        page = found.m_strName;
    }
    shown = ShowPageForStock(page, &code);
    // This frame goes too when another one shows the page: nothing of it is touched after.
    if (shown && main) main->CloseOtherFrames(shown);
  }
  LoadKeyTemplate("");
  return shown;
}
