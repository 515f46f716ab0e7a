# Every quoted include is written from the top of the tree
# ("platform/format.hpp"), so that the include roots decide what it finds,
# or names a file in the including file's own directory ("common.hpp");
# none climbs out of its directory ("../curves/curve.hpp"), which the
# roots could not hold to the folder graph.
#   cmake -DSOURCE=top -P include_forms.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE}
     ${SOURCE}/platform/*.[ch]pp ${SOURCE}/screen/*.[ch]pp ${SOURCE}/fontfile/*.[ch]pp
     ${SOURCE}/glyfo/*.[ch]pp ${SOURCE}/vanto/*.[ch]pp ${SOURCE}/tests/*.[ch]pp
     ${SOURCE}/bench/*.[ch]pp ${SOURCE}/fuzz/*.[ch]pp)
set(faults "")
set(checked 0)
foreach(f ${sources})
  file(STRINGS ${SOURCE}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(dir ${f} DIRECTORY)
  foreach(line ${includes})
    math(EXPR checked "${checked} + 1")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
    if(name MATCHES "(^|/)\\.\\.?/")
      string(APPEND faults "  ${f}: ${line} (climbs out of its directory)\n")
    elseif(name MATCHES "/")
      if(NOT EXISTS ${SOURCE}/${name})
        string(APPEND faults "  ${f}: ${line} (not a path from the top of the tree)\n")
      endif()
    elseif(NOT EXISTS ${SOURCE}/${dir}/${name})
      string(APPEND faults "  ${f}: ${line} (no such file beside it)\n")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no quoted include found under ${SOURCE}: nothing was checked")
endif()
if(faults)
  message(FATAL_ERROR "includes that the include roots cannot hold to the folder graph:\n${faults}")
endif()
message(STATUS "${checked} quoted includes, each from the top of the tree or beside its file")
