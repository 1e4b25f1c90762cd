// Ids of the tool-bar tests' resources.
#pragma once

#define IDR_TEST_TOOLS 47100
#define IDR_TEST_DROPDOWN 47101
// Commands 47001-47040; 47013 has no string.
#define ID_TEST_FIRST 47001
#define ID_TEST_NO_STRING 47013
