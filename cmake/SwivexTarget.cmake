# One place for warnings, sanitizers and the language standard of every target.
#
#   swivex_target(<target>)            applies the settings to an existing target
#   swivex_library(<name> SOURCES ...) STATIC library
#   swivex_executable(<name> SOURCES ...)
#   swivex_test(<name> SOURCES ... LIBS ... [ENV VAR=value])  GoogleTest executable registered
#                                      with CTest, on the offscreen platform unless ENV says otherwise

function(swivex_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SWIVEX_SANITIZE)
    # Assertions on as well: this build is where the invariants are checked.
    target_compile_options(${target} PRIVATE -UNDEBUG)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

function(swivex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # Headers are included by their path in the tree, here and where they are installed.
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:include/swivex>)
  # The libraries also go into the Designer plugin, a shared module.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  swivex_target(${name})
endfunction()

function(swivex_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  swivex_target(${name})
endfunction()

function(swivex_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  swivex_target(${name})
  # ENV replaces the offscreen default (one variable: a list would be split into
  # properties of its own).
  set(env "QT_QPA_PLATFORM=offscreen")
  if(ARG_ENV)
    set(env "${ARG_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${env}")
endfunction()
