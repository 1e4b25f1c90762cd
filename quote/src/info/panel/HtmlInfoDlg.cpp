// The left information panel: its HTML view, its links, the special-information request.
#include "info/panel/HtmlInfoDlg.h"

#include <cstdlib>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "Log.h"
#include "frame/KqChildFrame.h"
#include "html/view/KqHtmlView.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/InfoTreeDisp.h"

IMPLEMENT_DYNCREATE(CHtmlInfoDlg, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CHtmlInfoDlg, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

HtmlInfoLink ParseHtmlInfoLink(const CString& link) {
  HtmlInfoLink out;
  CStringArray parts;
  CKqTools::AnalyzeStr(link, "&", parts);
  // A text with too few parts keeps isLink false, and RunLink answers 0 for it. Past this point
  // isLink is true even when no action is chosen, so a refused link is still answered as the
  // panel's own.
  if (parts.GetSize() < 3) return out;
  out.isLink = true;
  if (parts[2].CompareNoCase("URL") == 0) {
    CString address = parts.GetSize() > 3 ? parts[3] : CString();
    address.Replace("||", "//");
    // Only web addresses leave for the system's browser: a page link never starts a program.
    CString lower = address;
    lower.MakeLower();
    if (lower.Find("http://") == 0 || lower.Find("https://") == 0) {
      out.action = HtmlInfoLink::kWebAddress;
      out.text = address;
    }
    return out;
  }
  // This link is recognised but has no action here; RunLink answers 1 and does nothing more.
  if (parts[1].CompareNoCase("左边资讯树") == 0) return out;
  if (parts[1].CompareNoCase("工具条") == 0) {
    // strtol gives 0 for text that is no number, which the range test then drops. The upper bound
    // is the largest command id that fits the low word of WM_COMMAND.
    const long command = std::strtol(parts[2], nullptr, 10);
    if (command != -1 && command > 0 && command <= 0xFFFF) {
      out.action = HtmlInfoLink::kToolbarCommand;
      out.command = (UINT)command;
    }
    return out;
  }
  out.action = HtmlInfoLink::kSpecialItem;
  out.text = parts[2];
  // The fifth part is optional; without it mode stays 0 and RunLink switches the browser to its
  // text pane mode.
  if (parts.GetSize() > 4 && !parts[4].IsEmpty()) out.mode = std::atoi(parts[4]);
  return out;
}

CHtmlInfoDlg::CHtmlInfoDlg() : CZetBaseDialog(IDD, nullptr) {}

CHtmlInfoDlg::CHtmlInfoDlg(CWnd* pParent, CHtmlInfoDlg** ppOwner, const CString& page)
    : CZetBaseDialog(IDD, pParent), m_ppOwner(ppOwner), m_strPage(page) {
  // The slot is filled before Create because OnInitDialog already runs inside that call.
  if (m_ppOwner) *m_ppOwner = this;
  if (Create(IDD, pParent))
    ShowWindow(SW_SHOW);
  else if (m_ppOwner)
    *m_ppOwner = nullptr;
}

CHtmlInfoDlg::~CHtmlInfoDlg() = default;

BOOL CHtmlInfoDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  if (!m_pView) {
    auto* view = new CKqHtmlView;
    view->m_pOwnerWnd = this;
    // A bare page name is the settings folder's file.
    CString page = m_strPage;
    if (!page.IsEmpty() && page.Find(':') < 0 && page[0] != '\\' && page[0] != '/')
      page = CKqFilePath::GetPath(4) + page;
    view->m_strStartUrl = page;
    if (view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kViewId, nullptr)) {
      m_pView = view;
      view->OnInitialUpdate();
      // The view keeps no size until the page reports ready; FitView then gives it the client
      // area.
      view->MoveWindow(0, 0, 0, 0);
    } else {
      delete view;
    }
  }
  return TRUE;
}

void CHtmlInfoDlg::FitView() {
  // WM_SIZE can arrive before the view exists or before its page is ready, so each condition is
  // tested on every call.
  if (!m_pView || !::IsWindow(m_pView->GetSafeHwnd()) || !m_bReady) return;
  CRect rc;
  GetClientRect(&rc);
  m_pView->MoveWindow(rc);
}

void CHtmlInfoDlg::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  FitView();
}

void CHtmlInfoDlg::OnDestroy() {
  // The view goes first and its pointer is cleared, so a later FitView finds null and not a view
  // that is gone.
  if (m_pView && ::IsWindow(m_pView->GetSafeHwnd())) m_pView->DestroyWindow();
  m_pView = nullptr;
  CZetBaseDialog::OnDestroy();
}

void CHtmlInfoDlg::PostNcDestroy() {
  // The owner's slot is cleared before the delete, while m_ppOwner can still be read; nothing may
  // touch the panel after that.
  if (m_ppOwner) *m_ppOwner = nullptr;
  delete this;
}

LRESULT CHtmlInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CKqHtmlView::ClickUrlMessage()) {
    // The view uses one message for two things. When both parameters equal the message number the
    // page is ready; otherwise lParam points to the link's text. The ready test must come first,
    // or the number would be read as a pointer.
    if (wParam == message && (UINT)lParam == message) {
      m_bReady = TRUE;
      FitView();
      return 0;
    }
    return lParam ? RunLink(reinterpret_cast<LPCSTR>(lParam)) : 0;
  }
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

LRESULT CHtmlInfoDlg::RunLink(const CString& link) {
  const HtmlInfoLink what = ParseHtmlInfoLink(link);
  CWnd* main = AfxGetMainWnd();
  if (!what.isLink) return 0;
  // A link of the panel's own is answered with 1 even when it has no action or there is no main
  // window, so the view does not follow it.
  if (what.action == HtmlInfoLink::kNone || !main) return 1;
  switch (what.action) {
    case HtmlInfoLink::kWebAddress:
      ::ShellExecuteA(nullptr, "open", what.text, nullptr, nullptr, SW_SHOWNORMAL);
      break;
    case HtmlInfoLink::kToolbarCommand: main->SendMessage(WM_COMMAND, what.command, 0); break;
    case HtmlInfoLink::kSpecialItem: {
      CKqChildFrame* frame = GetActiveChildFrame(nullptr);
      CDlgKqInfoDataBrowse* browser =
          OpenInfoTreePage(frame, "", nullptr, nullptr, nullptr, nullptr, "", "", "", "", nullptr, 0, 2);
      // Without a browser page there is nowhere to show the answer, so nothing is requested.
      if (!browser) break;
      if (what.mode != 2) browser->SetTextPaneMode(TRUE);
      RequestSpecialInfo(what.text, "_系统信息_", browser);
      break;
    }
    default: break;
  }
  // The view does not go to the link itself.
  return 1;
}

bool CHtmlInfoDlg::RequestSpecialInfo(const CString& item, const CString& section, CWnd* answer) {
  auto* browser = dynamic_cast<CDlgKqInfoDataBrowse*>(answer);
  // The request carries the browser's key; any other answer window, or none, gives key 0.
  const long key = browser ? (long)browser->GetKey() : 0;
  short length = 0;
  char* request = GetInfoRequestData(nullptr, GetPacketIndex(1), length, 0x502, "%s特色资讯路径", key, nullptr, section,
                                     item, "InfoTree.ini");
  if (!request || length <= 0) {
    delete[] request;
    return false;
  }
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  // The information service's record for the item is not packed by this client: the
  // request goes alone.
  if (frame) frame->SendData(request, length, 1, 0);
  delete[] request;
  // True means that a frame was there to send through; the result of SendData itself is not looked
  // at.
  return frame != nullptr;
}
