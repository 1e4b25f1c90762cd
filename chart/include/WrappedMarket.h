// Market families the user interface groups together: a market type mapped through the
// settings' "UIConfig.ini" [MarketWrapper], shared by the chart pages, the side panels and
// the quote client's tables.
#pragma once

#include <afx.h>

#include <cstdint>

// The wrapped type of a market type: the section's value (hexadecimal, its low 16 bits)
// under the key of the type without its kind bits ("%04X" of the sign-extended type);
// the type itself when the key is missing or empty.
short GetWrappedMarket(short marketType);
// True when the wrapped type of marketType and baseType agree in all but the kind bits.
BOOL IsSameWrappedMarket(short marketType, short baseType);
