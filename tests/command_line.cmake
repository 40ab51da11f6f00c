# Runs the program with one command-line option, as a person at a terminal would, and checks
# what it printed. On Linux without any display: these options must not need one.
#
#   cmake -DPROGRAM=... -DOPTION=--version -DVERSION=... [-DEMULATOR=...] [-DNO_DISPLAY=ON]
#         -P command_line.cmake
if(NO_DISPLAY)
    unset(ENV{DISPLAY})
    unset(ENV{WAYLAND_DISPLAY})
    unset(ENV{QT_QPA_PLATFORM})
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${OPTION}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result TIMEOUT 180)
message("${PROGRAM} ${OPTION} exited with ${result}; it printed:\n${out}${err}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OPTION} did not succeed")
endif()

if(OPTION STREQUAL "--version")
    set(expected "^Frontwise ${VERSION}\r?\n$")
    set(wanted "exactly \"Frontwise ${VERSION}\"")
elseif(OPTION STREQUAL "--help")
    set(expected "Usage: .*--help.*--version.*--self-check")
    set(wanted "the usage with --help, --version and --self-check")
elseif(OPTION STREQUAL "--self-check")
    set(expected "^Frontwise ${VERSION} self-check passed: .*claims-switch picture shown")
    set(wanted "a passed self-check that showed the claims-switch picture")
else()
    message(FATAL_ERROR "no expectation for ${OPTION}")
endif()
if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "${OPTION} should print ${wanted}")
endif()
