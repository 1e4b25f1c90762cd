/*
 * Names the tool-bar resources and first command ID the tests use.
 */
#pragma once
#define IDR_DRAW_TOOLS 201
#define IDR_BROKEN_TOOLS 202
#define ID_DRAW_FIRST 30075
