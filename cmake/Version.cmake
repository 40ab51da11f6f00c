# The one place the version is made, before project(): MAJOR.MINOR by hand, the third part the
# number of commits, so every build of a newer commit is an upgrade of the one before for dpkg
# and for the Windows installer alike. A source tree without its history names the third part
# itself: cmake -DFRONTWISE_VERSION_PATCH=N.
set(FRONTWISE_VERSION_MAJOR_MINOR 0.1)

if(NOT DEFINED FRONTWISE_VERSION_PATCH)
    find_program(FRONTWISE_GIT git)
    set(_frontwise_commits "")
    if(FRONTWISE_GIT)
        execute_process(COMMAND ${FRONTWISE_GIT} rev-list --count HEAD
                        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                        OUTPUT_VARIABLE _frontwise_commits OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET RESULT_VARIABLE _frontwise_git_result)
        if(_frontwise_git_result EQUAL 0)
            # A new commit configures again, so the number follows it.
            execute_process(COMMAND ${FRONTWISE_GIT} rev-parse --absolute-git-dir
                            WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                            OUTPUT_VARIABLE _frontwise_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
            foreach(_frontwise_ref logs/HEAD HEAD)
                if(EXISTS ${_frontwise_git_dir}/${_frontwise_ref})
                    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                 ${_frontwise_git_dir}/${_frontwise_ref})
                endif()
            endforeach()
        endif()
    endif()
    if(NOT _frontwise_commits MATCHES "^[0-9]+$")
        message(WARNING "No git history here, so the version ends in .0; "
                        "set FRONTWISE_VERSION_PATCH to number this build.")
        set(_frontwise_commits 0)
    endif()
    set(FRONTWISE_VERSION_PATCH ${_frontwise_commits})
endif()
set(FRONTWISE_VERSION ${FRONTWISE_VERSION_MAJOR_MINOR}.${FRONTWISE_VERSION_PATCH})
