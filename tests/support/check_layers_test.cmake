# The layer check (cmake/check_layers.cmake) on small trees of its own, with
# every include form the compiler accepts from a library that has src/ on
# its include path: a tree of the downward and sideways forms, which it
# passes, and one tree for each upward form, which it refuses naming the
# file and the line.
file(REMOVE_RECURSE "${SCRATCH}")

# Headers every tree has, so that an include names a file that exists.
set(base
  "formats/a.h" "#pragma once"
  "core/c.h" "#include \"formats/a.h\""
  "core/sub/x.h" "#pragma once"
  "core/sub/ui/local.h" "#pragma once"
  "media/m.h" "#include \"../formats/a.h\""
  "ui/w.h" "#pragma once"
)

# File and line that stay within the layer or go down.
set(allowed
  "ui/w.cpp" "#include \"media/m.h\""
  "ui/angle.cpp" "#include <core/c.h>"
  "ui/up.hpp" "#include \"../formats/a.h\""
  "media/m.cpp" "#  include <formats/a.h>"
  "core/sub/y.cpp" "#include \"../c.h\""
  "core/sub/z.c" "#include \"x.h\""
  "core/sub/dot.cpp" "#include \"./x.h\""
  # Found beside the file first, so it is core's own folder named ui.
  "core/sub/local.cpp" "#include \"ui/local.h\""
  "core/qt.h" "#include <QtCore/QString>"
  "core/std.hpp" "#include <vector>"
  "formats/b.cpp" "#include \"a.h\""
)

# File, line and the layer it reaches, each going up and refused on its own.
set(upward
  "core/q.h" "#include \"ui/w.h\"" ui
  "core/angle.h" "#include <ui/w.h>" ui
  "core/rel.cpp" "#include \"../ui/w.h\"" ui
  "core/sub/deep.cpp" "#include \"../../ui/w.h\"" ui
  "core/back.c" "#include \"core/../ui/w.h\"" ui
  "core/spaced.hpp" "  #  include   <media/m.h>" media
  "core/next.cc" "#include_next <ui/w.h>" ui
  "core/unwritten.h" "#include \"ui/views/not_yet.h\"" ui
  "formats/f.hpp" "#include \"../core/c.h\"" core
  "formats/g.c" "#include <media/m.h>" media
  "media/h.cpp" "#include \"ui/w.h\"" ui
)

function(write_tree tree)
  foreach(list_name base ${ARGN})
    set(entries ${${list_name}})
    list(LENGTH entries count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET entries ${i} path)
      list(GET entries ${j} line)
      file(APPEND "${tree}/${path}" "${line}\n")
    endforeach()
  endforeach()
endfunction()

function(run_check tree result_var out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE out)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

set(failures "")

write_tree("${SCRATCH}/good" allowed)
run_check("${SCRATCH}/good" result out)
if(NOT result EQUAL 0)
  list(APPEND failures "refused a tree whose includes all stay or go down:\n${out}")
endif()

list(LENGTH upward count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET upward ${i} path)
  list(GET upward ${j} line)
  list(GET upward ${k} used)
  math(EXPR n "${i} / 3")
  set(tree "${SCRATCH}/up${n}")
  write_tree("${tree}")
  file(APPEND "${tree}/${path}" "${line}\n")
  run_check("${tree}" result out)
  string(STRIP "${line}" shown)
  string(REGEX MATCH "^[a-z]+" layer "${path}")
  if(result EQUAL 0)
    list(APPEND failures "  passed ${path}: ${shown}")
  else()
    string(FIND "${out}" "${path}: ${shown} (${layer} includes from ${used}, a layer above it)" at)
    if(at EQUAL -1)
      list(APPEND failures "the refusal of ${path}: ${shown} does not name it as ${layer} including from ${used}:\n${out}")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The layer check:\n${text}")
endif()
