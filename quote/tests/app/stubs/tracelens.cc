// The stack viewer: nothing in it is called; loading it is what counts.
#include "stub_log.h"

__attribute__((constructor)) static void Loaded() { StubLog("Tracelens loaded"); }
