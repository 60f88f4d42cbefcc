# The include boundaries of the source tree, checked by reading the include
# lines of every source file (run as cmake -DROOT=<folder> -P <this file>):
#  - model/, database/ and platform/text/ form the core: they include no Qt
#    header, nothing of the forms runtime (platform/forms/), nothing from
#    ui/ or app/, and neither RDKit nor the structure assignment (structure/);
#  - model/ includes nothing from database/;
#  - the programs and windows (app/, ui/) reach RDKit only through structure/.
# Fails naming every include that crosses one, with the file it stands in.
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P check_includes.cmake")
endif()

set(rdkit "^<(GraphMol|RDGeneral|DataStructs|Geometry|rdkit)/")
set(core_forbidden "^<Q[A-Za-z0-9_]*[/>]|^[<\"](platform/forms|ui|app|structure)/|${rdkit}")
set(rules
  "app|${rdkit}"
  "ui|${rdkit}"
  "model|${core_forbidden}|^[<\"]database/"
  "database|${core_forbidden}"
  "platform/text|${core_forbidden}")

set(crossings 0)
foreach(rule IN LISTS rules)
  string(REPLACE "|^" ";^" parts "${rule}")
  list(POP_FRONT parts folder)
  list(JOIN parts "|" forbidden)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*" "\\1" included "${line}")
      if(included MATCHES "${forbidden}")
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        message("${name}: includes ${included}, which ${folder}/ may not include")
        math(EXPR crossings "${crossings} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(crossings GREATER 0)
  message(FATAL_ERROR "${crossings} include(s) cross a boundary of the core")
endif()
message("include boundaries hold")
