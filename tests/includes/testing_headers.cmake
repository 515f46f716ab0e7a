# The headers for the tests (<folder>/testing.hpp) are included by the tests,
# the fuzz targets and the one source file of their own folder that
# defines what they declare, never by other code of the programs.
#   cmake -DSOURCE=top -P testing_headers.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE}
     ${SOURCE}/platform/*.[ch]pp ${SOURCE}/screen/*.[ch]pp ${SOURCE}/fontfile/*.[ch]pp
     ${SOURCE}/glyfo/*.[ch]pp ${SOURCE}/vanto/*.[ch]pp)
set(faults "")
set(headers 0)
foreach(f ${sources})
  if(f MATCHES "/testing\\.hpp$")
    math(EXPR headers "${headers} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE}/${f} includes REGEX "^#include \"[^\"]*/testing\\.hpp\"")
  get_filename_component(folder ${f} DIRECTORY)
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]*)/testing\\.hpp\".*" "\\1" from "${line}")
    if(NOT from STREQUAL folder OR NOT f MATCHES "\\.cpp$")
      string(APPEND faults "  ${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(headers EQUAL 0)
  message(FATAL_ERROR "no testing.hpp found under ${SOURCE}: nothing was checked")
endif()
if(faults)
  message(FATAL_ERROR "code of the programs includes a header for the tests:\n${faults}")
endif()
message(STATUS "${headers} headers for the tests, included by their own folder's sources only")
