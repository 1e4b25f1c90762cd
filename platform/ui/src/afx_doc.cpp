// Documents, templates and the document manager.
#include "afx/afxwin_ui.h"

namespace kr::afx {
BOOL SaveAllDocuments(CWinApp* app) {
  (void)app;
  return TRUE;
}
CDocument* OpenDocument(CWinApp* app, LPCTSTR lpszFileName) {
  (void)app;
  (void)lpszFileName;
  return nullptr;
}
}  // namespace kr::afx
