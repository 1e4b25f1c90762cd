// CViewSpecial: the special information page (26040): a cut page that lays out nothing of
// its own, passes the key, character and information-request notices it gets on, and tells
// the outside news library, when it goes, to close.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CViewSpecial : public CViewCutPage {
  DECLARE_DYNCREATE(CViewSpecial)

 public:
  static constexpr const char* kNewsLibrary = "ZetNewsDll.dll";
  static constexpr short kCloseRequest = 2;
  // The notice kinds at byte 6 of a record.
  static constexpr DWORD kKeyNotice = 256;
  static constexpr DWORD kCharNotice = 258;

  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnDestroy() override;
  void SetSize(CRect, int) override {}
  void Delete() override;
  // The notify message with a record: 1 when a key or character was passed on.
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam) override;
  CString GetTitle() override { return CString(); }

  // Where the library is looked for: its bare name is found only in the program folder.
  // Tests put their own loader (the name in, 1 when the close request went out).
  static inline int (*SendCloseToLibrary)(const char* name) = nullptr;

 protected:
  bool m_bDeleted = false;
};
