# The layers of src/ (docs/architecture.md): formats, then core, then media,
# then ui, each library including only from its own layer and those below.
# Included at configure time, an include from a layer above fails the
# configure; run as a script (cmake -DROOT=<src folder> -P
# cmake/check_layers.cmake) it checks the given folder the same way.
set(_tarvix_layers formats core media ui)

function(tarvix_check_layers root)
  set(problems "")
  foreach(layer IN LISTS _tarvix_layers)
    list(FIND _tarvix_layers ${layer} rank)
    file(GLOB_RECURSE files "${root}/${layer}/*.h" "${root}/${layer}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(formats|core|media|ui)/")
      foreach(line IN LISTS includes)
        string(REGEX MATCH "\"(formats|core|media|ui)/" used "${line}")
        string(REGEX REPLACE "^\"|/$" "" used "${used}")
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
