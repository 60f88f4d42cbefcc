# Compares the parameter-set files checked in under model/parameters with
# those of the project's shared data, byte for byte:
#   cmake -DSHARED=DIR -DCOPY=DIR -P compare_parameter_files.cmake
# Without the shared data the test is skipped.
if(NOT IS_DIRECTORY "${SHARED}")
  message("SKIPPED: no shared parameter files at ${SHARED}")
  return()
endif()
foreach(name LICENSE-MIT-thermo.txt SOURCE.md revised-subgroups.tsv
             revised-interaction-table.tsv unifac2-interaction-table.tsv)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SHARED}/${name}" "${COPY}/${name}"
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${COPY}/${name} differs from ${SHARED}/${name}")
  endif()
endforeach()
