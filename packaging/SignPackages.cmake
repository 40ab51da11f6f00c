# CPack runs this after the installer is made: the installer is signed here.
include(${CMAKE_CURRENT_LIST_DIR}/Signing.cmake)
frontwise_sign_all("Frontwise installer" ${CPACK_PACKAGE_FILES})
