# Runs the importer on the databank and compares its output with the
# library file: cmake -DIMPORTER=... -DDATABANK=... -DLIBRARY=... -DOUTPUT=... -P
if(NOT EXISTS "${DATABANK}")
  message("SKIPPED: no databank at ${DATABANK}")
  return()
endif()
execute_process(COMMAND "${IMPORTER}" "${DATABANK}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the importer failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT}" "${LIBRARY}"
  RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "importing ${DATABANK} gives ${OUTPUT}, which differs from ${LIBRARY}")
endif()
