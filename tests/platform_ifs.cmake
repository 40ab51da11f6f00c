# What differs between Linux and Windows lives in platform/, a file per system chosen by the
# build. A source elsewhere that asks which system it is built for, or includes a system's own
# header, is a difference that slipped out of it: this names each such line.
# cmake -DSOURCE_DIR=<repository> -P platform_ifs.cmake
set(folders app core database practice mail settings screens messageboxes text)
set(asks "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif).*(Q_OS_|WIN32|WIN64|__linux|__unix|__APPLE__|__MACH__|__MINGW|__CYGWIN__|__GLIBC__|SIGPIPE)")
set(includes "^[ \t]*#[ \t]*include[ \t]*<(windows\\.h|qt_windows\\.h|winsock|wincrypt|werapi|io\\.h|unistd\\.h|sys/|poll\\.h|fcntl\\.h|malloc\\.h|execinfo\\.h|sql\\.h|sqlext\\.h|sqlucode\\.h|QDBus|QtDBus)")
set(found "")
set(count 0)
foreach(folder ${folders})
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp
         ${SOURCE_DIR}/${folder}/*.h)
    foreach(source ${sources})
        math(EXPR count "${count} + 1")
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${asks}|${includes}")
        foreach(line ${lines})
            string(APPEND found "\n  ${source}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(found)
    message(FATAL_ERROR "system-specific lines outside platform/ (move them there):${found}")
endif()
