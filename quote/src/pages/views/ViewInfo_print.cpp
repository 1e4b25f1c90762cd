// CViewInfo: printing, preview and the page image. The page prints its text window: the
// four printing steps go to it, the preview runs for it, and the picture export saves the
// view itself.
#include "pages/views/ViewInfo.h"

#include <ZetNewsPreView.h>

#include "info/text/InfoTextCtrl.h"

BOOL CViewInfo::OnPreparePrinting(CPrintInfo* pInfo) {
  return m_pInfoText != nullptr ? m_pInfoText->OnPreparePrinting(pInfo) : FALSE;
}

void CViewInfo::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pInfoText != nullptr) m_pInfoText->OnBeginPrinting(pDC, pInfo);
}

void CViewInfo::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pInfoText != nullptr) m_pInfoText->OnPrint(pDC, pInfo);
}

void CViewInfo::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pInfoText != nullptr) m_pInfoText->OnEndPrinting(pDC, pInfo);
}

void CViewInfo::OnFilePrintPreview() {
  if (m_pInfoText == nullptr) return;
  m_bPreview = 1;
  m_pInfoText->m_bPreview = 1;
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, m_pInfoText, RUNTIME_CLASS(CZetNewsPreView), new CPrintPreviewState)) {
    // The framework frees the state only when the preview came up.
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    m_bPreview = 0;
    m_pInfoText->m_bPreview = 0;
  }
}

LRESULT CViewInfo::OnPrintNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0 || lParam != 0) return CViewCutPage::OnPrintNotify(wParam, lParam);
  // The preview is over: the text shows as text again.
  m_bPreview = 0;
  if (m_pInfoText != nullptr) {
    m_pInfoText->m_bPreview = 0;
    if (m_pInfoText->GetSafeHwnd() != nullptr) m_pInfoText->Invalidate();
  }
  return 0;
}

int CViewInfo::ExportPageImage(const char* path, int nKind, int nValue) {
  if (nKind != 2) return CViewCutPage::ExportPageImage(path, nKind, nValue);
  CString copy(path);
  if (SavePageBitmap(copy, 0, 0) == 0) {
    ::MessageBoxA(GetSafeHwnd(), "导出文件失败!", "提示", MB_ICONEXCLAMATION);
    return -1;
  }
  return 0;
}
