# The demonstration window: pure arithmetic of the read-out, the dial and dragging.
swivex_library(swivex_demo_logic SOURCES angle_text.cpp drag_angle.cpp needle.cpp)
swivex_executable(swivex-demo SOURCES main.cpp)
