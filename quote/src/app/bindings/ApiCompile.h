// The formula library "Formulary.dll", loaded by name: one pointer per export, bound once;
// an operation answers its default while the library or its export is missing.
#pragma once

#include <afx.h>

class CExpression;

class CApiCompile {
 public:
  typedef int(WINAPI* CloseCompileFn)(int);
  typedef INT_PTR(WINAPI* OpenExpressFn)(int, void*);
  typedef INT_PTR(WINAPI* OpenCompileFn)(HWND, INT_PTR, int);
  typedef int(WINAPI* OnMessageFn)(UINT, WPARAM, LPARAM);
  typedef CExpression*(WINAPI* ExpressionFn)(CString*);
  typedef void(WINAPI* SetControlColorFn)(int, void*);

  CApiCompile() = default;
  virtual ~CApiCompile();

  // TRUE when the library is (or already was) loaded; a missing export stays null.
  BOOL Load();

  void CloseCompile(int nValue);
  // Loads the library first while the export is still unbound.
  // Its answer is an object pointer or window handle for some requests: pointer-wide.
  INT_PTR OpenExpress(int nType, void* pRequest);
  // The manager: its window handle (mode 0 or 2) or object pointer (mode 1).
  INT_PTR OpenCompile(HWND hHost, INT_PTR nShow, int nMode);
  int OnMessage(UINT nMessage, WPARAM wParam, LPARAM lParam);
  void SetControlColor(int nKind, void* pColor);
  CExpression* ShowExpression(CString* pName);
  CExpression* FindExpression(CString* pName);

  HMODULE m_hModule = nullptr;
  CloseCompileFn m_pfnCloseCompile = nullptr;
  OpenExpressFn m_pfnOpenExpress = nullptr;
  OpenCompileFn m_pfnOpenCompile = nullptr;
  OnMessageFn m_pfnOnMessage = nullptr;
  ExpressionFn m_pfnShowExpression = nullptr;
  ExpressionFn m_pfnFindExpression = nullptr;
  SetControlColorFn m_pfnSetControlColor = nullptr;
};

// Made at program load; the shell's clean-up deletes it and sets it to null.
extern CApiCompile* g_pApiCompile;
