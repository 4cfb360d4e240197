# What `cmake --install` puts where:
#   include/swivex/...                 the headers, by their path in the tree
#   lib/libswivex_*.a                  the widget and the static libraries under it
#   lib/cmake/Swivex/                  the package: find_package(Swivex) gives Swivex::Widget
#   bin/swivex-demo                    the demonstration program, with its menu entry and icon
#   SWIVEX_DESIGNER_PLUGIN_DIR         the Qt Designer plugin
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Relative to the prefix; Designer finds it through QT_PLUGIN_PATH=<prefix>/lib/qt6/plugins.
# Give Qt's own plugin folder (qtpaths6 --plugin-dir, then /designer) to need no variable.
set(SWIVEX_DESIGNER_PLUGIN_DIR "${CMAKE_INSTALL_LIBDIR}/qt6/plugins/designer"
    CACHE STRING "Where the Qt Designer plugin is installed")

# Bottom layer first; the widget's link interface names every one of them.
set(swivex_installed_libraries
  Core:swivex_core Codecs:swivex_codecs Graphics:swivex_graphics Metafile:swivex_metafile
  Pictures:swivex_pictures Components:swivex_components Control:swivex_control)
set(swivex_installed_targets swivex_widget)
foreach(pair IN LISTS swivex_installed_libraries)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 export_name)
  list(GET pair 1 target)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  list(APPEND swivex_installed_targets ${target})
endforeach()

install(TARGETS ${swivex_installed_targets} EXPORT SwivexTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY core platform control widget
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/swivex
        FILES_MATCHING PATTERN "*.h"
        PATTERN "designer" EXCLUDE PATTERN "widgets" EXCLUDE PATTERN "application" EXCLUDE)
install(EXPORT SwivexTargets NAMESPACE Swivex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Swivex)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SwivexConfig.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/SwivexConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SwivexConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SwivexConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/SwivexConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Swivex)

install(TARGETS swivex-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES share/swivex-demo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES share/swivex.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME swivex-demo.png)

install(TARGETS swivex_designer_plugin LIBRARY DESTINATION ${SWIVEX_DESIGNER_PLUGIN_DIR})
