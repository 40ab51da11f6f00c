# Signs one Windows file in place with osslsigncode, where FRONTWISE_SIGNING_PKCS12 names a
# code-signing certificate (and FRONTWISE_SIGNING_PASSWORD_FILE the file holding its password,
# which is read by osslsigncode and never passed on a command line). Included by the CPack
# scripts SignStaged.cmake and SignPackages.cmake; returns FALSE in the result variable when
# nothing was signed.
function(frontwise_sign file description result)
    set(${result} FALSE PARENT_SCOPE)
    if(NOT DEFINED ENV{FRONTWISE_SIGNING_PKCS12} OR "$ENV{FRONTWISE_SIGNING_PKCS12}" STREQUAL "")
        return()
    endif()
    find_program(osslsigncode osslsigncode)
    if(NOT osslsigncode)
        message(FATAL_ERROR "FRONTWISE_SIGNING_PKCS12 is set but osslsigncode is missing")
    endif()
    set(password)
    if(DEFINED ENV{FRONTWISE_SIGNING_PASSWORD_FILE})
        set(password -readpass "$ENV{FRONTWISE_SIGNING_PASSWORD_FILE}")
    endif()
    set(timestamp)
    if(DEFINED ENV{FRONTWISE_SIGNING_TIMESTAMP_URL})
        set(timestamp -ts "$ENV{FRONTWISE_SIGNING_TIMESTAMP_URL}")
    endif()
    execute_process(COMMAND ${osslsigncode} sign -pkcs12 "$ENV{FRONTWISE_SIGNING_PKCS12}" ${password}
                            -h sha256 -n "${description}" ${timestamp} -in "${file}" -out "${file}.signed"
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        file(REMOVE "${file}.signed")
        message(FATAL_ERROR "signing ${file} failed: ${output}")
    endif()
    file(RENAME "${file}.signed" "${file}")
    message(STATUS "signed ${file}")
    set(${result} TRUE PARENT_SCOPE)
endfunction()

# Signs each file given after the description; where there is no certificate to sign with, says
# for each that it is NOT signed (the Windows test command looks for those words).
function(frontwise_sign_all description)
    foreach(file ${ARGN})
        frontwise_sign("${file}" "${description}" signed)
        if(NOT signed)
            get_filename_component(name "${file}" NAME)
            message(WARNING "${name} is NOT signed: no FRONTWISE_SIGNING_PKCS12 given")
        endif()
    endforeach()
endfunction()
