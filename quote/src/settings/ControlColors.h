// The shared control colours (dialog texts, edits, lists, scroll bars, buttons, trees,
// report lists, tab menus) taken from the chart settings' colours 59 to 74.
#pragma once

// Then the frame's DirectUI bar, when there is one, gets them with the flag.
void ApplyControlColors(int nFlag = 0);
// The data tip's fonts and colours from the chart settings again: it keeps pointers to the
// fonts, so this follows every replacement of a font.
void ApplyTipLook();
