# Precompiled headers. Every C++ unit of a target starts from one header of cmake/pch: the
# Windows and MFC names with the standard headers nearly every unit includes (win), the
# standard headers alone for code that never sees the Windows names (std), and either with
# GoogleTest for test executables (test_win, test_std). GCC takes a precompiled header
# only where it was made with the same flags, and libraries (-fPIC) and executables
# (-fPIE) differ there, so each header is made once for each of the two, in a host
# target of its own that every target of that kind reuses. A unit that must see its own
# macros before the Windows headers opts out with the source property
# SKIP_PRECOMPILE_HEADERS.
option(KR_PCH "Start every unit from a precompiled header" ON)

set(KR_PCH_ROOT ${CMAKE_CURRENT_LIST_DIR})

# The test executables' own code is built for debugging, not speed: -Og and line tables
# with function names (enough for a backtrace and a breakpoint on a line) compile in
# little more than half the time of -O2 -g. The libraries and programs they test keep the
# preset's flags. -Og's flow analysis is too shallow for the maybe-uninitialized warning,
# which it raises on the standard headers' own code.
set(KR_TEST_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-Og;-g1;-Wno-maybe-uninitialized>")

# _kr_pch_host(<host> <kind> <pic|pie>): the target that makes one precompiled header.
function(_kr_pch_host host kind pic)
  set(_empty ${CMAKE_BINARY_DIR}/kr_pch/empty.cpp)
  if(NOT EXISTS ${_empty})
    file(WRITE ${_empty} "")
  endif()
  add_library(${host} OBJECT ${_empty})
  # Named through the include path, not by its absolute name, so that the header CMake
  # writes around it reads the same in every clone of the tree.
  target_include_directories(${host} PRIVATE ${KR_PCH_ROOT})
  target_precompile_headers(${host} PRIVATE <pch/${kind}.h>)
  set_target_properties(${host} PROPERTIES CXX_COMPILER_LAUNCHER "sh;${KR_PCH_ROOT}/pch/fresh-output;${CMAKE_CXX_COMPILER_LAUNCHER}")
  if(kind MATCHES "win")
    target_link_libraries(${host} PRIVATE platform_sdk)
  endif()
  if(kind MATCHES "^test_")
    target_link_libraries(${host} PRIVATE GTest::gtest)
    target_compile_options(${host} PRIVATE ${KR_TEST_OPTIONS})
  endif()
  if(pic STREQUAL "pie")
    set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${host} PRIVATE -fPIE)
  endif()
endfunction()

# kr_precompile(<target> [STD] [TEST]): the target's units start from the precompiled
# header of its kind; STD for code without the Windows names, TEST for test executables.
function(kr_precompile target)
  cmake_parse_arguments(ARG "STD;TEST" "" "" ${ARGN})
  # The fuzz build's clang keeps its own flags per target (the sanitizers): no sharing.
  if(NOT KR_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  if(ARG_STD)
    set(_kind std)
  else()
    set(_kind win)
  endif()
  if(ARG_TEST)
    set(_kind test_${_kind})
  endif()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    set(_pic pie)
  else()
    set(_pic pic)
  endif()
  set(_host kr_pch_${_kind}_${_pic})
  if(NOT TARGET ${_host})
    _kr_pch_host(${_host} ${_kind} ${_pic})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_host})
  # Where GCC cannot take the precompiled header, it reads the header as text instead.
  target_include_directories(${target} PRIVATE ${KR_PCH_ROOT})
endfunction()
