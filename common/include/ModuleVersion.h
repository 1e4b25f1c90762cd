// The version block every program and library of the suite carries in its data: a fixed
// 52-character marker, a NUL, the module's description and its version text (both GBK,
// NUL-terminated). The about box and the problem report find it in the files on disk.
//
// A deliverable puts one line in one of its sources:
//   KR_MODULE_VERSION("公共控件管理动态库", "D013.17.01.03");
#pragma once

// The marker without its first character, and that character: code that searches for the
// marker keeps its key in two pieces, so that its own file holds the whole marker only in
// its own block.
#define KR_VERSION_MARKER_FIRST 'K'
#define KR_VERSION_MARKER_REST "RSUITE/MODULE-VERSION-BLOCK/7F3A9C21/DESC+VERSION/="
#define KR_VERSION_MARKER "K" KR_VERSION_MARKER_REST

static_assert(sizeof(KR_VERSION_MARKER) - 1 == 52, "the marker is 52 characters");

// "used" keeps the block in a module that never reads it.
#define KR_MODULE_VERSION(description, version)                                              \
  extern "C" __attribute__((used, visibility("hidden"))) const char kr_module_version_block[] = \
      KR_VERSION_MARKER "\0" description "\0" version
