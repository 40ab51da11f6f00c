# Windows: a GUI program (no console window) with the icon, a version resource and an
# application manifest (DPI awareness, supported Windows versions, common controls 6), made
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
configure_file(${CMAKE_SOURCE_DIR}/packaging/Frontwise.manifest.in
               ${CMAKE_BINARY_DIR}/Frontwise.manifest @ONLY)
set(FRONTWISE_MANIFEST_FILE ${CMAKE_BINARY_DIR}/Frontwise.manifest)
# The manifest is the resource's; MSVC's linker would add one of its own beside it.
if(MSVC)
    target_link_options(Frontwise PRIVATE /MANIFEST:NO)
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/Frontwise.rc.in
               ${CMAKE_BINARY_DIR}/Frontwise.rc @ONLY)
target_sources(Frontwise PRIVATE ${CMAKE_BINARY_DIR}/Frontwise.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/Frontwise.rc APPEND PROPERTY OBJECT_DEPENDS
                                                     ${FRONTWISE_MANIFEST_FILE})
