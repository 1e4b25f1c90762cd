// The cut page view lives in pages/cutpage/; this name stays for the pages that include it.
#pragma once

#include "pages/cutpage/ViewCutPage.h"
