# solvexa_export_headers(TARGET)
#
# Makes the headers listed among TARGET's sources includable, by the path they
# have below the project root ("model/unifac.h"), from TARGET itself and from
# every target that links it, and makes nothing else includable. Each target
# gets an include folder of its own in the build tree that holds links to its
# own headers only, so a file that includes a header of a target it does not
# link fails to compile, and no target exports the whole source root.
function(solvexa_export_headers target)
  set(include_dir "${PROJECT_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${include_dir}")
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE
               OUTPUT_VARIABLE header)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${PROJECT_SOURCE_DIR}"
               OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH folder)
    file(MAKE_DIRECTORY "${include_dir}/${folder}")
    file(CREATE_LINK "${header}" "${include_dir}/${relative}" SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${include_dir}")
  else()
    target_include_directories(${target} PUBLIC "${include_dir}")
  endif()
endfunction()
