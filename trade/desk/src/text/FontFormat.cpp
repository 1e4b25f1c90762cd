/*
 * Builds the format from zero, so nothing the caller had in it survives.
 */
#include "text/FontFormat.h"

#include <cstring>

void FontToCharFormat(const LOGFONT& font, COLORREF colour, CHARFORMAT2& format) {
  std::memset(&format, 0, sizeof format);
  format.cbSize = sizeof format;
  // The control applies only what the mask names; a style named here whose effect bit stays clear
  // is switched off, not left alone.
  format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                  CFM_STRIKEOUT;
  format.dwEffects = CFE_PROTECTED;
  if (font.lfWeight >= FW_BOLD) format.dwEffects |= CFE_BOLD;
  if (font.lfItalic) format.dwEffects |= CFE_ITALIC;
  if (font.lfUnderline) format.dwEffects |= CFE_UNDERLINE;
  if (font.lfStrikeOut) format.dwEffects |= CFE_STRIKEOUT;
  // Pixels to twips at 96 dpi (1440 / 96 = 15); a character height is negative in LOGFONT, so -12
  // gives 180 twips, or 9 points.
  format.yHeight = -font.lfHeight * 15;
  format.crTextColor = colour;
  format.bCharSet = font.lfCharSet;
  format.bPitchAndFamily = font.lfPitchAndFamily;
  const size_t face = strnlen(font.lfFaceName, sizeof format.szFaceName - 1);
  std::memcpy(format.szFaceName, font.lfFaceName, face);
  std::memset(format.szFaceName + face, 0, sizeof format.szFaceName - 1 - face);
}
