// The document every page template creates: the page document without a menu of its own.
#pragma once

#include "pages/document/KqDoc.h"

class CQuoteboardDoc : public CKqDoc {
  DECLARE_DYNCREATE(CQuoteboardDoc)

 public:
  void Serialize(CArchive& ar) override;
  void SetTitle(LPCTSTR lpszTitle) override;
  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
  // No menu: the main frame keeps its own while a page is active.
  HMENU GetDefaultMenu() override { return nullptr; }
};
