/*
 * Fills the page with a rich-edit control that holds the stored expert questions and answers.
 * Creation, RequestData and operation 3 all end in OnInfoModuleOperate, which reads the whole
 * store and replaces the text, while operation 1 adds to the shown text alone. Operations come in
 * from other windows through WindowProc. The control lives from OnCreate to OnDestroy, so layout,
 * refresh and the operations test its pointer and window first.
 */
#include "info/expert/ViewExportOnline.h"

#include <Log.h>

#include <new>
#include <string>

#include "PublicData.h"
#include "frame/services/ShellServices.h"
#include "info/InfoModule.h"
#include "info/expert/ExpertOnlineItem.h"
#include "info/expert/ExportOnlineFile.h"
#include "info/text/InfoTextCtrl.h"
#include "kr/paths.h"

IMPLEMENT_DYNCREATE(CViewExportOnline, CViewCutPage)

int CViewExportOnline::OnCreate(LPCREATESTRUCT lpcs) {
  if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
  CInfoTextCtrl::InitSupport();
  m_pText = new CInfoTextCtrl;
  if (!m_pText->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(), this, kTextId,
                       nullptr))
    m_pText = nullptr;  // a view that failed its window is deleted by the framework
  RefreshPage(0, 0);
  OnInfoModuleOperate(3, (LPARAM)-1);
  return 0;
}

void CViewExportOnline::OnDestroy() {
  if (m_pText) {
    CInfoTextCtrl::FreeSupport();
    CInfoTextCtrl* text = m_pText;
    // Cleared before the window goes: DestroyWindow deletes the control, and a size or operation
    // arriving meanwhile must find null, not a dead pointer.
    m_pText = nullptr;
    if (::IsWindow(text->GetSafeHwnd())) text->DestroyWindow();
  }
  CViewCutPage::OnDestroy();
}

void CViewExportOnline::Layout() {
  if (!m_pText || !::IsWindow(m_pText->GetSafeHwnd()) || !m_hWnd) return;
  CRect rc;
  GetPageClientRect(rc);
  m_pText->MoveWindow(rc);
}

void CViewExportOnline::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  Layout();
}

void CViewExportOnline::SetSize(CRect rect, int nFlag) {
  CViewCutPage::SetSize(rect, nFlag);
  Layout();
}

LRESULT CViewExportOnline::RefreshPage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CViewCutPage::RefreshPage(wParam, lParam);
  if (m_pText && ::IsWindow(m_pText->GetSafeHwnd())) m_pText->RefreshColors();
  return result;
}

// Nothing goes to the quote server: the page reads its store.
void CViewExportOnline::RequestData() { OnInfoModuleOperate(3, (LPARAM)-1); }

LRESULT CViewExportOnline::OnInfoModuleOperate(WPARAM wParam, LPARAM lParam) {
  if (!m_pText || !::IsWindow(m_pText->GetSafeHwnd())) return -1;
  if (wParam == 3) {
    try {
      int length = 0, date = 0;
      char* text = ExpertOnlineItem::ReadAllText(&length, &date);
      const int asked = (int)lParam;
      // -1 takes whatever day is stored. A reload for another day than the stored one blanks the
      // control, so old answers do not stay under a new date.
      if ((asked == -1 || asked == date) && text && *text)
        m_pText->SetText(text);
      else
        m_pText->SetText(CString());
      m_pText->Invalidate();
      delete[] text;
    } catch (const std::bad_alloc&) {
      kr::quote::expert::ReportError("ViewExportOnline", __LINE__, "MemoryException");
    } catch (...) {
      kr::quote::expert::ReportError("ViewExportOnline", __LINE__, "Some one Exception");
    }
    return 0;
  }
  if (wParam == 1) {
    if (const auto* added = reinterpret_cast<const char*>(lParam)) {
      CString now;
      m_pText->GetRichEditCtrl().GetWindowText(now);
      // The store is not written here, so the next operation 3 replaces the added text with what
      // the store holds.
      m_pText->SetText(now + "\r\n" + added);
    }
    return 0;
  }
  return 0;
}

int CViewExportOnline::ExportStore(LPCSTR pszPath, int nKind) {
  if (nKind == 2) return ExportPageImage(pszPath, 0, 0) ? 0 : -1;
  // FALSE lets the copy overwrite an existing file at the path.
  if (pszPath && ::CopyFileA(kr::quote::expert::ExportOnlineFilePath(), pszPath, FALSE)) return 0;
  ::MessageBoxA(GetSafeHwnd(), "导出文件失败!", "提示", MB_ICONEXCLAMATION);
  return -1;
}

void CViewExportOnline::OnRButtonUp(UINT, CPoint) { RightButtonHelpOrFocus(this); }

LRESULT CViewExportOnline::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message number is a variable; while it is 0 it would equal WM_NULL, so 0 goes to the base
  // class.
  if (message == g_InfoModuleOperateMessage && message != 0) return OnInfoModuleOperate(wParam, lParam);
  return CViewCutPage::WindowProc(message, wParam, lParam);
}
