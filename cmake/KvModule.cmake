# One static library per module folder; sources are every .cpp/.h of the folder itself
# (tests/ and sub-folders are not part of it). Tests: every tests/tst_*.cpp becomes one
# Qt Test program registered with CTest.

function(kv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Precompiled Qt Core headers for a library with several units. Test programs are one unit
# each and gain nothing from it.
function(kv_use_pch target)
    target_precompile_headers(${target} PRIVATE
        <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QVariant>
        <QDir> <QFile> <QFileInfo> <QObject> <memory> <vector> <optional>)
endfunction()

# kv_module(<target> [DEPS <libs...>])
function(kv_module target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${target} STATIC ${_src})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    kv_warnings(${target})
    kv_use_pch(${target})
    kv_tests(${target})
endfunction()

# Every tests/tst_<name>.cpp of the current folder becomes test program tst_<name>, linked with
# the module and Qt Test. Extra .cpp/.h files in tests/ without the tst_ prefix are shared helpers
# linked into each of that folder's tests.
function(kv_tests module)
    if(NOT KV_BUILD_TESTS OR NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
        return()
    endif()
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
    file(GLOB _support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    list(FILTER _support EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
    foreach(_t ${_tests})
        get_filename_component(_name ${_t} NAME_WE)
        add_executable(${_name} ${_t} ${_support})
        set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        target_link_libraries(${_name} PRIVATE ${module} kv_testsupport Qt6::Test)
        target_compile_definitions(${_name} PRIVATE
            KV_BIN_DIR="${KV_BIN_DIR}"
            KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            KV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
        kv_warnings(${_name})
        add_test(NAME ${_name} COMMAND ${_name})
        set_tests_properties(${_name} PROPERTIES
            TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
    endforeach()
endfunction()
