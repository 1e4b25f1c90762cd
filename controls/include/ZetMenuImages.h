// CZetMenuImages: the 22 standard 9 x 9 glyphs (arrows, check marks, window buttons) in
// one shared image set, drawn with their magenta pixels transparent.
#pragma once

#include "ZetToolBarImages.h"

class CZetMenuImages {
 public:
  // Glyph indexes in the strip; the "Disabled" ones are grey.
  enum IMAGES_IDS {
    IdArrowDown,
    IdArrowDownDisabled,
    IdArrowRight,
    IdArrowRightDisabled,
    IdArrowRightWhite,
    IdArrowRightSilver,
    IdCheck,
    IdCheckDisabled,
    IdMinimize,
    IdMinimizeDisabled,
    IdRestore,
    IdRestoreDisabled,
    IdClose,
    IdCloseDisabled,
    IdMaximize,
    IdMaximizeDisabled,
    IdArrowUp,
    IdArrowUpDisabled,
    IdChevronDown,
    IdArrowLeft,
    IdCloseSmall,
    IdChevronRight,
  };

  static void Draw(CDC* pDC, IMAGES_IDS id, const CPoint& ptImage);
  static CSize Size();

  // The glyphs are class-wide: an object holds nothing to copy.
  CZetMenuImages& operator=(const CZetMenuImages&) { return *this; }

 protected:
  static BOOL Initialize();

  static CZetToolBarImages m_Images;
};
