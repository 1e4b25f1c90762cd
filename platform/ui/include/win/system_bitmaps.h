// The system's own bitmaps that LoadBitmap gives for a NULL instance. Kept out of
// winuser_res.h, which every unit reads through the precompiled umbrella; move it there
// when that header next changes.
#pragma once

// A 1-bit 16 x 16 check mark (the mark's bits 0), which BitBlt draws in the DC's text
// colour on its background colour.
#ifndef OBM_CHECK
#define OBM_CHECK 32760
#endif
