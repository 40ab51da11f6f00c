# The files the program reads at run time: the demo practice database, the buying-group
# logos, the patient's words for diagnoses (lay-terms.txt) and the user guide with its
# pictures. In the build tree they are put beside the
# program (FRONTWISE_RUNTIME_DIR, which is per configuration for multi-config generators), so
# the program, the tests and the benchmarks find them there wherever they are started from.

# A small host program on Qt SQL turns the SQL kept in demo/ into the SQLite file; no sqlite3
# program is needed.
add_executable(frontwise_make_demo_database tools/make_demo_database.cpp)
target_link_libraries(frontwise_make_demo_database PRIVATE Qt6::Core Qt6::Sql)
target_compile_definitions(frontwise_make_demo_database PRIVATE ${FRONTWISE_STRICT_STRINGS})

set(FRONTWISE_DEMO_SQL ${CMAKE_SOURCE_DIR}/demo/practice-demo.sql)
set(FRONTWISE_DEMO_DB ${FRONTWISE_RUNTIME_DIR}/practice-demo.sqlite)
add_custom_command(
    OUTPUT ${FRONTWISE_DEMO_DB}
    COMMAND frontwise_make_demo_database ${FRONTWISE_DEMO_SQL} ${FRONTWISE_DEMO_DB}
    DEPENDS ${FRONTWISE_DEMO_SQL} frontwise_make_demo_database
    COMMENT "Building the demo practice database"
    VERBATIM)
add_custom_target(demo_database ALL DEPENDS ${FRONTWISE_DEMO_DB})

set(FRONTWISE_LAY_TERMS ${FRONTWISE_RUNTIME_DIR}/lay-terms.txt)
add_custom_command(
    OUTPUT ${FRONTWISE_LAY_TERMS}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/lay-terms.txt ${FRONTWISE_LAY_TERMS}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/lay-terms.txt
    COMMENT "Copying the lay terms"
    VERBATIM)
add_custom_target(lay_terms ALL DEPENDS ${FRONTWISE_LAY_TERMS})

file(GLOB FRONTWISE_IMAGERY CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Imagery/*.png)
set(FRONTWISE_IMAGERY_STAMP ${CMAKE_BINARY_DIR}/imagery-$<CONFIG>.stamp)
add_custom_command(
    OUTPUT ${FRONTWISE_IMAGERY_STAMP}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/Imagery
            ${FRONTWISE_RUNTIME_DIR}/Imagery
    COMMAND ${CMAKE_COMMAND} -E touch ${FRONTWISE_IMAGERY_STAMP}
    DEPENDS ${FRONTWISE_IMAGERY}
    COMMENT "Copying the logos"
    VERBATIM)
add_custom_target(imagery ALL DEPENDS ${FRONTWISE_IMAGERY_STAMP})

# The user guide shows its pictures from screenshots/ beside it, so both keep their places
# under docs/.
file(GLOB FRONTWISE_GUIDE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/user-guide.md
     ${CMAKE_SOURCE_DIR}/docs/screenshots/*.png)
set(FRONTWISE_GUIDE_STAMP ${CMAKE_BINARY_DIR}/guide-$<CONFIG>.stamp)
add_custom_command(
    OUTPUT ${FRONTWISE_GUIDE_STAMP}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/user-guide.md
            ${FRONTWISE_RUNTIME_DIR}/docs/user-guide.md
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/screenshots
            ${FRONTWISE_RUNTIME_DIR}/docs/screenshots
    COMMAND ${CMAKE_COMMAND} -E touch ${FRONTWISE_GUIDE_STAMP}
    DEPENDS ${FRONTWISE_GUIDE_FILES}
    COMMENT "Copying the user guide"
    VERBATIM)
add_custom_target(user_guide ALL DEPENDS ${FRONTWISE_GUIDE_STAMP})
