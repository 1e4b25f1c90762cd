// Ids of the dialog tests' resources.
#define IDD_DLG_ORDER 301
#define IDC_DLG_CODE 3001
#define IDC_DLG_PRICE 3002
#define IDC_DLG_BUY 3003
#define IDC_DLG_SELL 3004
#define IDC_DLG_NOTE 3005
#define IDC_DLG_MEMO 3006
