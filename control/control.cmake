# The TSwivex control on top of the platform.
swivex_library(swivex_control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/swivex.cpp ${CMAKE_CURRENT_LIST_DIR}/swivex_properties.cpp
  PUBLIC_LIBS swivex_core swivex_components swivex_graphics swivex_pictures)
