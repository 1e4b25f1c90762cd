// The process-wide objects of the trading client, made in this order before the
// application starts and gone in the reverse order after it has ended: each is a
// function-local object made here first, so the run-time library ends them in reverse.
// Objects to come take their place in the list.
#include <windows.h>

#include "app/AppContext.h"
#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "dialogs/DialogLog.h"
#include "dialogs/DialogNotice.h"
#include "dialogs/DlgNotifyViewer.h"
#include "grid/KrReportCtrl.h"
#include "log/SoundPlayer.h"
#include "log/SystemTray.h"
#include "views/TradeOptions.h"

UINT g_nQuoteNotifyMessage = 0;

namespace {

struct ProcessObjects {
  ProcessObjects() {
    dealboard::BroadcastReceivers();
    dealboard::CTradeDataCache::Instance();
    LogAppendMessage();
    CDialogNotice::Instance();
    CDlgNotifyViewer::Instance();
    ProductName();
    dealboard::HttpApi::Instance();
    CSoundPlayer::Instance();
    dealboard::TcpClient::Instance();
    GetAppContext();
    GetTradeOptions();
    dealboard::ConfigStore();
    dealboard::CustomStore();
    dealboard::UserStore();
    CSystemTray::Instance();
    dealboard::QuoteSubscriptions::Instance();
    dealboard::TradeRequests::Instance();
    g_nQuoteNotifyMessage = ::RegisterWindowMessage("Quote Notify");
    // The grid's row class is creatable by name from here on.
    (void)RUNTIME_CLASS(CKrReportRecord);
  }
};

const ProcessObjects g_processObjects;

}  // namespace
