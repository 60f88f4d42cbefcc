# FindRDKit: the RDKit C++ libraries, which Debian ships without a CMake
# package (librdkit-dev: headers in /usr/include/rdkit, libRDKit<Name>.so).
#
#   find_package(RDKit REQUIRED COMPONENTS SmilesParse SubstructMatch GraphMol RDGeneral)
#
# defines RDKit_FOUND, RDKit_INCLUDE_DIR and one imported target
# RDKit::<Name> per component (libRDKit<Name>), each carrying the include
# folder. The headers include Boost's, which lie in the system folders.
find_path(RDKit_INCLUDE_DIR GraphMol/ROMol.h PATH_SUFFIXES rdkit)

set(_rdkit_missing "")
foreach(_component IN LISTS RDKit_FIND_COMPONENTS)
  find_library(RDKit_${_component}_LIBRARY NAMES RDKit${_component})
  mark_as_advanced(RDKit_${_component}_LIBRARY)
  if(RDKit_${_component}_LIBRARY)
    set(RDKit_${_component}_FOUND TRUE)
    if(NOT TARGET RDKit::${_component} AND RDKit_INCLUDE_DIR)
      add_library(RDKit::${_component} UNKNOWN IMPORTED)
      set_target_properties(RDKit::${_component} PROPERTIES
        IMPORTED_LOCATION "${RDKit_${_component}_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${RDKit_INCLUDE_DIR}")
    endif()
  else()
    set(RDKit_${_component}_FOUND FALSE)
  endif()
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RDKit
  REQUIRED_VARS RDKit_INCLUDE_DIR
  HANDLE_COMPONENTS)
mark_as_advanced(RDKit_INCLUDE_DIR)
