/*
 * Numbers the pictures, dialogs and controls that the code and the dialog templates refer to. Each
 * dialog starts a hundred of its own and its controls count up from there, as 300 for the wizard
 * and 305 for its Next button.
 */
#pragma once
// Resource ids of qsetup.

#define IDB_START 101
#define IDB_WIZARD 102

// Start screen
#define IDD_START 200
#define IDC_START_PICTURE 201
#define IDC_START_TITLE 202
#define IDC_INSTALL_DRIVER 203
#define IDC_BROWSE_DIRECTORY 204
#define IDC_READ_GUIDE 205
#define IDC_EXIT 206

// Driver wizard
#define IDD_WIZARD 300
#define IDC_WIZARD_PICTURE 301
#define IDC_WINDOWS_DRIVER 302
#define IDC_OPOS_DRIVER 303
#define IDC_WIZARD_INFO_ICON 304
#define IDC_NEXT 305
#define IDC_BACK 306

// Port selection
#define IDD_PORTS 400
#define IDC_PROMPT 401
#define IDC_SERIAL 402
#define IDC_PARALLEL 403
#define IDC_USB 404
#define IDC_PORT_LIST 405
#define IDC_INSTALL 406
#define IDC_CANCEL_PORTS 407

// Wait box
#define IDD_WAIT 500
#define IDC_WAIT_TEXT 501
