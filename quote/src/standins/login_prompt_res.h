// Ids of the login stand-in's password prompt.
#pragma once

#define IDD_LOGIN_PROMPT 7120
#define IDC_LOGIN_SITE 7121
#define IDC_LOGIN_USER 7122
#define IDC_LOGIN_PASSWORD 7123
