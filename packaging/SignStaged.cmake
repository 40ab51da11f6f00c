# CPack runs this once the files are staged (and stripped) and before they are packed: the
# program is signed here, so the installed Frontwise.exe carries the signature.
cmake_policy(SET CMP0009 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/Signing.cmake)
file(GLOB_RECURSE programs FOLLOW_SYMLINKS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/Frontwise.exe")
if(NOT programs)
    file(GLOB_RECURSE programs FOLLOW_SYMLINKS "${CPACK_TEMPORARY_DIRECTORY}/*/Frontwise.exe")
endif()
foreach(program ${programs})
    frontwise_sign("${program}" "Frontwise" signed)
    if(NOT signed)
        message(WARNING "Frontwise.exe is NOT signed: no FRONTWISE_SIGNING_PKCS12 given")
    endif()
endforeach()
