// CZetNewWizPage: a skinned child dialog with a large bold font for its headings.
#include "ZetNewWizPage.h"

IMPLEMENT_DYNAMIC(CZetNewWizPage, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CZetNewWizPage, CZetBaseDialog)
END_MESSAGE_MAP()

// The parent is not kept; the wizard makes the page its child when it shows it.
CZetNewWizPage::CZetNewWizPage() : CZetNewWizPage((CWnd*)nullptr) {}
CZetNewWizPage::CZetNewWizPage(CWnd*) {}
CZetNewWizPage::CZetNewWizPage(LPCTSTR lpszTemplateName, CWnd* pParent) : CZetBaseDialog(lpszTemplateName, pParent) {}
CZetNewWizPage::CZetNewWizPage(UINT nIDTemplate, CWnd* pParent)
    : CZetBaseDialog(nIDTemplate, pParent), m_nDialogID(nIDTemplate) {}

CZetNewWizPage::~CZetNewWizPage() { m_fontLarge.DeleteObject(); }

BOOL CZetNewWizPage::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  LOGFONT lf{};
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
  m_fontLarge.DeleteObject();
  m_fontLarge.CreateFontIndirect(&lf);
  return TRUE;
}
