# Compiles a folder of page files into a C++ asset table, each file Brotli-compressed.
#
# Included: defines plavo_embed_assets(OUTPUT <cpp> NAMESPACE <ns> FUNCTION <fn> [DIR <folder>] [DEPENDS ...]).
# The generated source defines `plavo_lib::framework::AssetTable <ns>::<fn>()`; without DIR (or with
# a folder that does not exist) the table is empty.
# Run with -P: the generator itself (variables DIR, OUT, NS, FN, BROTLI).

if(CMAKE_SCRIPT_MODE_FILE)
  set(rows "")
  set(arrays "")
  set(index 0)
  if(DIR AND IS_DIRECTORY "${DIR}")
    file(GLOB_RECURSE files RELATIVE "${DIR}" "${DIR}/*")
    list(SORT files)
    foreach(rel ${files})
      set(packed "${OUT}.${index}.br")
      execute_process(COMMAND "${BROTLI}" -f -q 11 -o "${packed}" "${DIR}/${rel}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "brotli failed on ${DIR}/${rel}")
      endif()
      file(READ "${packed}" hex HEX)
      file(REMOVE "${packed}")
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
      string(APPEND arrays "const std::uint8_t a${index}[] = {${bytes}};\n")
      string(APPEND rows "    {\"/${rel}\", a${index}},\n")
      math(EXPR index "${index} + 1")
    endforeach()
  endif()
  if(index EQUAL 0)
    set(table "  return {};\n")
  else()
    set(table "  static const plavo_lib::framework::Asset rows[] = {\n${rows}  };\n  return rows;\n")
  endif()
  file(WRITE "${OUT}.tmp" "// Generated from the page files; do not edit.\n#include <cstdint>\n\n#include \"framework/assets.h\"\n\nnamespace {\n${arrays}}  // namespace\n\nnamespace ${NS} {\n\nplavo_lib::framework::AssetTable ${FN}() {\n${table}}\n\n}  // namespace ${NS}\n")
  file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}.tmp")
  return()
endif()

find_program(PLAVO_BROTLI brotli REQUIRED)

function(plavo_embed_assets)
  cmake_parse_arguments(E "" "OUTPUT;NAMESPACE;FUNCTION;DIR" "DEPENDS" ${ARGN})
  if(E_DIR)
    set(comment "Embedding pages of ${E_DIR}")
  else()
    get_filename_component(name ${E_OUTPUT} NAME)
    set(comment "Writing ${name} without pages")
  endif()
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DDIR=${E_DIR} -DOUT=${E_OUTPUT} -DNS=${E_NAMESPACE} -DFN=${E_FUNCTION}
            -DBROTLI=${PLAVO_BROTLI} -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    DEPENDS ${E_DEPENDS} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    COMMENT "${comment}"
    VERBATIM)
endfunction()
