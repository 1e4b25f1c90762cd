// The extended combo box "ComboBoxEx32": a combo box whose items (and its field) carry
// pictures of an image list, an indent and a value. Its own combo box is a child, the
// edit a child of that; the combo box messages go through to it.
#pragma once

#include "win/wintypes.h"

#define WC_COMBOBOXEXA "ComboBoxEx32"
#define WC_COMBOBOXEX WC_COMBOBOXEXA

#define CBEIF_TEXT 0x00000001
#define CBEIF_IMAGE 0x00000002
#define CBEIF_SELECTEDIMAGE 0x00000004
#define CBEIF_OVERLAY 0x00000008
#define CBEIF_INDENT 0x00000010
#define CBEIF_LPARAM 0x00000020
#define CBEIF_DI_SETITEM 0x10000000

#define CBEM_INSERTITEMA (0x0400 + 1)
#define CBEM_SETIMAGELIST (0x0400 + 2)
#define CBEM_GETIMAGELIST (0x0400 + 3)
#define CBEM_GETITEMA (0x0400 + 4)
#define CBEM_SETITEMA (0x0400 + 5)
#define CBEM_DELETEITEM 0x0144  // CB_DELETESTRING
#define CBEM_GETCOMBOCONTROL (0x0400 + 6)
#define CBEM_GETEDITCONTROL (0x0400 + 7)
#define CBEM_SETEXSTYLE (0x0400 + 8)
#define CBEM_GETEXSTYLE (0x0400 + 9)
#define CBEM_HASEDITCHANGED (0x0400 + 10)
#define CBEM_SETEXTENDEDSTYLE (0x0400 + 14)
#define CBEM_GETEXTENDEDSTYLE (0x0400 + 9)
#define CBEM_INSERTITEM CBEM_INSERTITEMA
#define CBEM_GETITEM CBEM_GETITEMA
#define CBEM_SETITEM CBEM_SETITEMA

#define CBES_EX_NOEDITIMAGE 0x00000001
#define CBES_EX_NOEDITIMAGEINDENT 0x00000002

typedef struct tagCOMBOBOXEXITEMA {
  UINT mask;
  INT_PTR iItem;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int iOverlay;
  int iIndent;
  LPARAM lParam;
} COMBOBOXEXITEMA, *PCOMBOBOXEXITEMA;
typedef const COMBOBOXEXITEMA* PCCOMBOEXITEMA;
typedef COMBOBOXEXITEMA COMBOBOXEXITEM;
typedef PCOMBOBOXEXITEMA PCOMBOBOXEXITEM;
typedef PCCOMBOEXITEMA PCCOMBOEXITEM;
