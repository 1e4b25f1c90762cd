// The toolkit's rich-text markup for control captions: a <TextBlock> of text, <Run> and
// <Hyperlink> elements whose FontSize (pixels), FontWeight (Normal, Bold) and Foreground
// ('#RRGGBB' or '#AARRGGBB') attributes colour and size the text inside them. Only the
// reading of the text lives here; the controls lay the pieces out and draw them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XTPMarkupRun {
  std::string text;       // entities replaced; bytes beyond ASCII (GBK) as they came
  int nFontSize = 0;      // 0: the control's own font size
  bool bBold = false;
  bool bColor = false;    // clrText given
  uint32_t clrText = 0;   // 0x00BBGGRR, as a COLORREF
  int nHyperlink = -1;    // which hyperlink of the text (0, 1, ...) it belongs to; -1 none
};

// True when `text` is a well-formed <TextBlock>; its non-empty runs in order go to `runs`.
// False for anything else (plain text, an unknown element or attribute value, an
// unclosed or misnested element, text after the block), with `runs` empty.
bool XTPParseMarkup(const char* text, std::vector<XTPMarkupRun>& runs);
