include(KrPrecompiled)

# kr_add_gtest(<name> LABEL <library> SOURCES <files...> [LIBS <targets...>] [SERIAL]
#              [PCH_STD] [NO_PCH])
# One test executable per library; each test case runs in its own process (discovered
# when ctest runs), so global state of one case never leaks into the next. SERIAL runs
# each case alone: for cases that drive a real X server and must not starve under load.
# Its units start from the test header with the Windows names, or with the standard
# headers alone (PCH_STD), or from none (NO_PCH); its sources compile in batches
# (kr_batch).
function(kr_add_gtest name)
  cmake_parse_arguments(ARG "SERIAL;PCH_STD;NO_PCH" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT KR_BUILD_TESTS)
    return()
  endif()
  if(NOT ARG_SOURCES)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kr_test_main GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${KR_TEST_OPTIONS})
  kr_batch(${name})
  if(ARG_PCH_STD)
    kr_precompile(${name} STD TEST)
  elseif(NOT ARG_NO_PCH)
    kr_precompile(${name} TEST)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 300 RUN_SERIAL ${ARG_SERIAL})
endfunction()

# _kr_glob_sources(<out> <dir>): every .cpp and .c below <dir>, at any depth, except those
# in a folder that has a CMakeLists.txt of its own (a separate target: a probe library, a
# helper program, a protocol peer) and those in data/ folders (fixtures, not code).
function(_kr_glob_sources out dir)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  file(GLOB_RECURSE _lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  set(_own)
  foreach(f IN LISTS _lists)
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND _own ${d}/)
  endforeach()
  set(_kept)
  foreach(f IN LISTS _all)
    set(_skip OFF)
    file(RELATIVE_PATH _rel ${dir} ${f})
    if(_rel MATCHES "(^|/)data/")
      set(_skip ON)
    endif()
    foreach(d IN LISTS _own)
      string(FIND "${f}" "${d}" _at)
      if(_at EQUAL 0)
        set(_skip ON)
      endif()
    endforeach()
    if(NOT _skip)
      list(APPEND _kept ${f})
    endif()
  endforeach()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()

# kr_add_module(<name>
#   [STATIC]                      a static library; a shared object otherwise
#   [SOURCES <dirs...>]           folders of the code, searched at any depth (default src)
#   [RESOURCES <scripts.rc...>]   resource scripts besides those found in the code folders
#   [LIBS <targets...>]           linked and passed on to whoever links the module
#   [PRIVATE_LIBS <targets...>]   linked for the module's own use
#   [TESTS <dir>]                 the test folder (default tests)
#   [TEST_NAME <target>]          the test executable (default <name>_tests)
#   [LABEL <label>]               the CTest label of its tests (default <name>)
#   [TEST_LIBS <targets...>]      what the tests link besides the module
#   [TEST_DEFINITIONS <defs...>]  compile definitions of the tests
#   [TEST_RESOURCES <scripts.rc...>]
#   [TESTS_SEE_SOURCES]           the tests include the module's private headers
#   [PCH_STD])                    its units, and its tests', start from the standard headers
#                                 alone: for code that never sees the Windows names
#
# The module's include/ folder is public, its code folders private. A new source file, or
# a new folder of them, needs no edit here: the globs are checked at every build. A
# subfolder of the tests with a CMakeLists.txt of its own is added after the test
# executable exists, so that it can attach what it builds to the tests.
function(kr_add_module name)
  cmake_parse_arguments(ARG "STATIC;TESTS_SEE_SOURCES;PCH_STD" "TESTS;TEST_NAME;LABEL"
    "SOURCES;RESOURCES;LIBS;PRIVATE_LIBS;TEST_LIBS;TEST_DEFINITIONS;TEST_RESOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES src)
  endif()
  if(NOT ARG_TESTS)
    set(ARG_TESTS tests)
  endif()
  if(NOT ARG_TEST_NAME)
    set(ARG_TEST_NAME ${name}_tests)
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${name})
  endif()

  set(_srcs)
  set(_rcs ${ARG_RESOURCES})
  set(_dirs)
  foreach(d IN LISTS ARG_SOURCES)
    get_filename_component(d ${d} ABSOLUTE)
    list(APPEND _dirs ${d})
    _kr_glob_sources(_found ${d})
    list(APPEND _srcs ${_found})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${d}/*.rc)
    list(APPEND _rcs ${_found})
  endforeach()

  if(ARG_STATIC)
    add_library(${name} STATIC ${_srcs})
  else()
    add_library(${name} SHARED ${_srcs})
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${_dirs})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  kr_batch_library(${name})
  if(ARG_PCH_STD)
    set(_pch PCH_STD)
    kr_precompile(${name} STD)
  else()
    set(_pch)
    kr_precompile(${name})
  endif()
  if(_rcs)
    kr_add_resources(${name} ${_rcs})
  endif()

  get_filename_component(_tdir ${ARG_TESTS} ABSOLUTE)
  if(NOT KR_BUILD_TESTS OR NOT IS_DIRECTORY ${_tdir})
    return()
  endif()
  _kr_glob_sources(_tests ${_tdir})
  kr_add_gtest(${ARG_TEST_NAME} LABEL ${ARG_LABEL} SOURCES ${_tests} LIBS ${name} ${ARG_TEST_LIBS} ${_pch})
  if(NOT TARGET ${ARG_TEST_NAME})
    return()
  endif()
  if(ARG_TEST_DEFINITIONS)
    kr_path_definitions(${ARG_TEST_NAME} ${ARG_TEST_DEFINITIONS})
  endif()
  if(ARG_TESTS_SEE_SOURCES)
    target_include_directories(${ARG_TEST_NAME} PRIVATE ${_dirs})
  endif()
  if(ARG_TEST_RESOURCES)
    kr_add_resources(${ARG_TEST_NAME} ${ARG_TEST_RESOURCES})
  endif()
  file(GLOB _lists CONFIGURE_DEPENDS ${_tdir}/*/CMakeLists.txt)
  foreach(f IN LISTS _lists)
    get_filename_component(d ${f} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()
include(KrResources)

# kr_path_definitions(<target> <NAME=value>...): definitions whose values name this
# machine's folders (the source tree, built programs, test data). The compile cache
# hashes a unit's whole command line, so each goes only to the target's units that use
# the name, directly or through a test header; every other unit then compiles alike in
# any clone of the tree and is found in the shared cache.
function(kr_path_definitions target)
  get_property(_listed GLOBAL PROPERTY KR_TEST_HEADERS SET)
  if(NOT _listed)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/tests/*.h
      ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/tools/*/tests/*.h)
    set_property(GLOBAL PROPERTY KR_TEST_HEADERS ${_found})
  endif()
  get_property(_headers GLOBAL PROPERTY KR_TEST_HEADERS)
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  # Per name: the pattern of a use, and the includes of the test headers that use it.
  foreach(def IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" _name "${def}")
    set(_use_${_name} "(^|[^A-Za-z0-9_])${_name}([^A-Za-z0-9_]|$)")
    set(_via_${_name})
    foreach(h IN LISTS _headers)
      file(STRINGS ${h} _hit REGEX "${_use_${_name}}" LIMIT_COUNT 1)
      if(_hit)
        get_filename_component(_hn ${h} NAME)
        list(APPEND _via_${_name} "#include \"([^\"]*/)?${_hn}\"")
      endif()
    endforeach()
  endforeach()
  foreach(s IN LISTS _srcs)
    get_filename_component(_abs ${s} ABSOLUTE BASE_DIR ${_dir})
    if(s MATCHES "^\\$<" OR NOT _abs MATCHES "\\.(cpp|cc|c)$" OR NOT EXISTS ${_abs})
      continue()
    endif()
    file(READ ${_abs} _text)
    foreach(def IN LISTS ARGN)
      string(REGEX REPLACE "=.*" "" _name "${def}")
      set(_uses OFF)
      foreach(pattern IN LISTS _use_${_name} _via_${_name})
        if(_text MATCHES "${pattern}")
          set(_uses ON)
        endif()
      endforeach()
      if(_uses)
        set_property(SOURCE ${_abs} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS "${def}")
      endif()
    endforeach()
  endforeach()
endfunction()
