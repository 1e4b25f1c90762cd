/*
 * Edits the caller's dial parameters in place: OnInitDialog copies them into members for the
 * controls, and OnOK writes user, password and number back into the same record. The entry name is
 * shown but not written back, and cancelling leaves the record as it was.
 */
#include "DlgDialParam.h"

#include <cstring>

#include "DialogText.h"

const char CDlgDialParam::kDefaultNumber[] = "<缺省号码>";

namespace {
// A field of the record keeps its terminating zero.
void PutTerminated(char* pField, int nSize, const CString& strText) {
  // Zeroing first and passing one byte less than the size keeps the last byte 0 even for a text
  // that is too long.
  memset(pField, 0, (size_t)nSize);
  CommPutField(pField, nSize - 1, strText);
}
}  // namespace

CDlgDialParam::CDlgDialParam(RASDIALPARAMSA* pParams, CWnd* pParent)
    : CZetBaseDialog(IDD, pParent), m_pParams(pParams) {}

BOOL CDlgDialParam::OnInitDialog() {
  if (m_pParams) {
    m_strEntry = CommFieldText(m_pParams->szEntryName, sizeof m_pParams->szEntryName);
    m_strUser = CommFieldText(m_pParams->szUserName, sizeof m_pParams->szUserName);
    m_strPassword = CommFieldText(m_pParams->szPassword, sizeof m_pParams->szPassword);
    m_strPhone = CommFieldText(m_pParams->szPhoneNumber, sizeof m_pParams->szPhoneNumber);
  }
  if (m_strPhone.IsEmpty()) m_strPhone = kDefaultNumber;
  // The members must be filled before this call, because the standard OnInitDialog moves them into
  // the controls through DoDataExchange.
  CZetBaseDialog::OnInitDialog();
  LPCSTR name = MAKEINTRESOURCE(IDI_DIAL);
  m_hIcon = ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  return TRUE;
}

void CDlgDialParam::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DIAL_ENTRY, m_strEntry);
  DDX_Text(pDX, IDC_DIAL_USER, m_strUser);
  DDX_Text(pDX, IDC_DIAL_PASSWORD, m_strPassword);
  DDX_Check(pDX, IDC_DIAL_SAVE_PASSWORD, m_bSavePassword);
  DDX_Text(pDX, IDC_DIAL_PHONE, m_strPhone);
}

void CDlgDialParam::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pParams) {
    PutTerminated(m_pParams->szUserName, sizeof m_pParams->szUserName, m_strUser);
    PutTerminated(m_pParams->szPassword, sizeof m_pParams->szPassword, m_strPassword);
    // An untouched placeholder leaves szPhoneNumber empty, and RasDial then takes the number from
    // the phone-book entry.
    if (m_strPhone.Left(1) != "<")
      PutTerminated(m_pParams->szPhoneNumber, sizeof m_pParams->szPhoneNumber, m_strPhone);
  }
  EndDialog(IDOK);
}
