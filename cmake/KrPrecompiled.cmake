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

# Batches. A test executable's sources compile a few at a time, a batch of up to
# KR_BATCH_SIZE neighbouring sources making one unit: the precompiled header's load,
# the headers and the templates they share are then compiled once per batch, not once
# per source, while an edit of one test still compiles only the few beside it. A batch
# unit reads first every header its sources include, then each source in a namespace of
# its own, so that what one declares at file scope (in an anonymous namespace too) never
# meets another's names. A source that opens a named namespace, declares an outside
# variable or replaces the allocator cannot live in such a namespace: it comes last in a
# batch, outside any namespace, one such source a batch. A source compiles alone when it
# has compile properties of its own (a folder definition, other options, no precompiled
# header), defines or removes macros (they would reach the next source), includes under a
# condition, or carries the source property KR_ALONE. The batch files live in the build
# folder and name their sources relative to the tree, found through -iquote <tree> (not
# -idirafter, whose folders are system folders: their warnings would go unseen), so that
# they read the same in every clone and the shared compile cache serves them.
set(KR_BATCH_SIZE 10 CACHE STRING "Sources per batch of a test executable or a library (1: no batches)")

# kr_batch(<target>): the target's sources compile in batches, decided once every folder
# has given its sources their properties.
function(kr_batch target)
  if(KR_BATCH_SIZE GREATER 1)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _kr_make_batches [[${target}]])")
  endif()
endfunction()

# _kr_batch_candidates(<target> <kept> <batched>): the target's sources that may join a
# batch (<batched>, absolute names) and those that compile alone (<kept>, as listed): a
# source with compile properties of its own (other than definitions, see below), one
# outside the tree or made by the build, one that defines or removes macros (they would
# reach the sources after it) or includes under a condition (those headers cannot be
# read ahead of it), one marked KR_ALONE.
function(_kr_batch_candidates target kept batched)
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_kept)
  set(_batched)
  foreach(s IN LISTS _srcs)
    get_filename_component(_abs ${s} ABSOLUTE BASE_DIR ${_dir})
    set(_alone ON)
    string(FIND "${_abs}" "${CMAKE_SOURCE_DIR}/" _in_tree)
    string(FIND "${_abs}" "${CMAKE_BINARY_DIR}/" _in_build)
    if(NOT s MATCHES "^\\$<" AND _abs MATCHES "\\.cpp$" AND _in_tree EQUAL 0 AND NOT _in_build EQUAL 0)
      set(_alone OFF)
      foreach(p COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES GENERATED KR_ALONE)
        get_source_file_property(_v ${_abs} TARGET_DIRECTORY ${target} ${p})
        if(_v)
          set(_alone ON)
        endif()
      endforeach()
      file(STRINGS ${_abs} _defines REGEX "^[ \t]*#[ \t]*(define|undef|if)" LIMIT_COUNT 1)
      if(_defines)
        set(_alone ON)
      endif()
    endif()
    if(_alone)
      list(APPEND _kept ${s})
    else()
      list(APPEND _batched ${_abs})
    endif()
  endforeach()
  set(${kept} ${_kept} PARENT_SCOPE)
  set(${batched} ${_batched} PARENT_SCOPE)
endfunction()

# _kr_definition_groups(<target> <sources> <prefix>): the sources by the definitions of
# their own (kr_path_definitions gives each source only the names it uses) and whether
# they skip the precompiled header. Sources meet in a batch only with those of the very
# same definitions, which the batch unit then carries, so that each still sees exactly
# the macros it saw alone. Sets <prefix>_groups (one key a group), <prefix>_<key> (its
# sources), <prefix>_<key>_defs and <prefix>_<key>_skip.
function(_kr_definition_groups target sources prefix)
  set(_keys)
  foreach(f IN LISTS sources)
    get_source_file_property(_defs ${f} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(_skip ${f} TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
    if(NOT _defs)
      set(_defs)
    endif()
    if(NOT _skip)
      set(_skip)
    endif()
    if(NOT _defs AND NOT _skip)
      set(_key plain)
    else()
      string(MD5 _key "${_defs}|${_skip}")
      set(_skip_${_key} ${_skip})
    endif()
    if(NOT _key IN_LIST _keys)
      list(APPEND _keys ${_key})
      set(_defs_${_key} "${_defs}")
    endif()
    list(APPEND _files_${_key} ${f})
  endforeach()
  set(${prefix}_groups ${_keys} PARENT_SCOPE)
  foreach(k IN LISTS _keys)
    set(${prefix}_${k} ${_files_${k}} PARENT_SCOPE)
    set(${prefix}_${k}_defs "${_defs_${k}}" PARENT_SCOPE)
    set(${prefix}_${k}_skip "${_skip_${k}}" PARENT_SCOPE)
  endforeach()
endfunction()

function(_kr_make_batches target)
  _kr_batch_candidates(${target} _kept _candidates)
  _kr_definition_groups(${target} "${_candidates}" _by)
  set(_all_kept ${_kept})
  foreach(_key IN LISTS _by_groups)
    _kr_make_test_batches(${target} ${_key} "${_by_${_key}}" "${_by_${_key}_defs}" "${_by_${_key}_skip}" _made)
    list(APPEND _all_kept ${_made})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${_all_kept})
  target_compile_options(${target} PRIVATE "SHELL:-iquote ${CMAKE_SOURCE_DIR}")
endfunction()

# _kr_make_test_batches(<target> <key> <sources> <definitions> <skip> <out>): the batch
# units of one group of sources (a lone source stays as it is), named in <out>.
function(_kr_make_test_batches target key _batched defs skip out)
  set(_kept)
  set(_out ${CMAKE_BINARY_DIR}/kr_batches/${target})
  if(NOT key STREQUAL "plain")
    string(SUBSTRING ${key} 0 8 _tag)
    set(_out ${_out}/${_tag})
  endif()
  list(LENGTH _batched _count)
  if(_count EQUAL 1)
    set(${out} ${_batched} PARENT_SCOPE)
    return()
  endif()
  if(_batched)
    set(_files ${_batched})
    list(SORT _files)
    # Sources that cannot live in a namespace of the batch's: those that open a named
    # namespace (it would be another one inside the batch's), declare an outside variable,
    # replace the allocator, or define an operator or printer at file scope for a type of
    # the global namespace (only there does GoogleTest's lookup find it). Each joins a
    # batch as its last source, outside any namespace, so that it meets none of the
    # others' names.
    set(_wrapped)
    set(_plain)
    foreach(f IN LISTS _files)
      file(STRINGS ${f} _open REGEX "^(namespace [A-Za-z_][A-Za-z0-9_:]* *{|extern [^\"]|.*operator (new|delete)|(inline )?(bool|void|std::ostream&) (operator|PrintTo))" LIMIT_COUNT 1)
      if(_open)
        list(APPEND _plain ${f})
      else()
        list(APPEND _wrapped ${f})
      endif()
    endforeach()
    list(LENGTH _wrapped _n)
    # As even as the batch size allows, so that no batch is a lone leftover; two sources
    # whose headers give a macro two values never meet (cmake/batch-sources.py --tests).
    set(_groups)
    if(_n GREATER 0)
      math(EXPR _batches "(${_n} + ${KR_BATCH_SIZE} - 1) / ${KR_BATCH_SIZE}")
      math(EXPR _size "(${_n} + ${_batches} - 1) / ${_batches}")
      # Only sources that read a resource header can clash; without any, or without
      # Python, the batches are the list cut in even parts.
      set(_resource_reader OFF)
      foreach(f IN LISTS _wrapped)
        file(STRINGS ${f} _r REGEX "^#[ \t]*include[ \t]*\"[^\"]*(_res|/resource)\\.h\"" LIMIT_COUNT 1)
        if(_r)
          set(_resource_reader ON)
          break()
        endif()
      endforeach()
      set(_list_file ${_out}/tests.txt)
      if(_resource_reader AND Python3_Interpreter_FOUND)
        _kr_resource_headers(_res)
        list(JOIN _wrapped "\n" _list)
        _kr_write_text(${_list_file} "resource_headers\t${_res}\n${_list}\n")
        execute_process(COMMAND ${Python3_EXECUTABLE} ${KR_PCH_ROOT}/batch-sources.py --tests ${_size}
                                ${_list_file}
                        OUTPUT_VARIABLE _lines RESULT_VARIABLE _rc)
        if(NOT _rc EQUAL 0)
          message(FATAL_ERROR "${target}: cmake/batch-sources.py failed")
        endif()
      else()
        set(_lines)
        set(_count 0)
        foreach(f IN LISTS _wrapped)
          if(_count EQUAL _size)
            string(APPEND _lines "\n")
            set(_count 0)
          elseif(_count GREATER 0)
            string(APPEND _lines "\t")
          endif()
          string(APPEND _lines "${f}")
          math(EXPR _count "${_count} + 1")
        endforeach()
      endif()
      string(REPLACE "\n" ";" _lines "${_lines}")
      set(_k 0)
      foreach(g IN LISTS _lines)
        if(g STREQUAL "")
          continue()
        endif()
        string(REPLACE "\t" ";" g "${g}")
        list(APPEND _groups ${_k})
        set(_group_${_k} ${g})
        math(EXPR _k "${_k} + 1")
      endforeach()
    endif()
    set(_k 0)
    foreach(f IN LISTS _plain)
      if(NOT DEFINED _group_${_k})
        list(APPEND _groups ${_k})
      endif()
      list(APPEND _group_${_k} "PLAIN:${f}")
      math(EXPR _k "${_k} + 1")
    endforeach()
    foreach(_k IN LISTS _groups)
      _kr_write_batch(${_out}/${_k}.cpp "${_group_${_k}}")
      list(APPEND _kept ${_out}/${_k}.cpp)
      _kr_batch_properties(${target} ${_out}/${_k}.cpp "${defs}" "${skip}")
    endforeach()
  endif()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()

# A batch unit: first the headers its sources include, each once, then every source in a
# namespace of its own, so that the names one declares at file scope (in an anonymous
# namespace too) never meet another's. The headers were read before, so the includes
# inside the namespaces read nothing again. A source's own folder is named from the
# tree, as its quoted includes find their headers there first.
function(_kr_write_batch file sources)
  set(_heads)
  set(_body)
  foreach(f IN LISTS sources)
    set(_plain OFF)
    if(f MATCHES "^PLAIN:(.*)")
      set(f ${CMAKE_MATCH_1})
      set(_plain ON)
    endif()
    get_filename_component(_folder ${f} DIRECTORY)
    file(STRINGS ${f} _incs REGEX "^#[ \t]*include[ \t]*[<\"]")
    foreach(i IN LISTS _incs)
      set(_h)
      if(i MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(_h ${CMAKE_MATCH_1})
      endif()
      if(_h AND EXISTS ${_folder}/${_h})
        get_filename_component(_h ${_folder}/${_h} ABSOLUTE)
        file(RELATIVE_PATH _h ${CMAKE_SOURCE_DIR} ${_h})
        set(i "#include \"${_h}\"")
      endif()
      string(MD5 _seen "${i}")
      if(NOT DEFINED _seen_${_seen})
        set(_seen_${_seen} 1)
        string(APPEND _heads "${i}\n")
      endif()
    endforeach()
    file(RELATIVE_PATH _f ${CMAKE_SOURCE_DIR} ${f})
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" _ns "${_f}")
    if(_plain)
      string(APPEND _body "#include \"${_f}\"\n")
    else()
      string(APPEND _body "namespace kr_batch_${_ns} {\n#include \"${_f}\"\n}  // namespace kr_batch_${_ns}\n")
    endif()
  endforeach()
  set(_text "// One unit of several sources (cmake/KrPrecompiled.cmake, kr_batch).\n${_heads}\n${_body}")
  if(EXISTS ${file})
    file(READ ${file} _old)
    if(_old STREQUAL _text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${_text}")
endfunction()

# Library batches. A library's sources compile a few at a time as well, but each is read
# as it stands, one after the other: a source that defines its class's members cannot
# live in a namespace of the batch's. Which sources may share a batch, and in which order,
# cmake/batch-sources.py decides from what each declares at file scope and what it
# mentions; the rules of the test batches say which compile alone, and so does a source
# with thread-local variables. The batches are decided again whenever one of their
# sources changes. Without Python, and in the clang fuzz build, every source compiles
# alone.
find_package(Python3 COMPONENTS Interpreter QUIET)

function(kr_batch_library target)
  if(KR_BATCH_SIZE GREATER 1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND Python3_Interpreter_FOUND)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _kr_make_library_batches [[${target}]])")
  endif()
endfunction()

function(_kr_make_library_batches target)
  _kr_batch_candidates(${target} _kept _candidates)
  # GCC makes a unit's thread-local variables together, on the first use of any of them,
  # so in a batch of two sources with thread-local variables one's would be made, and
  # destroyed at a thread's end, in another order than alone: a batch takes one such
  # source at most (marked for cmake/batch-sources.py).
  set(_batched ${_candidates})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_batched})
  _kr_definition_groups(${target} "${_batched}" _by)
  set(_k 0)
  foreach(_key IN LISTS _by_groups)
    set(_out ${CMAKE_BINARY_DIR}/kr_batches/${target})
    set(_list_file ${_out}/sources.txt)
    if(NOT _key STREQUAL "plain")
      string(SUBSTRING ${_key} 0 8 _tag)
      set(_list_file ${_out}/sources-${_tag}.txt)
    endif()
    _kr_resource_headers(_res)
    set(_list "resource_headers\t${_res}\n")
    foreach(f IN LISTS _by_${_key})
      file(STRINGS ${f} _tls REGEX "thread_local" LIMIT_COUNT 1)
      if(_tls)
        string(APPEND _list "thread_local\t")
      endif()
      string(APPEND _list "${f}\n")
    endforeach()
    _kr_write_text(${_list_file} "${_list}")
    execute_process(COMMAND ${Python3_EXECUTABLE} ${KR_PCH_ROOT}/batch-sources.py ${KR_BATCH_SIZE}
                            ${_list_file}
                    OUTPUT_VARIABLE _groups RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "${target}: cmake/batch-sources.py failed")
    endif()
    string(REPLACE "\n" ";" _groups "${_groups}")
    foreach(g IN LISTS _groups)
      string(REPLACE "\t" ";" g "${g}")
      list(LENGTH g _size)
      if(_size EQUAL 0)
        continue()
      elseif(_size EQUAL 1)
        list(APPEND _kept ${g})
        continue()
      endif()
      set(_text "// One unit of several sources of a library (cmake/KrPrecompiled.cmake, kr_batch_library).\n")
      foreach(f IN LISTS g)
        file(RELATIVE_PATH _f ${CMAKE_SOURCE_DIR} ${f})
        string(APPEND _text "#include \"${_f}\"\n")
      endforeach()
      _kr_write_text(${_out}/${_k}.cpp "${_text}")
      list(APPEND _kept ${_out}/${_k}.cpp)
      _kr_batch_properties(${target} ${_out}/${_k}.cpp "${_by_${_key}_defs}" "${_by_${_key}_skip}")
      math(EXPR _k "${_k} + 1")
    endforeach()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${_kept})
  target_compile_options(${target} PRIVATE "SHELL:-iquote ${CMAKE_SOURCE_DIR}")
endfunction()

# _kr_resource_headers(<out>): the tree's resource headers (the numbers of dialogs,
# controls and strings), found once a configure.
function(_kr_resource_headers out)
  get_property(_found GLOBAL PROPERTY KR_RESOURCE_HEADERS SET)
  if(NOT _found)
    # The tree's folders, not its build folders.
    file(GLOB _tops LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
    set(_heads)
    foreach(d IN LISTS _tops)
      get_filename_component(_n ${d} NAME)
      if(IS_DIRECTORY ${d} AND NOT _n MATCHES "^(build|\\.)" AND NOT d STREQUAL CMAKE_BINARY_DIR)
        file(GLOB_RECURSE _found ${d}/*_res.h ${d}/resource.h)
        list(APPEND _heads ${_found})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY KR_RESOURCE_HEADERS "${_heads}")
  endif()
  get_property(_heads GLOBAL PROPERTY KR_RESOURCE_HEADERS)
  set(${out} "${_heads}" PARENT_SCOPE)
endfunction()

# The definitions and the precompiled-header choice its sources share, given to a batch.
# GCC takes the sources a batch includes for headers, and a class of a header whose
# member has a type of the anonymous namespace would be a different class in each unit
# that includes it: a batch includes each source once, so that warning says nothing
# there.
function(_kr_batch_properties target file defs skip)
  set_property(SOURCE ${file} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-subobject-linkage)
  if(defs)
    set_property(SOURCE ${file} TARGET_DIRECTORY ${target} PROPERTY COMPILE_DEFINITIONS "${defs}")
  endif()
  if(skip)
    set_property(SOURCE ${file} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Writes a generated unit only when its text changed, so that a new configure rebuilds
# nothing that did not change.
function(_kr_write_text file text)
  if(EXISTS ${file})
    file(READ ${file} _old)
    if(_old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()
