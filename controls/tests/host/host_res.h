// Ids of the test host's resources (host.rc).
#pragma once

#define IDR_HOST_POPUP 31000
#define ID_HOST_COPY 31001
#define ID_HOST_PASTE 31002
#define ID_HOST_SORT_UP 31003
#define ID_HOST_SORT_DOWN 31004
