/*
 * Registers a window class and hosts one table window in it: the constructor registers, Create
 * builds window and table, the destructor takes both down.
 */
#include "pages/tables/PreviewTable.h"

#include "pages/tables/TableBaseWnd.h"

CPreviewTable::CPreviewTable() {
  WNDCLASS wc{};
  HINSTANCE instance = AfxGetInstanceHandle();
  // The class outlives the instance, so later constructions find it and stop here.
  if (::GetClassInfoA(instance, kClassName, &wc)) return;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
}

CPreviewTable::~CPreviewTable() {
  // The table goes first, while its parent window still exists.
  if (m_pTable) {
    if (::IsWindow(m_pTable->GetSafeHwnd())) m_pTable->DestroyWindow();
    delete m_pTable;
  }
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
}

BOOL CPreviewTable::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle) {
  if (!CWnd::Create(kClassName, nullptr, dwStyle, rect, pParent, nID)) return FALSE;
  m_page = PageViewInfo();
  m_page.m_nPageType = kPageType;
  m_page.m_nOptions = kPageOptions;
  CRect client;
  GetClientRect(&client);
  m_pTable = new CTableBaseWnd;
  m_pTable->Create(&m_page, client, this, kTableId);
  m_pTable->SetOwnerView(this);
  // The table keeps working with m_page's address during these calls, so the fields are filled
  // beforehand.
  m_pTable->SetPageInfo(&m_page, 0);
  return TRUE;
}
