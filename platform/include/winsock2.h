// Windows Sockets.
#pragma once
#include "windows.h"
#include "win/winsock_api.h"
