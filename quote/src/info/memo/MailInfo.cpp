/*
 * Stores and loads the mail record in one matching field order, which existing archives depend on,
 * and gives the editor view the default mouse activation.
 */
#include "info/memo/MailInfo.h"

IMPLEMENT_SERIAL(CMailInfo, CObject, 1)

void CMailInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nFirst << m_strFirst << m_strSecond << m_nSecond;
  } else {
    ar >> m_nFirst >> m_strFirst >> m_strSecond >> m_nSecond;
  }
}

IMPLEMENT_DYNCREATE(CRichEditViewExt, CRichEditView)

BEGIN_MESSAGE_MAP(CRichEditViewExt, CRichEditView)
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

int CRichEditViewExt::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
