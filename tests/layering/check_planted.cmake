# The boundary check must fail on the tree in planted/, which holds one
# include across each boundary and one that only looks like it, and must
# name each planted file but not the innocent one.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/planted
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the boundary check passed a tree with wrong includes:\n${output}")
endif()
foreach(expected IN ITEMS
    "model/uses_database.h: includes \"database/groupspec.h\""
    "model/uses_qt.h: includes <QString>"
    "database/uses_window.h: includes \"ui/main/layout.h\""
    "database/uses_forms.h: includes \"platform/forms/forms.h\""
    "platform/text/uses_calculator.h: includes \"app/calc/calculator.h\""
    "platform/text/uses_qt_module.h: includes <QtCore/QString>")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the boundary check did not report ${expected}:\n${output}")
  endif()
endforeach()
if(output MATCHES "innocent")
  message(FATAL_ERROR "the boundary check reported an allowed include:\n${output}")
endif()
