// Ids of the two scripts one test library is built from; each script has an icon and a
// cursor of its own pixels.
#pragma once
#define IDI_FIRST 10
#define IDC_FIRST 11
#define IDI_SECOND 20
#define IDC_SECOND 21
