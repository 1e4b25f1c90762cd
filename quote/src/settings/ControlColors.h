// The shared control colours (dialog texts, edits, lists, scroll bars, buttons, trees,
// report lists, tab menus) taken from the chart settings' colours 59 to 74.
#pragma once

void ApplyControlColors(int nFlag = 0);
