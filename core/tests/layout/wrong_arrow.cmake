# Compiles a copy of SOURCE (a file of core/src/) with the flags its module's target gives it,
# once as it is and once with `#include "INCLUDE"` added, and expects the copy with the
# include to fail with the compiler's "file not found" for it.
#   cmake -DBUILD_DIR=... -DSOURCE=core/src/actions/worker.cpp -DINCLUDE=platform/x11_connection.h -P wrong_arrow.cmake
file(READ ${BUILD_DIR}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(file MATCHES "/${SOURCE}$")
    string(JSON command GET "${commands}" ${i} command)
    string(JSON directory GET "${commands}" ${i} directory)
    break()
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "${SOURCE} is not in ${BUILD_DIR}/compile_commands.json")
endif()

separate_arguments(args UNIX_COMMAND "${command}")
# The compiler and its flags, without the file it compiles, its output and its dependency file.
set(flags "")
set(skip FALSE)
foreach(arg ${args})
  if(skip)
    set(skip FALSE)
  elseif(arg MATCHES "^-(o|MF|MT|c)$")
    set(skip TRUE)
  elseif(NOT arg STREQUAL "-MD")
    list(APPEND flags "${arg}")
  endif()
endforeach()

string(MAKE_C_IDENTIFIER "${SOURCE}_${INCLUDE}" name)
# A folder of this run's own: another run of the same test may be writing its copies beside it.
file(MAKE_DIRECTORY ${BUILD_DIR}/wrong_arrow)
execute_process(COMMAND mktemp -d ${BUILD_DIR}/wrong_arrow/${name}.XXXXXX OUTPUT_VARIABLE work
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "no folder for the copies of ${SOURCE} in ${BUILD_DIR}/wrong_arrow")
endif()
file(READ ${file} text)
file(WRITE ${work}/as_is.cpp "${text}")
file(WRITE ${work}/with_include.cpp "#include \"${INCLUDE}\"\n${text}")

execute_process(COMMAND ${flags} -fsyntax-only ${work}/as_is.cpp WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE as_is ERROR_VARIABLE as_is_errors)
if(NOT as_is EQUAL 0)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "the copy of ${SOURCE} does not compile as it is:\n${as_is_errors}")
endif()
execute_process(COMMAND ${flags} -fsyntax-only ${work}/with_include.cpp WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE with_include ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${work})
string(REPLACE "." "\\." pattern "${INCLUDE}")
if(with_include EQUAL 0)
  message(FATAL_ERROR "${SOURCE} may include ${INCLUDE}: its target links that module")
elseif(NOT errors MATCHES "${pattern}: No such file or directory|'${pattern}' file not found")
  message(FATAL_ERROR "${SOURCE} with ${INCLUDE} failed otherwise:\n${errors}")
endif()
message(STATUS "${SOURCE} cannot include ${INCLUDE}")
