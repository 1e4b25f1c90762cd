// The indicator object's accessors, tables and base answers, the price-bar object's kind,
// and the page records.
#include <gtest/gtest.h>

#include "../figures/test_indicator.h"
#include "AnalisysObjData.h"
#include "TechAnalysisObj.h"
