# cmake -DIN=<uic header> -DHEADER=<header> -DSOURCE=<source> -DINCLUDE=<include name> -DFORM=<form class>
#       -P TarvixSplitForm.cmake
#
# Splits uic's header of a large form: the class with setupUi and
# retranslateUi declared (HEADER), and their bodies defined in one source
# (SOURCE). uic writes them inline, so every translation unit that calls them
# compiled the whole form again (minutes each for the main window's).
file(READ ${IN} _text)
set(_source "// Written at build from ${INCLUDE} (uic): the bodies of the form's functions.\n#include \"${INCLUDE}\"\n")
foreach(_function setupUi retranslateUi)
  # "    void setupUi(QWidget *MainFrame)\n    {\n ... \n    } // setupUi\n"
  # The last definition before uic's end marker: a placed form keeps a
  # one-line overload in front of it, which stays in the class.
  string(FIND "${_text}" "\n    } // ${_function}\n" _end)
  set(_at -1)
  if(_end GREATER 0)
    string(SUBSTRING "${_text}" 0 ${_end} _before)
    string(FIND "${_before}" "\n    void ${_function}(" _at REVERSE)
  endif()
  if(_at LESS 0 OR _end LESS _at)
    message(FATAL_ERROR "${IN}: no ${_function} in uic's form")
  endif()
  math(EXPR _at "${_at} + 1")
  string(SUBSTRING "${_text}" ${_at} -1 _rest)
  string(FIND "${_rest}" "\n" _eol)
  string(SUBSTRING "${_rest}" 0 ${_eol} _signature)      # "    void setupUi(QWidget *MainFrame)"
  math(EXPR _body_at "${_at} + ${_eol} + 1")
  math(EXPR _body_length "${_end} + 6 - ${_body_at}")  # through "\n    }"
  string(SUBSTRING "${_text}" ${_body_at} ${_body_length} _body)
  string(STRIP "${_signature}" _signature)
  string(REPLACE "void ${_function}(" "void Ui_${FORM}::${_function}(" _definition "${_signature}")
  string(APPEND _source "\n${_definition}\n${_body}\n")
  # The class keeps the declaration only.
  string(LENGTH "${_function}" _name_length)
  math(EXPR _tail_at "${_end} + 10 + ${_name_length}")   # after "\n    } // <name>"
  string(SUBSTRING "${_text}" 0 ${_at} _head)
  string(SUBSTRING "${_text}" ${_tail_at} -1 _tail)
  set(_text "${_head}    ${_signature};${_tail}")
endforeach()
file(WRITE ${HEADER} "${_text}")
file(WRITE ${SOURCE} "${_source}")
