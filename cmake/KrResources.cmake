# kr_add_resources(<target> <script.rc>...)
# Compiles each resource script with krrc into a generated source linked into the target;
# the module registers its tables with platform_ui when it loads, which keeps the icon and
# cursor image ids of a module's scripts apart (each script numbers its own from 1).
# Includes and bitmaps are looked up beside each script first; a change to any of them
# rebuilds the tables.
function(kr_add_resources target)
  foreach(rc IN LISTS ARGN)
    get_filename_component(_abs ${rc} ABSOLUTE)
    get_filename_component(_dir ${_abs} DIRECTORY)
    get_filename_component(_stem ${_abs} NAME_WE)
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_res/${_stem}_rc.cpp)
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}_res
      COMMAND krrc -o ${_out} -d ${_out}.d -I ${_dir} ${_abs}
      DEPENDS krrc ${_abs}
      DEPFILE ${_out}.d
      COMMENT "Compiling resources ${_stem}.rc"
      VERBATIM)
    # A target of its own, so that a target defined in another folder waits for the
    # generated source too (custom command rules belong to the folder that adds them).
    add_custom_target(${target}_rc_${_stem} DEPENDS ${_out})
    add_dependencies(${target} ${target}_rc_${_stem})
    target_sources(${target} PRIVATE ${_out})
    # Byte arrays and one table: the unit reads <cstdint> alone, and loading the
    # precompiled header would cost it more than its own compile.
    set_property(SOURCE ${_out} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
  target_link_libraries(${target} PRIVATE platform_ui)
endfunction()
