# Configures the project with the fuzz targets on and the Designer plugin off, in a scratch
# folder, and fails unless:
#   - the lower pixel limit of the fuzz builds (SWIVEX_FUZZING_MAX_PIXELS) reaches only the
#     fuzz targets' own builds of the libraries (<library>_fuzzing), and reaches them;
#   - the widget's library is there without the Designer plugin.
# Needs clang (the fuzz targets do); without it the check says it was skipped.
# Usage: cmake -DSOURCE=<tree> -DSCRATCH=<folder> -DGENERATOR=<generator> -P check_fuzz_build.cmake
foreach(arg SOURCE SCRATCH GENERATOR)
  if(NOT ${arg})
    message(FATAL_ERROR "give -D${arg}=...")
  endif()
endforeach()

find_program(clang_cxx clang++)
find_program(clang_c clang)
if(NOT clang_cxx OR NOT clang_c)
  message("Skipped: clang is not installed, so no fuzz build can be configured")
  return()
endif()

file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G ${GENERATOR}
          -DCMAKE_C_COMPILER=${clang_c} -DCMAKE_CXX_COMPILER=${clang_cxx}
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
          -DSWIVEX_FUZZ=ON -DSWIVEX_TESTS=OFF -DSWIVEX_BENCH=OFF -DSWIVEX_DESIGNER_PLUGIN=OFF
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fuzz build without the Designer plugin does not configure:\n${output}")
endif()

# One compile command a line: the object it writes names its target's folder.
file(STRINGS ${SCRATCH}/compile_commands.json commands REGEX "\"command\":")
set(leaks "")
set(limited 0)
foreach(command IN LISTS commands)
  if(NOT command MATCHES "-o ([^ ]*CMakeFiles/([^/]+)\\.dir/[^ ]*)")
    message(FATAL_ERROR "A compile command without its object: ${command}")
  endif()
  set(object ${CMAKE_MATCH_1})
  set(target ${CMAKE_MATCH_2})
  if(command MATCHES "SWIVEX_FUZZING_MAX_PIXELS")
    if(target MATCHES "_fuzzing$")
      math(EXPR limited "${limited} + 1")
    else()
      string(APPEND leaks "  ${object}\n")
    endif()
  endif()
endforeach()
if(leaks)
  message(FATAL_ERROR "The fuzz builds' pixel limit reaches what other programs link:\n${leaks}")
endif()
if(limited EQUAL 0)
  message(FATAL_ERROR "No fuzz target's library is built with the fuzz builds' pixel limit")
endif()

file(READ ${SCRATCH}/build.ninja ninja)
if(NOT ninja MATCHES "libswivex_widget\\.a")
  message(FATAL_ERROR "Without the Designer plugin there is no widget library")
endif()
if(ninja MATCHES "swivex_designer_plugin")
  message(FATAL_ERROR "SWIVEX_DESIGNER_PLUGIN=OFF still builds the Designer plugin")
endif()
list(LENGTH commands count)
message("${count} compile commands; ${limited} with the pixel limit, all in the fuzz targets' libraries")
