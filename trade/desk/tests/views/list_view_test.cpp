/*
 * Runs the merge tool on the program folder's tConfig.db and fails the test on a nonzero exit.
 */
#include "list_view_test.h"

#include <cstdlib>

namespace dealboard::test {

void MergeShippedRows() {
  ASSERT_EQ(std::system((std::string("\"") + KR_DEALBOARD_MERGE + "\" \"" + KR_DEALBOARD_ROWS + "\" \"" +
                         (LPCSTR)GetAppDir(0) + "tConfig.db\" >/dev/null").c_str()), 0);
}

}  // namespace dealboard::test
