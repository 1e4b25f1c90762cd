// Resource ids of the settings lists.
#pragma once

#define IDB_SETTING_CHECKS 311
