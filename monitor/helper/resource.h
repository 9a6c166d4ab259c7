/*
 * Numbers the icons, strings, menu and commands the helper uses.
 */
#pragma once

#define IDS_APP_TITLE 103
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define IDI_HELPER 107
#define IDI_HELPER_SMALL 108
#define IDC_TOLVAR 109
