# Adds every direct subfolder of `dir` that has a CMakeLists.txt.
function(tarvix_add_subdirectories dir)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()

# Sources of a library: every .cpp/.h below `dir`, Windows-only forms
# (platform/win32) left out on other platforms.
function(tarvix_glob_sources out dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT WIN32)
    list(FILTER _src EXCLUDE REGEX "/win32/")
  else()
    list(FILTER _src EXCLUDE REGEX "/host/")
  endif()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# Includes every *.cmake fragment below `dir` (sorted), so a unit can add
# generated files, data or extra links to its library next to its sources.
macro(tarvix_include_fragments dir)
  file(GLOB_RECURSE _fragments CONFIGURE_DEPENDS ${dir}/*.cmake)
  list(SORT _fragments)
  foreach(_fragment IN LISTS _fragments)
    include(${_fragment})
  endforeach()
endmacro()

# Compiles FlatBuffers schemas into headers under the build tree and adds
# them to `target`; include them as "<name>_generated.h".
function(tarvix_flatbuffers target)
  set(_outdir ${CMAKE_BINARY_DIR}/generated/flatbuffers)
  file(MAKE_DIRECTORY ${_outdir})
  set(_headers)
  foreach(_schema IN LISTS ARGN)
    get_filename_component(_name ${_schema} NAME_WE)
    set(_header ${_outdir}/${_name}_generated.h)
    add_custom_command(OUTPUT ${_header}
      COMMAND ${FLATC} --cpp --scoped-enums -o ${_outdir} ${_schema}
      DEPENDS ${_schema}
      COMMENT "flatc ${_name}.fbs")
    list(APPEND _headers ${_header})
  endforeach()
  target_sources(${target} PRIVATE ${_headers})
  target_include_directories(${target} PUBLIC ${_outdir})
endfunction()

# Turns on AUTOMOC for a target whose sources come from a glob. Ninja's
# autogen step does not notice files that a re-glob added, so the list of
# sources is written to a file (rewritten only when it changes) that the
# autogen step depends on.
function(tarvix_automoc target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  get_target_property(_sources ${target} SOURCES)
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  file(CONFIGURE OUTPUT ${_list} CONTENT "${_sources}")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${_list})
endfunction()

# A target that lays something into the prepared working folder (work/) the
# program runs in: the program's target depends on every such target, so the
# run command, which builds that target alone, leaves a folder the program
# can start in. tests/build checks from the build graph that none is missed.
function(tarvix_work_content target)
  set_property(GLOBAL APPEND PROPERTY TARVIX_WORK_CONTENT ${target})
endfunction()

# Precompiled headers for the targets whose units all include Qt Widgets (or
# the test frameworks): parsing those headers took a fifth to a third of such
# a unit's compile time with GCC (six units of the library and its tests, CPU
# time: 109-112 s without, 78-91 s with; a unit of the library gains most). A source with options of its own (another -O or
# -g) must say SKIP_PRECOMPILE_HEADERS, or GCC refuses the header. The core
# tests have none: their units are lighter, and with the header GCC 12 gave a
# false -Warray-bounds in one of them.
option(TARVIX_PCH "Precompile the Qt and test framework headers of the Qt-heavy targets" ON)
function(tarvix_precompile target)
  if(NOT TARVIX_PCH OR NOT TARGET ${target} OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  if(CCACHE_PROGRAM)
    # ccache caches a unit that uses a precompiled header only when it need
    # not look for __TIME__ or for defines inside the header; the header is
    # written just before its units, so its times are not checked either.
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  endif()
endfunction()

# Batched units (CMake's unity build): the sources of a batch share one parse
# of the headers they all include (Qt's, the test framework's), which takes
# most of a unit's compile time (docs/performance.md has the figures). A source with X11's headers stays alone: their macros
# (None, Bool, Status) break what follows them. So does a source with
# file-local message texts (a `text` namespace, a `tr_log` or the like of its own): the
# translation check reads them by those names, which batched sources share. So
# does a source that compiles uic's code of the form in a namespace of its own
# (`uic_form`): beside a source with the form's own header, the two forms'
# names clash.
option(TARVIX_UNITY "Compile the libraries' and the test binaries' sources in batches" ON)
set(TARVIX_UNITY_BATCH 8 CACHE STRING "Sources per batched unit")
function(tarvix_batch target)
  if(NOT TARVIX_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVIX_UNITY_BATCH})
  get_target_property(_sources ${target} SOURCES)
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.cpp$" AND EXISTS ${_source})
      file(STRINGS ${_source} _alone REGEX "^#include <(X11|xcb)/|^namespace text|^namespace uic_form|^QString tr_[a-z_]*[(]const char" LIMIT_COUNT 1)
      if(_alone)
        set_source_files_properties(${_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# Qt Core, Gui and Widgets first among a program's shared libraries. At load
# the dynamic loader looks up each of the some 20,000 symbols the Qt
# libraries bind up front in the libraries in their load order, and nearly
# all of them are Core's, Gui's or Widgets'; CMake would put them after the
# other Qt modules and their own dependencies, and every start would pay for
# the longer searches.
function(tarvix_qt_libraries_first target)
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  target_link_options(${target} PRIVATE
    "LINKER:--push-state,--no-as-needed"
    "$<TARGET_LINKER_FILE:Qt6::Core>" "$<TARGET_LINKER_FILE:Qt6::Gui>" "$<TARGET_LINKER_FILE:Qt6::Widgets>"
    "LINKER:--pop-state")
endfunction()
