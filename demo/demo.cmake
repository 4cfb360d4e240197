# The demonstration window: the read-out, dial and drag arithmetic, the window itself with
# its stored description and default pictures built in, and the program.
swivex_library(swivex_demo_logic SOURCES angle_text.cpp drag_angle.cpp needle.cpp)

swivex_library(swivex_demo_window
  SOURCES main_window.cpp
  PUBLIC_LIBS swivex_demo_logic swivex_control swivex_application swivex_widgets)
# The description and its pictures travel inside the program: no files beside it.
qt_add_resources(swivex_demo_window demo_files
  PREFIX /demo
  FILES main_form.txt pictures/background.jpg pictures/balloon.jpg pictures/rocket.bmp)

swivex_executable(swivex-demo SOURCES main.cpp LIBS swivex_demo_window)
