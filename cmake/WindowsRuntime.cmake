# What differs between the two Windows compilers, said once: where the DLLs the program loads
# come from, and, when cross-compiling, how the build runs its own Windows programs.
if(NOT WIN32)
    return()
endif()

# Folders holding the DLLs the program and its plugins load, for the install step to gather
# them from (and, cross-compiled, for Wine to find them in the build folder).
set(FRONTWISE_DLL_DIRS $<TARGET_FILE_DIR:Qt6::Core> $<TARGET_FILE_DIR:CURL::libcurl>)
set(FRONTWISE_WINE_DLL_DIRS)
if(MINGW)
    # mingw's C and C++ runtime (libstdc++, libgcc, winpthread) are DLLs beside the compiler
    # that travel with the program. MSVC's is the Visual C++ Redistributable, which Windows
    # installs once for every program; the installer checks for it (packaging/Prerequisites.nsh).
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
            message(FATAL_ERROR "The mingw runtime ${runtime} is not beside the compiler")
        endif()
        get_filename_component(runtime_dir ${runtime_path} DIRECTORY)
        get_filename_component(runtime_dir ${runtime_dir} REALPATH)
        list(APPEND FRONTWISE_DLL_DIRS ${runtime_dir})
        list(APPEND FRONTWISE_WINE_DLL_DIRS ${runtime_dir})
    endforeach()
    list(REMOVE_DUPLICATES FRONTWISE_WINE_DLL_DIRS)
    set(FRONTWISE_NEEDS_VC_RUNTIME OFF)
else()
    set(FRONTWISE_NEEDS_VC_RUNTIME ON)
endif()

if(NOT CMAKE_CROSSCOMPILING)
    return()
endif()

# Cross-compiled: the install step reads the program's imports with the cross objdump, and
# finds Windows' own DLLs in Wine's copy of them, to leave them out.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${CMAKE_OBJDUMP})
find_path(FRONTWISE_WINE_SYSTEM_DIR kernel32.dll NO_CMAKE_FIND_ROOT_PATH
          PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
                /usr/lib64/wine/x86_64-windows
          DOC "Wine's 64-bit Windows system DLLs")
if(NOT FRONTWISE_WINE_SYSTEM_DIR)
    message(FATAL_ERROR "Wine's 64-bit system DLLs are not installed (apt-get install wine64)")
endif()
list(APPEND FRONTWISE_DLL_DIRS ${FRONTWISE_WINE_SYSTEM_DIR})

# The build runs its Windows programs (the demo database maker, the tests, the self-check)
# through Wine, which finds the DLLs of the toolchain and of the compiler through WINEPATH.
find_program(FRONTWISE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(qt_bin_dir "${Qt6Core_DIR}/../../../bin" ABSOLUTE)
# CMake (3.25) looks a DLL import up by its lowercased name, which a Linux file system does
# not find as Qt6Core.dll: the install step looks in a folder of lowercase-named links to the
# toolchain's DLLs first (Windows, loading them, does not mind the case).
set(lowercase_dir ${CMAKE_BINARY_DIR}/toolchain-dlls)
file(MAKE_DIRECTORY ${lowercase_dir})
file(GLOB toolchain_dlls ${qt_bin_dir}/*.dll)
foreach(dll ${toolchain_dlls})
    get_filename_component(name ${dll} NAME)
    string(TOLOWER ${name} lowercase)
    file(CREATE_LINK ${dll} ${lowercase_dir}/${lowercase} COPY_ON_ERROR)
endforeach()
list(PREPEND FRONTWISE_DLL_DIRS ${lowercase_dir})
set(FRONTWISE_WINE_PATH "Z:${qt_bin_dir}")
foreach(dir ${FRONTWISE_WINE_DLL_DIRS})
    string(APPEND FRONTWISE_WINE_PATH ";Z:${dir}")
endforeach()
set(FRONTWISE_WINE_RUNNER ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${FRONTWISE_WINE_RUNNER} @ONLY CONTENT [[#!/bin/sh
# Runs a program of this build under Wine with the toolchain's DLLs on its path.
WINEPATH="@FRONTWISE_WINE_PATH@${WINEPATH:+;$WINEPATH}"
WINEDEBUG="${WINEDEBUG:--all}"
export WINEPATH WINEDEBUG
# Wine keeps the host's QT_* settings from Windows programs, which would take them for their
# own, and hands WINEQT_* on as QT_*. Those given here (the tests' QT_QPA_PLATFORM=offscreen)
# are meant for this build's Qt, so they go through that way.
for setting in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$setting=\"\${$setting}\""
done
exec "@FRONTWISE_WINE@" "$@"
]])
file(CHMOD ${FRONTWISE_WINE_RUNNER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FRONTWISE_WINE_RUNNER})

# Test programs under Wine: QtTest's log on standard output is lost when that is a pipe (as
# under ctest), so each writes it to a file, which is printed from there.
set(FRONTWISE_WINE_TEST_RUNNER ${CMAKE_BINARY_DIR}/wine-test)
file(CONFIGURE OUTPUT ${FRONTWISE_WINE_TEST_RUNNER} @ONLY CONTENT [[#!/bin/sh
# Runs a QtTest program of this build under Wine and prints its log.
log="$(mktemp)"
"@FRONTWISE_WINE_RUNNER@" "$@" -o "Z:$log,txt"
status=$?
cat "$log"
rm -f "$log"
exit $status
]])
file(CHMOD ${FRONTWISE_WINE_TEST_RUNNER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
