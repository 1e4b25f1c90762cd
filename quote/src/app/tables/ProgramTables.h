// The constant tables of texts and small records that windows of several parts read:
// made once, before the first window, never changed after.
#pragma once

#include <afx.h>

#include <cstdint>

namespace kr::quote::tables {

struct DownloadKind {
  int16_t code;
  const char* name;
};
struct KeyTemplateMenu {
  int32_t menuId;
  const char* name;
};
// A tab of the HTML dialog: flags 0x140 a page of the program's own RT_HTML resources,
// its number in text.
struct HtmlTabItem {
  uint16_t flags;
  CString caption;
  CString text;
};
constexpr uint16_t kBuiltInHtmlPage = 0x140;

// The six kinds of the current-day download, in list order.
const DownloadKind* DownloadKinds(int* count);
// Finance field n (1 to 39); null outside.
const char* FinanceFieldName(int field);
constexpr int kFinanceFields = 39;
// The nine menus of the key templates, in list order.
const KeyTemplateMenu* KeyTemplateMenus(int* count);
// Rating level n (1 to 5): n stars padded with spaces to 10 bytes; null outside.
const char* StarText(int level);
// The snippets of the information pages.
const char* InfoNameListSnippet();
const char* InfoNameLinkSnippet();
const char* InfoLinkSnippet();
// The indicator chooser's prompt.
const char* IndicatorChooserPrompt();
// The account tab of the HTML dialog.
const HtmlTabItem& AccountTab();

}  // namespace kr::quote::tables
