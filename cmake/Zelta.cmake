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

set(ZELTA_SQL_EXECUTADOS ${CMAKE_BINARY_DIR}/sql-executados)

# zelta_test(NAME SOURCES a.cpp ... LIBS x y [DATABASE] [GUI])
#   DATABASE: run once on SQLite and once on PostgreSQL (when ZELTA_TEST_PG is set at test time)
#   GUI: runs under the offscreen platform
function(zelta_test)
    cmake_parse_arguments(T "DATABASE;GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    # every test notes the catalogued statements it ran; the catalog check reads them afterwards
    # the operational log of the programs under test stays in the build folder
    set(env "QT_QPA_PLATFORM=offscreen;ZELTA_SQL_EXECUTADOS=${ZELTA_SQL_EXECUTADOS};PONTOCONTROLE_LOG=${CMAKE_BINARY_DIR}/log-testes")
    if(T_DATABASE)
        add_test(NAME ${T_NAME}.sqlite COMMAND ${T_NAME})
        set_tests_properties(${T_NAME}.sqlite PROPERTIES ENVIRONMENT "${env};ZELTA_TEST_BACKEND=sqlite"
                             FIXTURES_REQUIRED sql_executados)
        add_test(NAME ${T_NAME}.postgresql COMMAND ${T_NAME})
        set_tests_properties(${T_NAME}.postgresql PROPERTIES ENVIRONMENT "${env};ZELTA_TEST_BACKEND=postgresql"
                             LABELS postgresql FIXTURES_REQUIRED sql_executados)
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED sql_executados)
    endif()
endfunction()

# Links every library of the module whole, so that every statement of the catalog is in the program
# (a statement registers itself where it is defined, in objects nothing else may reference).
set(ZELTA_BIBLIOTECAS_MODULO zelta_data zelta_forms zelta_dialogs zelta_dialogs_logica zelta_labels
    zelta_labels_telas zelta_devices zelta_devices_telas zelta_integration zelta_checkpoint zelta_checkpoint_tela
    zelta_checkpoint_pesquisa_lote zelta_modulo)
function(zelta_todo_o_modulo alvo)
    # the module's library pulls every other one
    target_link_libraries(${alvo} PRIVATE zelta_modulo)
    foreach(b IN LISTS ZELTA_BIBLIOTECAS_MODULO)
        set_property(TARGET ${alvo} PROPERTY LINK_LIBRARY_OVERRIDE_${b} WHOLE_ARCHIVE)
    endforeach()
endfunction()

# the project's version for the programs that print or log it (ZeltaVersao.h)
configure_file(${PROJECT_SOURCE_DIR}/cmake/ZeltaVersao.h.in ${CMAKE_BINARY_DIR}/gerado/ZeltaVersao.h @ONLY)
add_library(zelta_versao INTERFACE)
target_include_directories(zelta_versao INTERFACE ${CMAKE_BINARY_DIR}/gerado ${PROJECT_SOURCE_DIR})
