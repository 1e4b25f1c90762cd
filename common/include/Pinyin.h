// Pinyin initials of GBK names: users find an instrument by the initial letters of the
// readings of its name, and a name with polyphonic characters has several of them.
#pragma once

// Largest number of initial strings ExpandInitials makes of one name; a longer product
// of readings keeps the first strings in its order.
constexpr int kMaxInitialsExpansions = 256;

// Initials (lower case) of the GBK character whose bytes are b1 b2, passed as the key
// b1 | b2 << 8. Fills at most capacity letters; count is 0 when the character has no
// reading in the table (anything outside GB 2312).
void GetCharInitials(unsigned short key, char* letters, int capacity, int* count);

// Letters and digits of name, lower case, full-width forms folded to ASCII, other
// punctuation and spaces dropped, Chinese characters kept (characters outside GB 2312
// whose lead byte is below 0xA0 have no initials and are dropped). Writes at most dstSize bytes
// including the NUL.
void NormalizeName(const char* src, char* dst, int dstSize);

// Every combination of initials of a normalised name (at most kMaxInitialsExpansions),
// the choice of the first character changing fastest. Each string takes positions + 1
// bytes, NUL-filled. *out is NULL and *count 0 for an empty name; free *out with
// FreeInitials.
void ExpandInitials(const char* name, char** out, int* count, int* stride);
void FreeInitials(char* block);
