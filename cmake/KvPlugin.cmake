# kv_plugin(<LibraryName> SOURCES <files...> [DEPS <libs...>] [DEFINITIONS <defs...>]
#           [TARGET <target>] [OUTPUT_DIR <dir>])
#
# A plug-in: a loadable module named exactly <LibraryName>.so (no "lib" prefix) in the program
# folder (${KV_BIN_DIR}) unless OUTPUT_DIR says otherwise. The target is <LibraryName> unless
# TARGET names another one (test plug-ins that share a library name with a real one). The
# sources get KV_LIBRARY_NAME="<LibraryName>" and link kv_components (the registration side of
# the component layer). Symbols stay inside the plug-in except the entries marked
# KV_PLUGIN_EXPORT, so two plug-ins never see each other's copy of a static module.
function(kv_plugin name)
    cmake_parse_arguments(ARG "" "TARGET;OUTPUT_DIR" "SOURCES;DEPS;DEFINITIONS" ${ARGN})
    set(_target ${name})
    if(ARG_TARGET)
        set(_target ${ARG_TARGET})
    endif()
    set(_dir ${KV_BIN_DIR})
    if(ARG_OUTPUT_DIR)
        set(_dir ${ARG_OUTPUT_DIR})
    endif()
    add_library(${_target} MODULE ${ARG_SOURCES})
    set_target_properties(${_target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${name}
        SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${_dir}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${_target} PRIVATE kv_components ${ARG_DEPS})
    target_compile_definitions(${_target} PRIVATE KV_LIBRARY_NAME="${name}" ${ARG_DEFINITIONS})
    target_link_options(${_target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
    kv_warnings(${_target})
endfunction()
