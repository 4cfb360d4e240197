# Fails when a source file includes a header of a higher layer. Layers, bottom up:
#   core/
#   platform/ (its own headers), platform/codecs/, platform/graphics/
#   platform/metafile/, platform/pictures/, platform/components/, platform/widgets/,
#   platform/application/ (each may include those before it)
#   control/, then widget/ and qml/ side by side (neither includes the other), then the
#   programs demo/ and examples/
# Usage: cmake -DROOT=<tree> -P check_layering.cmake
if(NOT ROOT)
  message(FATAL_ERROR "give -DROOT=<tree>")
endif()

# The rank of a path inside the tree, or -1 for a path outside the layered folders.
function(layer_rank path out)
  set(rank -1)
  if(path MATCHES "^core/")
    set(rank 0)
  elseif(path MATCHES "^platform/(codecs|graphics)/" OR path MATCHES "^platform/[^/]+$")
    set(rank 1)
  elseif(path MATCHES "^platform/metafile/")
    set(rank 2)
  elseif(path MATCHES "^platform/pictures/")
    set(rank 3)
  elseif(path MATCHES "^platform/components/")
    set(rank 4)
  elseif(path MATCHES "^platform/widgets/")
    set(rank 5)
  elseif(path MATCHES "^platform/application/")
    set(rank 6)
  elseif(path MATCHES "^control/")
    set(rank 7)
  elseif(path MATCHES "^(widget|qml)/")
    set(rank 8)
  elseif(path MATCHES "^(demo|examples)/")
    set(rank 9)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT} LIST_DIRECTORIES false
     ${ROOT}/core/* ${ROOT}/platform/* ${ROOT}/control/* ${ROOT}/widget/* ${ROOT}/qml/*
     ${ROOT}/demo/* ${ROOT}/examples/*)
list(FILTER sources INCLUDE REGEX "\\.(h|hpp|cpp|cc)$")

set(violations "")
foreach(source IN LISTS sources)
  layer_rank(${source} from)
  string(REGEX REPLACE "/.*" "" top "${source}")
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    layer_rank(${header} to)
    if(header MATCHES "^tests/")
      string(APPEND violations "  ${source} includes ${header} (a test header)\n")
    elseif(to GREATER from)
      string(APPEND violations "  ${source} includes ${header} (a higher layer)\n")
    elseif(to EQUAL 8 AND from EQUAL 8 AND NOT header MATCHES "^${top}/")
      string(APPEND violations "  ${source} includes ${header} (the other top layer)\n")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(violations)
  message(FATAL_ERROR "Includes that run upward:\n${violations}")
endif()
message(STATUS "${count} source files include only their own layer or lower ones")
