# One static library per module folder; sources are every .cpp/.h of the folder itself
# (tests/ and sub-folders are not part of it; a resource file is added by its folder's
# CMakeLists.txt with qt_add_resources). Tests: every tests/tst_*.cpp becomes one Qt Test program
# registered with CTest.

# Warnings stop the build only when asked (KV_WARNINGS_AS_ERRORS, which the test script and so CI
# turn on): a user's build with another or newer compiler must not stop at a warning.
function(kv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(KV_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A library's units are compiled in batches: one compiler run reads the Qt headers once for
# many units, far cheaper than a precompiled header per library (which under the sanitizers
# weighs some 140 MB and is read again by every unit). Names at file scope, anonymous
# namespaces included, must therefore be unique within a library.
function(kv_use_unity target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KV_UNITY_BATCH})
endfunction()

# kv_module(<target> [DEPS <libs...>])
function(kv_module target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} STATIC ${_src})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    kv_warnings(${target})
    kv_use_unity(${target})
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
    set(_defs
        KV_BIN_DIR="${KV_BIN_DIR}"
        KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        KV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        KV_DAT_DIR="${KV_BIN_DIR}/dat")
    # The shared helpers are compiled once for the folder, not once per test program.
    set(_helpers "")
    if(_support)
        set(_helpers ${module}_testhelpers)
        if(TARGET ${_helpers})
            message(FATAL_ERROR "${_helpers}: two test folders of one module both have helpers")
        endif()
        add_library(${_helpers} OBJECT ${_support})
        target_link_libraries(${_helpers} PUBLIC ${module} kv_testsupport Qt6::Test)
        target_compile_definitions(${_helpers} PRIVATE ${_defs})
        kv_warnings(${_helpers})
    endif()
    foreach(_t ${_tests})
        get_filename_component(_name ${_t} NAME_WE)
        add_executable(${_name} ${_t})
        set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        target_link_libraries(${_name} PRIVATE ${_helpers} ${module} kv_testsupport Qt6::Test)
        target_compile_definitions(${_name} PRIVATE ${_defs})
        kv_warnings(${_name})
        add_test(NAME ${_name} COMMAND ${_name})
        set_tests_properties(${_name} PROPERTIES
            TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
    endforeach()
endfunction()
