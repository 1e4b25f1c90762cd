// The client's own page templates in a test's application object, so that pages open by
// their type as they do in the client, and the start-up's continuation on the test's frame.
#pragma once

#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/ModuleState.h"
#include "app/Quoteboard_res.h"
#include "app/page_templates.h"
#include "frame/ChildFrame.h"
#include "kr/test/pump.h"
#include "net/InitialLoad.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"

namespace clientsim {

// False when the menu library cannot be loaded. The continuation runs only while the formula
// library has no manager yet: an earlier test of the process made it.
inline bool OpenPagesByType(CKqControlApp& app, CKqChildFrame* frame) {
  if (g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll") != 1) return false;
  app.m_pDocManager = new CKqDocManager;
  int count = 0;
  const kr::quote::PageTemplateRow* rows = kr::quote::PageTemplateRows(&count);
  for (int i = 0; i < count; ++i) {
    auto* t = new CKqMultiDocTemplate(IDR_QUOTEBOARD_PAGE, RUNTIME_CLASS(CQuoteboardDoc), rows[i].frameClass ? rows[i].frameClass : RUNTIME_CLASS(CChildFrame),
                                      rows[i].viewClass);
    app.AddDocTemplate(t);
    app.GetKqDocManager()->RegisterTemplateType(rows[i].pageType, t);
  }
  kr::test::PumpPending();
  if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
  return true;
}

}  // namespace clientsim
