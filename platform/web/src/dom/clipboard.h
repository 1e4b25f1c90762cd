// The page's clipboard: a stretch of the page goes on it as "HTML Format" (CF_HTML, UTF-8
// with its header of offsets) beside CF_TEXT (GBK); a paste reads the HTML when there is
// some, else the text.
#pragma once

#include <string>

namespace kr::web::dom {

// A fragment (UTF-8 markup) in CF_HTML's form: the header's four offsets count bytes from
// the start, to "<html>", past "</html>", and around the fragment between its comments.
std::string CfHtml(const std::string& fragment);
// The fragment a CF_HTML text holds (by its StartFragment/EndFragment offsets, else by its
// comments), or false when it is no CF_HTML.
bool FragmentOf(const std::string& cfHtml, std::string* fragment);
// The clipboard's format number for "HTML Format".
unsigned HtmlFormat();
// The clipboard's content replaced by `fragment` (UTF-8) and `text` (GBK); false when the
// clipboard cannot be opened.
bool PutOnClipboard(const std::string& fragment, const std::string& gbkText);
// What a paste takes: `html` (UTF-8 markup) from "HTML Format" when the clipboard has it,
// else markup made from CF_TEXT's lines. False when there is neither.
bool TakeFromClipboard(std::string* html);

}  // namespace kr::web::dom
