# Windows: a GUI program (no console window) with the icon and a version resource, both made
# from what the project already holds: artwork/Frontwise.ico (made once from artwork/Icon.png,
# see scripts/make-artwork.sh) and the project version.
if(NOT WIN32)
    return()
endif()

set_target_properties(Frontwise PROPERTIES WIN32_EXECUTABLE ON)
# The release number in a resource is four 16-bit parts.
set(FRONTWISE_VERSION_TWEAK 0)
if(PROJECT_VERSION_TWEAK)
    set(FRONTWISE_VERSION_TWEAK ${PROJECT_VERSION_TWEAK})
endif()
set(FRONTWISE_ICON_FILE ${CMAKE_SOURCE_DIR}/artwork/Frontwise.ico)
configure_file(${CMAKE_SOURCE_DIR}/packaging/Frontwise.rc.in
               ${CMAKE_BINARY_DIR}/Frontwise.rc @ONLY)
target_sources(Frontwise PRIVATE ${CMAKE_BINARY_DIR}/Frontwise.rc)
