// The view's own default style sheet: how elements show when a page says nothing of them.
// Kept close to what the client's pages were written for: 宋体 at 12 pixels, 8 pixels of
// body margin, tables with a cell padding of one pixel and a spacing of two.
#include "default_style.h"

namespace kr::web {

const char* DefaultStyleSheet() {
  // u8: the file is compiled to the multibyte code page, the layout library reads UTF-8.
  return reinterpret_cast<const char*>(u8R"CSS(
html { display: block; position: relative; }
head, script, style, title, meta, link, base, noscript, template, object, embed, applet, iframe, frame, frameset { display: none; }
noframes { display: block; }
body { display: block; margin: 8px; font-family: 宋体, serif; font-size: 12px; color: black; background-color: white; }
p { display: block; margin-top: 1em; margin-bottom: 1em; }
div, address, article, aside, footer, header, main, nav, section, form, fieldset, legend, figure, figcaption, dl, dd, dt { display: block; }
dd { margin-left: 40px; }
fieldset { margin: 0 2px; padding: 4px 8px 8px 8px; border: 2px groove #c0c0c0; }
center { display: block; text-align: center; }
blockquote { display: block; margin: 1em 40px; }
pre, xmp, listing, plaintext { display: block; white-space: pre; font-family: 新宋体, monospace; margin: 1em 0; }
tt, code, kbd, samp { font-family: 新宋体, monospace; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin: 0.67em 0; }
h2 { font-size: 1.5em; margin: 0.83em 0; }
h3 { font-size: 1.17em; margin: 1em 0; }
h4 { margin: 1.33em 0; }
h5 { font-size: 0.83em; margin: 1.67em 0; }
h6 { font-size: 0.67em; margin: 2.33em 0; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
big { font-size: larger; }
small { font-size: smaller; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
a[href] { color: #0000cc; text-decoration: underline; cursor: pointer; }
hr { display: block; margin: 0.5em auto; border-style: inset; border-width: 1px; border-color: #a0a0a0; height: 0; }
ul, menu, dir { display: block; list-style-type: disc; margin: 1em 0; padding-left: 40px; }
ol { display: block; list-style-type: decimal; margin: 1em 0; padding-left: 40px; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; border-color: gray; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, select, textarea, button { display: inline-block; color: transparent; }
option { display: none; }
)CSS");
}

}  // namespace kr::web
