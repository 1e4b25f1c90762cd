// The hook through which the chart library's host frame makes the default instrument
// record the one the user is looking at. Null until a host installs it; while null the
// default record keeps its own fields.
#pragma once

// Called with a StockUserInfo record and 0; copies the host's current instrument into
// the record, or leaves it alone when the host has none.
typedef void (*ZetSetCurrentCodeFunc)(void* pRecord, int nReserved);

extern ZetSetCurrentCodeFunc g_g_ZetSetCurrentCode;

// Installs fn when no hook is installed yet (the first host frame wins); returns whether
// it was installed.
bool InstallCurrentCodeHook(ZetSetCurrentCodeFunc fn);
// Removes fn when it is the installed hook (a host frame going away).
void RemoveCurrentCodeHook(ZetSetCurrentCodeFunc fn);
