// Narrow-character mapping of the generic-text routines: TCHAR is char.
#pragma once
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/wintypes.h"

// These map to plain byte functions, so _tcslen counts a double-byte character as 2 and _tcsncpy
// limits bytes, not characters.
#define _tcslen strlen
#define _tcscpy strcpy
#define _tcsncpy strncpy
#define _tcscat strcat
#define _tcsncat strncat
#define _tcscmp strcmp
#define _tcsncmp strncmp
#define _tcsicmp strcasecmp
#define _tcsnicmp strncasecmp
#define _stricmp strcasecmp
#define _strnicmp strncasecmp
#define stricmp strcasecmp
#define strnicmp strncasecmp
#define _tcschr strchr
#define _tcsrchr strrchr
#define _tcsstr strstr
#define _tcstok strtok
#define _tcstol strtol
#define _tcstoul strtoul
#define _tcstod strtod
#define _ttoi atoi
#define _ttol atol
#define _tstoi atoi
#define _tstof atof
#define _ttof atof
#define _tprintf printf
#define _stprintf sprintf
#define _sntprintf snprintf
// snprintf terminates any non-empty buffer and returns the full length needed, so truncation shows
// as a result not below the size, not as the negative value the Windows run-time's _snprintf
// gives.
#define _snprintf snprintf
#define _vsnprintf vsnprintf
#define _vsntprintf vsnprintf
#define _tfopen fopen
#define _istdigit isdigit
#define _istspace isspace
#define _istalpha isalpha
#define _totupper toupper
#define _totlower tolower
#define _T(x) x
#define _TCHAR char
