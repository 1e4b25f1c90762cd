#pragma once

namespace kr::web {
// UTF-8 CSS text.
const char* DefaultStyleSheet();
}  // namespace kr::web
