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
install(FILES ${FRONTWISE_DEMO_DB} ${FRONTWISE_LAY_TERMS} DESTINATION ${FRONTWISE_DATA_DESTINATION})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Imagery DESTINATION ${FRONTWISE_DATA_DESTINATION})
install(FILES ${CMAKE_SOURCE_DIR}/docs/user-guide.md DESTINATION ${FRONTWISE_DATA_DESTINATION}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots
        DESTINATION ${FRONTWISE_DATA_DESTINATION}/docs)

if(WIN32)
    # The Qt plugins the program loads at run time, each in its folder beside the program:
    # the platform (windows; offscreen for the self-check without a desktop), the style, the
    # SQLite and ODBC drivers, and the one image format not built into Qt (the claims-switch
    # picture is a JPEG; the logos and icons are PNGs).
    set(FRONTWISE_QT_PLUGINS
        platforms Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin
        styles Qt6::QWindowsVistaStylePlugin
        sqldrivers Qt6::QSQLiteDriverPlugin Qt6::QODBCDriverPlugin
        imageformats Qt6::QJpegPlugin)
    set(plugin_folder)
    foreach(item ${FRONTWISE_QT_PLUGINS})
        if(NOT item MATCHES "::")
            set(plugin_folder ${item})
        elseif(TARGET ${item})
            install(IMPORTED_RUNTIME_ARTIFACTS ${item} RUNTIME_DEPENDENCY_SET frontwise_runtime
                    LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR}/${plugin_folder}
                    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}/${plugin_folder})
        elseif(NOT item STREQUAL "Qt6::QWindowsVistaStylePlugin")
            message(FATAL_ERROR "This Qt has no ${item}, which the program needs at run time")
        endif()
    endforeach()
    # Then every DLL the program and those plugins load (Qt, libcurl, SQLite, the keychain, the
    # compiler's runtime: see cmake/WindowsRuntime.cmake); Windows' own DLLs stay out.
    install(RUNTIME_DEPENDENCY_SET frontwise_runtime
            DESTINATION ${CMAKE_INSTALL_BINDIR}
            DIRECTORIES ${FRONTWISE_DLL_DIRS}
            PRE_EXCLUDE_REGEXES [[api-ms-.*]] [[ext-ms-.*]]
            POST_EXCLUDE_REGEXES [[.*[/\\][Ss]ystem32[/\\].*]] [[.*[/\\][Ww]in[Ss]x[Ss][/\\].*]]
                                 [[.*/wine/x86_64-windows/.*]])
elseif(UNIX AND NOT APPLE)
    # A menu entry and its icon; the Debian packages provide everything the program loads.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/frontwise.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/artwork/Icon.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
            RENAME frontwise.png)
    # What every Debian package carries in its doc folder: the copyright, and a changelog whose
    # top entry is this version (compressed as dpkg's own tools do, without a time stamp).
    set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/frontwise)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${doc_folder})
    set(FRONTWISE_COMMIT "an unknown commit")
    string(TIMESTAMP FRONTWISE_COMMIT_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
    if(FRONTWISE_GIT)
        execute_process(COMMAND ${FRONTWISE_GIT} log -1 "--format=%h%n%aD"
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE commit
                        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result ERROR_QUIET)
        if(result EQUAL 0 AND commit MATCHES "^([0-9a-f]+)\n(.+)$")
            set(FRONTWISE_COMMIT ${CMAKE_MATCH_1})
            set(FRONTWISE_COMMIT_DATE ${CMAKE_MATCH_2})
        endif()
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
    execute_process(COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/changelog
                    OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_folder})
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

# Windows: an NSIS installer with a Start menu entry and an uninstaller. The program needs
# Microsoft's ODBC driver to reach the practice server, and the MSVC build the Visual C++
# runtime (cmake/WindowsRuntime.cmake); the installer checks for them and says where to get
# what is missing (packaging/Prerequisites.nsh).
set(CPACK_NSIS_DISPLAY_NAME Frontwise)
set(CPACK_NSIS_PACKAGE_NAME Frontwise)
# One registry key for every version (CPack's default has the version in it), so a newer
# installer finds the older one, removes it first, and leaves one entry in the installed
# programs' list.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Frontwise)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/artwork/Frontwise.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/artwork/Frontwise.ico)
# Written into the uninstall entry after $INSTDIR\, so Windows' own separator.
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\Frontwise.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN Frontwise.exe)
# The footer names the program, not NSIS. (CPack's own setting always adds /TRIM, which makensis
# on Linux refuses, so the line goes in with the defines.)
set(frontwise_branding "BrandingText \"Frontwise ${PROJECT_VERSION}\"\n")
set(CPACK_NSIS_URL_INFO_ABOUT "")
set(CPACK_NSIS_DEFINES "")
if(WIN32)
    # The licence page shows the program's own terms (from packaging/copyright, which the
    # Debian package carries too).
    file(READ ${CMAKE_SOURCE_DIR}/packaging/copyright copyright)
    if(NOT copyright MATCHES "\nCopyright: ([^\n]+)\nLicense: [^\n]*\n(([ ][^\n]*\n?)+)")
        message(FATAL_ERROR "packaging/copyright has no Copyright and License paragraph")
    endif()
    set(licence_holder ${CMAKE_MATCH_1})
    string(REGEX REPLACE "(^|\n) " "\\1" licence_text "${CMAKE_MATCH_2}")
    string(REPLACE "\n" " " licence_text "${licence_text}")
    file(WRITE ${CMAKE_BINARY_DIR}/cpack-nsis/Licence.txt
         "Frontwise ${PROJECT_VERSION}\r\n\r\nCopyright ${licence_holder}\r\n\r\n${licence_text}\r\n")
    set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/cpack-nsis/Licence.txt)
    # The wizard's pictures, made from the program's icon (NSIS's own otherwise).
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_Interpreter_FOUND)
        execute_process(COMMAND ${Python3_EXECUTABLE}
                                ${CMAKE_SOURCE_DIR}/packaging/installer_artwork.py
                                ${CMAKE_SOURCE_DIR}/artwork/Icon.png ${CMAKE_BINARY_DIR}/cpack-nsis
                        RESULT_VARIABLE artwork_result)
        if(artwork_result EQUAL 0)
            set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${CMAKE_BINARY_DIR}/cpack-nsis/InstallerWizard.bmp)
            set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${CMAKE_BINARY_DIR}/cpack-nsis/InstallerWizard.bmp)
            set(CPACK_PACKAGE_ICON ${CMAKE_BINARY_DIR}/cpack-nsis/InstallerHeader.bmp)
        endif()
    endif()
endif()
# A 64-bit installer for the 64-bit program where NSIS has the 64-bit stubs (Debian's has): it
# also runs under a Wine without 32-bit support. Otherwise NSIS's usual 32-bit installer, which
# every 64-bit Windows runs.
if(WIN32)
    find_program(FRONTWISE_MAKENSIS makensis NO_CMAKE_FIND_ROOT_PATH)
    if(FRONTWISE_MAKENSIS)
        get_filename_component(nsis_dir ${FRONTWISE_MAKENSIS} DIRECTORY)
        find_file(FRONTWISE_NSIS_AMD64_STUB lzma-amd64-unicode NO_CMAKE_FIND_ROOT_PATH
                  PATHS ${nsis_dir}/Stubs ${nsis_dir}/../share/nsis/Stubs NO_DEFAULT_PATH)
        if(FRONTWISE_NSIS_AMD64_STUB)
            string(APPEND CPACK_NSIS_DEFINES "Target amd64-unicode\n")
        endif()
    endif()
endif()
if(FRONTWISE_NEEDS_VC_RUNTIME)
    string(APPEND CPACK_NSIS_DEFINES "!define FRONTWISE_NEEDS_VC_RUNTIME\n")
endif()
string(APPEND CPACK_NSIS_DEFINES "${frontwise_branding}")
string(APPEND CPACK_NSIS_DEFINES "!include \"${CMAKE_SOURCE_DIR}/packaging/Prerequisites.nsh\"\n")
string(APPEND CPACK_NSIS_DEFINES "!include \"${CMAKE_SOURCE_DIR}/packaging/UserData.nsh\"")
# The size the installed programs' list shows, measured once the files are in.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [[
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Frontwise" "EstimatedSize" "$0"
]])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "  !insertmacro FrontwiseRemoveUserData")
# CPack's template checks nothing before .onInit removes an older version, and its install
# section makes the folder before any extra command of ours runs. So the installer is made from
# CPack's own template with these changes: the checks, first thing in .onInit; and the vendor's
# key (Software\Frontwise, empty once the program's own key under it is gone) removed when empty.
if(WIN32)
    set(cpack_nsis_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
    file(READ ${cpack_nsis_template} template)
    string(REPLACE "Function .onInit\n" "Function .onInit\n  !insertmacro FrontwisePrerequisites\n"
           changed "${template}")
    if(changed STREQUAL template)
        message(FATAL_ERROR "${cpack_nsis_template} has no .onInit to put the checks in")
    endif()
    set(checked "${changed}")
    set(vendor_key_line
        "  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n")
    string(REPLACE "${vendor_key_line}"
           "${vendor_key_line}  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\"\n"
           changed "${checked}")
    if(changed STREQUAL checked)
        message(FATAL_ERROR "${cpack_nsis_template} does not remove the program's key where expected")
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/cpack-nsis/NSIS.template.in "${changed}")
    list(PREPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/cpack-nsis)
endif()

# Signing: where FRONTWISE_SIGNING_PKCS12 names a code-signing certificate (a .p12/.pfx file, its
# password in the file FRONTWISE_SIGNING_PASSWORD_FILE if it has one), cpack signs Frontwise.exe
# before it is packed and then the installer, with osslsigncode. Otherwise it says they are not.
if(WIN32)
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/SignStaged.cmake)
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/SignPackages.cmake)
endif()

if(WIN32)
    set(CPACK_GENERATOR NSIS)
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
