# Writes the two notices installed with the program from the project's
# licence and the data sources' licences:
#   NOTICE     the data sources, with their attribution and licence texts
#   copyright  the same in Debian's machine-readable copyright format
# Usage: cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DHOMEPAGE=... -DCONTACT=... -P notices.cmake
foreach(var SOURCE_DIR OUTPUT_DIR HOMEPAGE CONTACT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "notices.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/LICENSE" project_license)
file(READ "${SOURCE_DIR}/packaging/data-sources.txt" data_sources)
file(READ "${SOURCE_DIR}/packaging/licenses/Artistic-2.0.txt" artistic)
file(READ "${SOURCE_DIR}/packaging/licenses/MIT-subgroup-smarts.txt" smarts_mit)
file(READ "${SOURCE_DIR}/model/parameters/LICENSE-MIT-thermo.txt" parameters_mit)

set(rule "------------------------------------------------------------------------------")
file(WRITE "${OUTPUT_DIR}/NOTICE"
  "Solvexa: data sources\n\n${data_sources}\n${rule}\n\n${artistic}\n${rule}\n\n${smarts_mit}\n${rule}\n\n${parameters_mit}")

# A licence text as the body of a copyright-format field: every line one
# space in, an empty line a lone " .".
function(field_body text out)
  string(REGEX REPLACE "^\n+|\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " body " ${text}")
  string(APPEND body "\n")
  # A line holding only the space would end the field: it becomes " .".
  string(REPLACE "\n \n" "\n .\n" body "${body}")
  string(REPLACE "\n \n" "\n .\n" body "${body}")  # the second of two empty lines in a row
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

# The MIT (Expat) permission text, without its title and copyright lines: it
# is the same for the program, the SMARTS table and the parameter sets.
string(REGEX REPLACE "^MIT License\n+Copyright[^\n]*\n+" "" expat "${project_license}")
string(REGEX REPLACE "^MIT License\n+Copyright[^\n]*\n+" "" smarts_expat "${smarts_mit}")
if(NOT expat STREQUAL smarts_expat)
  message(FATAL_ERROR "notices.cmake: the SMARTS table's licence is not the MIT text of LICENSE")
endif()
string(REGEX REPLACE "^MIT License\n+Copyright[^\n]*\n+" "" parameters_expat "${parameters_mit}")
if(NOT expat STREQUAL parameters_expat)
  message(FATAL_ERROR "notices.cmake: the parameter sets' licence is not the MIT text of LICENSE")
endif()
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${project_license}")
set(project_holder "${CMAKE_MATCH_1}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${smarts_mit}")
set(smarts_holder "${CMAKE_MATCH_1}")
string(REGEX MATCH "Copyright \\([cC]\\) ([^\n]*)" _ "${parameters_mit}")
set(parameters_holder "${CMAKE_MATCH_1}")
field_body("${expat}" expat_body)
field_body("${artistic}" artistic_body)
field_body("${data_sources}" sources_body)

file(WRITE "${OUTPUT_DIR}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Solvexa
Upstream-Contact: ${CONTACT}
Source: ${HOMEPAGE}
Comment:
${sources_body}
Files: *
Copyright: ${project_holder}
License: Expat

Files: database/library*
Copyright: 2021 Harry Kooijman and Ross Taylor
License: Artistic-2.0
Comment: Converted from the ChemSep LITE pure-component databank, version 8.3
 (chemsep-v8.32.xml).

Files: structure/*
Copyright: ${smarts_holder}
License: Expat
Comment: SMARTS patterns of the UNIFAC subgroups from the table published with
 S. Müller, J. Cheminform. 11, 57 (2019), renumbered to the program's subgroups.

Files: model/parameters/*
Copyright: ${parameters_holder}
License: Expat
Comment: The revised original-UNIFAC parameters and UNIFAC 2.0 (N. Hayer et al.,
 Chem. Eng. J. 504 (2025) 158667), transcribed from the data files of the
 Python library thermo, renumbered to the program's subgroups.

License: Expat
${expat_body}
License: Artistic-2.0
${artistic_body}")
