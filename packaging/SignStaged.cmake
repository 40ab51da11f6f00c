# CPack runs this once the files are staged (and stripped) and before they are packed: the
# program is signed here, so the installed Frontwise.exe carries the signature.
cmake_policy(SET CMP0009 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/Signing.cmake)
file(GLOB_RECURSE programs FOLLOW_SYMLINKS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/Frontwise.exe")
if(NOT programs)
    file(GLOB_RECURSE programs FOLLOW_SYMLINKS "${CPACK_TEMPORARY_DIRECTORY}/*/Frontwise.exe")
endif()
frontwise_sign_all("Frontwise" ${programs})
