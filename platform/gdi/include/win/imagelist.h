// Image lists: rows of equal-sized images with optional masks, drawn normal, transparent,
// blended with a colour, or greyed. The window controls keep theirs here too.
#pragma once

#include "win/wingdi.h"

struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_ROP 0x00000040
#define ILD_OVERLAYMASK 0x00000F00
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50

#define ILS_NORMAL 0x00000000
#define ILS_GLOW 0x00000001
#define ILS_SHADOW 0x00000002
#define ILS_SATURATE 0x00000004
#define ILS_ALPHA 0x00000008

#ifndef CLR_HILIGHT
#define CLR_HILIGHT CLR_DEFAULT
#endif

typedef struct _IMAGELISTDRAWPARAMS {
  DWORD cbSize;
  HIMAGELIST himl;
  int i;
  HDC hdcDst;
  int x;
  int y;
  int cx;
  int cy;
  int xBitmap;
  int yBitmap;
  COLORREF rgbBk;
  COLORREF rgbFg;
  UINT fStyle;
  DWORD dwRop;
  DWORD fState;
  DWORD Frame;
  COLORREF crEffect;
} IMAGELISTDRAWPARAMS, *LPIMAGELISTDRAWPARAMS;

KR_EXTERN_C HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
KR_EXTERN_C BOOL WINAPI ImageList_Destroy(HIMAGELIST himl);
KR_EXTERN_C int WINAPI ImageList_GetImageCount(HIMAGELIST himl);
KR_EXTERN_C BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT count);
// A strip of images cx wide, left to right; the mask is monochrome, set where transparent.
KR_EXTERN_C int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask);
// The mask is where the strip has the mask colour; those pixels become black in the image.
KR_EXTERN_C int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF maskColor);
KR_EXTERN_C BOOL WINAPI ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask);
// i == -1 appends; returns the index used, -1 on failure.
KR_EXTERN_C int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon);
// i == -1 removes every image.
KR_EXTERN_C BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i);
KR_EXTERN_C BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Changes the image size and removes every image.
KR_EXTERN_C BOOL WINAPI ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
KR_EXTERN_C COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF color);
KR_EXTERN_C COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl);
KR_EXTERN_C HICON WINAPI ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
KR_EXTERN_C BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdc, int x, int y, UINT style);
// dx, dy: the part of the image drawn (0: all of it). rgbBk: CLR_DEFAULT takes the
// list's background colour, CLR_NONE draws through the mask. rgbFg: the blend colour,
// CLR_DEFAULT the highlight colour, CLR_NONE the destination.
KR_EXTERN_C BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdc, int x, int y, int dx, int dy,
                                         COLORREF rgbBk, COLORREF rgbFg, UINT style);
// As DrawEx from the parameter block; fState ILS_SATURATE draws the image greyed.
KR_EXTERN_C BOOL WINAPI ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params);

#define ImageList_AddIcon(himl, icon) ImageList_ReplaceIcon(himl, -1, icon)
#define ImageList_RemoveAll(himl) ImageList_Remove(himl, -1)
#define ImageList_ExtractIcon(inst, himl, i) ImageList_GetIcon(himl, i, 0)
