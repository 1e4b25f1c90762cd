// Trading views made as the layout makes them: by class name through the factory, as
// children of the main frame, in the one document, with their initial update; the first is
// the frame's active view, so that the dispatch finds the document and its views. End the
// host after the frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/DealboardDoc.h"
#include "frame/MainFrame.h"
#include "kr/test/pump.h"
#include "views/BaseFormView.h"

namespace dealboard::test {

class ListViewHost {
 public:
  explicit ListViewHost(CMainFrame* frame) : m_frame(frame) {
    m_doc = new CDealboardDoc;
    // Kept while views come and go; ended after the frame and its views.
    m_doc->m_bAutoDelete = FALSE;
  }
  ~ListViewHost() { delete m_doc; }
  ListViewHost(const ListViewHost&) = delete;
  ListViewHost& operator=(const ListViewHost&) = delete;

  // The view of a layout's class name at a rectangle of the frame's client area.
  template <class View>
  View* Make(const char* name, CRect rc = CRect(0, 0, 640, 240)) {
    CRuntimeClass* cls = FindTradeViewClass(name);
    EXPECT_NE(cls, nullptr) << name;
    if (!cls) return nullptr;
    auto* view = dynamic_cast<View*>(cls->CreateObject());
    EXPECT_NE(view, nullptr) << name;
    if (!view) return nullptr;
    CCreateContext ctx;
    ctx.m_pNewViewClass = cls;
    ctx.m_pCurrentDoc = m_doc;
    ctx.m_pCurrentFrame = m_frame;
    // Past the frame's pane id, which the frame's layout would stretch over its client area.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, m_frame, AFX_IDW_PANE_FIRST + 1 + m_next++, &ctx)) {
      ADD_FAILURE() << name;
      return nullptr;
    }
    view->OnInitialUpdate();
    if (!m_frame->GetActiveView()) m_frame->SetActiveView(view, FALSE);
    kr::test::PumpPending();
    return view;
  }
  CDealboardDoc* Doc() { return m_doc; }

 private:
  CMainFrame* m_frame;
  CDealboardDoc* m_doc;
  int m_next = 0;
};

}  // namespace dealboard::test
