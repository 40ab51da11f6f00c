# CPack runs this after the installer is made: the installer is signed here.
include(${CMAKE_CURRENT_LIST_DIR}/Signing.cmake)
foreach(package ${CPACK_PACKAGE_FILES})
    frontwise_sign("${package}" "Frontwise installer" signed)
    if(NOT signed)
        message(WARNING "${package} is NOT signed: no FRONTWISE_SIGNING_PKCS12 given")
    endif()
endforeach()
