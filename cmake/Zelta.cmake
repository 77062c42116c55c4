# Logic libraries link Qt Core, Sql, Network and SerialPort only; screen libraries add Widgets and
# PrintSupport.  Tests are registered once per database backend when they touch the database.

function(zelta_logic_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort)
endfunction()

function(zelta_screen_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Widgets
                                         Qt6::PrintSupport)
endfunction()

# zelta_test(NAME SOURCES a.cpp ... LIBS x y [DATABASE] [GUI])
#   DATABASE: run once on SQLite and once on PostgreSQL (when ZELTA_TEST_PG is set at test time)
#   GUI: runs under the offscreen platform
function(zelta_test)
    cmake_parse_arguments(T "DATABASE;GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    set(env "QT_QPA_PLATFORM=offscreen")
    if(T_DATABASE)
        add_test(NAME ${T_NAME}.sqlite COMMAND ${T_NAME})
        set_tests_properties(${T_NAME}.sqlite PROPERTIES ENVIRONMENT "${env};ZELTA_TEST_BACKEND=sqlite")
        add_test(NAME ${T_NAME}.postgresql COMMAND ${T_NAME})
        set_tests_properties(${T_NAME}.postgresql PROPERTIES ENVIRONMENT "${env};ZELTA_TEST_BACKEND=postgresql"
                             LABELS postgresql)
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
    endif()
endfunction()
