// The application's new-window command (the framework's own window command is another).
#pragma once

#define ID_QUOTE_WINDOW_NEW 0xE10D
