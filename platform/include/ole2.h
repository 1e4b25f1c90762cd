// COM: objects by class id, automation texts and variants, storages.
#pragma once
#include "windows.h"
#include "win/ole_ui.h"
