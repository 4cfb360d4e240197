# What `cmake --install` puts where:
#   include/swivex/...                 the public headers, by their path in the tree: the
#                                      widget's and what it includes from the tree, in turn
#   lib/libswivex_*.a                  the widget and the static libraries under it
#   lib/cmake/Swivex/                  the package: find_package(Swivex) gives Swivex::Widget
#   bin/swivex-demo                    the demonstration program, with its menu entry and icon
#   bin/swivex-viewer                  the example viewer as an application: its desktop entry
#                                      (the MIME types of every picture kind), AppStream
#                                      metainfo and icon (SVG, and PNG sizes when rsvg-convert
#                                      is found)
#   SWIVEX_DESIGNER_PLUGIN_DIR         the Qt Designer plugin, when it is built
#   SWIVEX_QML_DIR/Swivex/             the QML module (plugin, qmldir, type information), when
#                                      it is built (SWIVEX_QML)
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

# Sets <out> to the given headers and every header of the tree they include, in turn (paths
# relative to the tree). A private header (_p.h) among them is an error: it would have to be
# installed. Configuring runs again when one of them changes.
function(swivex_public_headers out)
  set(pending ${ARGN})
  set(found "")
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    if(header MATCHES "_p\\.h$")
      message(FATAL_ERROR "A public header includes the private ${header}")
    endif()
    list(APPEND found ${header})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(EXISTS ${PROJECT_SOURCE_DIR}/${included})
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The widget, and the encoders the example viewer saves with.
swivex_public_headers(swivex_installed_headers widget/swivex_widget.h platform/errors.h platform/codecs/exif.h
                      platform/codecs/png_encoder.h platform/codecs/jpeg_encoder.h)
foreach(header IN LISTS swivex_installed_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/swivex/${folder})
endforeach()
install(EXPORT SwivexTargets NAMESPACE Swivex:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Swivex)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SwivexConfig.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/SwivexConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SwivexConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SwivexConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/SwivexConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/SwivexPictureLibraries.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Swivex)

install(TARGETS swivex-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES share/swivex-demo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES share/swivex.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME swivex-demo.png)

install(TARGETS swivex-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/examples/viewer/${SWIVEX_VIEWER_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/examples/viewer/${SWIVEX_VIEWER_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES share/swivex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SWIVEX_VIEWER_ID}.svg)
# The sizes a desktop without SVG icons looks for, drawn from the one SVG.
find_program(SWIVEX_RSVG_CONVERT rsvg-convert)
if(SWIVEX_RSVG_CONVERT)
  set(swivex_icon_pngs "")
  foreach(size 16 24 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${SWIVEX_VIEWER_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${SWIVEX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/share/swivex.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/share/swivex.svg VERBATIM)
    list(APPEND swivex_icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(swivex-viewer-icons ALL DEPENDS ${swivex_icon_pngs})
else()
  message(STATUS "rsvg-convert not found: the viewer's icon is installed as SVG only")
endif()

if(SWIVEX_DESIGNER_PLUGIN)
  install(TARGETS swivex_designer_plugin LIBRARY DESTINATION ${SWIVEX_DESIGNER_PLUGIN_DIR})
endif()

# Relative to the prefix; a program finds the module through
# QML_IMPORT_PATH=<prefix>/lib/qt6/qml. Give Qt's own folder (qtpaths6 --qml-imports) to
# need no variable.
set(SWIVEX_QML_DIR "${CMAKE_INSTALL_LIBDIR}/qt6/qml" CACHE STRING "Where the QML module Swivex is installed")
if(SWIVEX_QML)
  get_target_property(swivex_qml_typeinfo swivex_qml QT_QML_MODULE_TYPEINFO)
  install(TARGETS swivex_qml LIBRARY DESTINATION ${SWIVEX_QML_DIR}/Swivex)
  install(FILES ${PROJECT_BINARY_DIR}/qml/Swivex/qmldir ${PROJECT_BINARY_DIR}/qml/Swivex/${swivex_qml_typeinfo}
          DESTINATION ${SWIVEX_QML_DIR}/Swivex)
endif()
