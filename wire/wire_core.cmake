# quarnwire's toolkit-free core (1-Wire link, DS250x commands, command frame, handlers):
# wire/*.cpp, on link/ and image/ only. Included by wire/CMakeLists.txt (the window) and by
# tests/wire/CMakeLists.txt, so the core and its tests build without Qt too.
include_guard(GLOBAL)
file(GLOB _quarn_wire_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/wire/*.cpp)
add_library(quarn_wire STATIC ${_quarn_wire_src})
quarn_include_view(quarn_wire wire)
target_link_libraries(quarn_wire PUBLIC quarn_link quarn_image)
