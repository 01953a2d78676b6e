# The layers of src/ (docs/architecture.md): formats, then core, then media,
# then ui, each library including only from its own layer and those below.
# Included at configure time, an include from a layer above fails the
# configure; run as a script (cmake -DROOT=<src folder> -P
# cmake/check_layers.cmake) it checks the given folder the same way.
#
# Every library has src/ on its include path, so an include reaches a layer
# in any form the compiler accepts: "ui/x.h", <ui/x.h>, "../ui/x.h",
# "core/../ui/x.h". Each is resolved as the compiler would, a quoted one
# against the including file's folder first, then against src/.
set(_tarvix_layers formats core media ui)
set(_tarvix_source_kinds c cc cpp cxx h hh hpp hxx inl ipp)

# The layer (one of _tarvix_layers) a normalised path lies in, or "".
function(_tarvix_layer_of root path out)
  set(layer "")
  cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
  if(inside)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${root}" OUTPUT_VARIABLE rel)
    string(REGEX MATCH "^[^/]+" top "${rel}")
    list(FIND _tarvix_layers "${top}" rank)
    if(rank GREATER -1 AND NOT rel STREQUAL top)
      set(layer "${top}")
    endif()
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The file an include names: the first of its candidates that exists, as the
# compiler searches; when none exists (a header not yet written), a path
# that starts with ./ or ../ is read from the including file's folder and
# any other from src/.
function(_tarvix_included_path root file delimiter name out)
  cmake_path(GET file PARENT_PATH dir)
  set(from_root "${root}/${name}")
  cmake_path(NORMAL_PATH from_root)
  set(from_dir "${dir}/${name}")
  cmake_path(NORMAL_PATH from_dir)
  if(delimiter STREQUAL "<")
    set(${out} "${from_root}" PARENT_SCOPE)
  elseif(EXISTS "${from_dir}" AND NOT IS_DIRECTORY "${from_dir}")
    set(${out} "${from_dir}" PARENT_SCOPE)
  elseif(EXISTS "${from_root}" AND NOT IS_DIRECTORY "${from_root}")
    set(${out} "${from_root}" PARENT_SCOPE)
  elseif(name MATCHES "^\\.\\.?/")
    set(${out} "${from_dir}" PARENT_SCOPE)
  else()
    set(${out} "${from_root}" PARENT_SCOPE)
  endif()
endfunction()

function(tarvix_check_layers root)
  cmake_path(NORMAL_PATH root)
  string(REGEX REPLACE "/$" "" root "${root}")
  set(problems "")
  foreach(layer IN LISTS _tarvix_layers)
    list(FIND _tarvix_layers ${layer} rank)
    set(patterns "")
    foreach(kind IN LISTS _tarvix_source_kinds)
      list(APPEND patterns "${root}/${layer}/*.${kind}")
    endforeach()
    file(GLOB_RECURSE files ${patterns})
    foreach(file IN LISTS files)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include(_next)?[ \t]*[\"<][^\">]+[\">]")
      foreach(line IN LISTS includes)
        string(REGEX MATCH "[\"<][^\">]+" named "${line}")
        string(SUBSTRING "${named}" 0 1 delimiter)
        string(SUBSTRING "${named}" 1 -1 name)
        # A bare name is the including file's neighbour or outside src/'s layers.
        if(NOT name MATCHES "/")
          continue()
        endif()
        _tarvix_included_path("${root}" "${file}" "${delimiter}" "${name}" included)
        _tarvix_layer_of("${root}" "${included}" used)
        if(used STREQUAL "")
          continue()
        endif()
        list(FIND _tarvix_layers ${used} used_rank)
        if(used_rank GREATER rank)
          file(RELATIVE_PATH where "${root}" "${file}")
          string(STRIP "${line}" line)
          list(APPEND problems "  ${where}: ${line} (${layer} includes from ${used}, a layer above it)")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "An include from a layer above (the order is formats, core, media, ui):\n${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  tarvix_check_layers("${ROOT}")
else()
  tarvix_check_layers("${CMAKE_SOURCE_DIR}/src")
endif()
