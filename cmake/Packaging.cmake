# Installing Frontwise and the packages people install: a .deb on Linux (cpack -G DEB) and an
# NSIS installer on Windows (cpack -G NSIS). The program finds its data (the demo database,
# Imagery/ and docs/) beside itself or in ../share/frontwise (see core/DataFiles), so the layouts
# below need no configuration at run time.
include(GNUInstallDirs)

if(WIN32)
    # Windows: everything in one folder, the program beside its data and the DLLs it loads,
    # which are gathered as a set and installed below.
    set(FRONTWISE_DATA_DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(FRONTWISE_DEPENDENCY_SET RUNTIME_DEPENDENCY_SET frontwise_runtime)
else()
    set(FRONTWISE_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/frontwise)
    set(FRONTWISE_DEPENDENCY_SET)
endif()

install(TARGETS Frontwise ${FRONTWISE_DEPENDENCY_SET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${FRONTWISE_DEMO_DB} DESTINATION ${FRONTWISE_DATA_DESTINATION})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Imagery DESTINATION ${FRONTWISE_DATA_DESTINATION})
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md DESTINATION ${FRONTWISE_DATA_DESTINATION}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots
        DESTINATION ${FRONTWISE_DATA_DESTINATION}/docs)

if(WIN32)
    # Qt's own DLLs and plugins (platform, styles, the SQLite and ODBC drivers) through
    # windeployqt; then every DLL the program loads from vcpkg's folder, which windeployqt does
    # not copy: libcurl, zlib and what Qt itself needs (pcre2, harfbuzz, ...). Windows' own
    # DLLs stay out.
    qt_generate_deploy_app_script(TARGET Frontwise OUTPUT_SCRIPT FRONTWISE_DEPLOY_SCRIPT
                                  NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${FRONTWISE_DEPLOY_SCRIPT})
    install(RUNTIME_DEPENDENCY_SET frontwise_runtime
            DESTINATION ${CMAKE_INSTALL_BINDIR}
            DIRECTORIES $<TARGET_FILE_DIR:CURL::libcurl>
            PRE_EXCLUDE_REGEXES [[api-ms-.*]] [[ext-ms-.*]]
            POST_EXCLUDE_REGEXES [[.*[/\\][Ss]ystem32[/\\].*]] [[.*[/\\][Ww]in[Ss]x[Ss][/\\].*]])
    # Qt's SQLite plugin loads vcpkg's sqlite3.dll, which the program itself does not link.
    find_package(unofficial-sqlite3 CONFIG QUIET)
    if(TARGET unofficial::sqlite3::sqlite3)
        install(IMPORTED_RUNTIME_ARTIFACTS unofficial::sqlite3::sqlite3
                RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
elseif(UNIX AND NOT APPLE)
    # A menu entry and its icon; the Debian packages provide everything the program loads.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/frontwise.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/artwork/Icon.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
            RENAME frontwise.png)
endif()

set(CPACK_PACKAGE_NAME Frontwise)
set(CPACK_PACKAGE_VENDOR Frontwise)
set(CPACK_PACKAGE_CONTACT "Frontwise developers <frontwise@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Medical aid look-up, ICD-10 code browser, store directory and \
e-mail for the front desk; reads the practice database read-only.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Frontwise)
set(CPACK_PACKAGE_EXECUTABLES Frontwise Frontwise)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

# Debian: the program in /usr/bin, its data in /usr/share/frontwise. dpkg-shlibdeps finds the
# libraries it links (Qt, libcurl); the SQL plugins and the ODBC drivers are loaded at run time,
# so they are named here.
set(CPACK_DEBIAN_PACKAGE_NAME frontwise)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-odbc, unixodbc, tdsodbc, libsqliteodbc")

# Windows: an NSIS installer with a Start menu entry. The program needs the Visual C++
# runtime, and Microsoft's ODBC driver to reach the practice server; the installer checks for
# both and says where to get what is missing (packaging/Prerequisites.nsh).
set(CPACK_NSIS_DISPLAY_NAME Frontwise)
set(CPACK_NSIS_PACKAGE_NAME Frontwise)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/artwork/Frontwise.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin/Frontwise.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS
    "!include \"${CMAKE_SOURCE_DIR}/packaging/Prerequisites.nsh\"")

if(WIN32)
    set(CPACK_GENERATOR NSIS)
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
