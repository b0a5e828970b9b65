# A layer is an object library, so that components which only templates name still register themselves.
#
#   FOLDERS  where its sources are; a main.cpp belongs to a program instead
#   SEES     the folders of src/ it may include from, which are those below it in tools/layers.sh; all of them when
#            left out. Such a layer builds only after tools/layers.sh has passed its files, since a "../" include
#            would get past what it sees.
#   LAYERS   the layers it stands on
#   USES     the system libraries it needs
function(tillwave_layer name)
    cmake_parse_arguments(LAYER "" "" "FOLDERS;SEES;LAYERS;USES" ${ARGN})

    list(TRANSFORM LAYER_FOLDERS APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")

    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC ${LAYER_LAYERS} ${LAYER_USES} fmt::fmt Threads::Threads)
    target_link_libraries(${name} INTERFACE $<TARGET_OBJECTS:${name}>)
    target_precompile_headers(${name} PRIVATE ${TILLWAVE_PRECOMPILED})

    if(LAYER_SEES)
        set(view "${PROJECT_BINARY_DIR}/views/${name}")
        file(MAKE_DIRECTORY ${view})
        foreach(folder IN LISTS LAYER_SEES)
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${view}/${folder}" SYMBOLIC)
        endforeach()
        target_include_directories(${name} PRIVATE ${view})

        list(TRANSFORM LAYER_FOLDERS APPEND "/*" OUTPUT_VARIABLE patterns)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
        add_custom_command(OUTPUT ${view}.checked
            COMMAND ${PROJECT_SOURCE_DIR}/tools/layers.sh
                --build ${PROJECT_BINARY_DIR} --depfile ${view}.checked.d ${LAYER_FOLDERS}
            COMMAND ${CMAKE_COMMAND} -E touch ${view}.checked
            DEPENDS ${files} ${PROJECT_SOURCE_DIR}/tools/layers.sh ${PROJECT_BINARY_DIR}/compile_commands.json
            DEPFILE ${view}.checked.d
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            COMMENT "Checking the includes of ${name}"
            VERBATIM)
        add_custom_target(${name}_includes DEPENDS ${view}.checked)
        add_dependencies(${name} ${name}_includes)
        set_property(GLOBAL APPEND PROPERTY TILLWAVE_FENCED ${name})
    else()
        target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    endif()
endfunction()

# By way of an interface, because a layer that is linked directly would bring its objects twice.
function(tillwave_link program layer)
    add_library(${program}_layers INTERFACE)
    target_link_libraries(${program}_layers INTERFACE ${layer})
    target_link_libraries(${program} PRIVATE ${program}_layers)
endfunction()

function(tillwave_program name main layer)
    add_executable(${name} ${main})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    tillwave_link(${name} ${layer})
endfunction()

# Fails when a target of the build looks for includes in a folder of the project that tools/layers.sh does not resolve
# them through, or in a view other than the layers', and when a layer that sees only some folders is given an include
# folder or file in any other way than its view: through compile options or precompiled headers, its own, those of what
# it links or those of the whole build, or through a property of one of its sources. Run once everything else is
# declared.
function(tillwave_check_include_folders)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/layers.sh --roots WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE roots OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH ${PROJECT_SOURCE_DIR} project)
    file(REAL_PATH ${PROJECT_BINARY_DIR} built)
    string(REPLACE "\n" ";" roots "${roots}")
    list(TRANSFORM roots PREPEND "${project}/")

    set(directories ${PROJECT_SOURCE_DIR})
    while(directories)
        list(POP_FRONT directories directory)
        get_property(below DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${below})
        get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            set(folders "")
            if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
                get_target_property(folders ${target} INCLUDE_DIRECTORIES)
            endif()
            get_target_property(interface ${target} INTERFACE_INCLUDE_DIRECTORIES)
            foreach(folder IN LISTS folders interface)
                if(NOT folder OR folder MATCHES "-NOTFOUND$")
                    continue()
                endif()
                if(folder MATCHES "\\$<")
                    message(FATAL_ERROR "${target} looks for includes in ${folder}, which tools/layers.sh cannot read")
                endif()
                file(REAL_PATH ${folder} folder BASE_DIRECTORY ${directory})
                cmake_path(IS_PREFIX project ${folder} inside)
                cmake_path(GET folder PARENT_PATH parent)
                if(inside AND NOT folder IN_LIST roots AND NOT parent STREQUAL "${built}/views")
                    message(FATAL_ERROR "${target} looks for includes in ${folder}, which tools/layers.sh does not know")
                endif()
            endforeach()
        endforeach()
    endwhile()

    string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
    get_property(fenced GLOBAL PROPERTY TILLWAVE_FENCED)
    foreach(target IN LISTS fenced)
        tillwave_refuse_include_options(${target} "the build's flags" ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}})
        get_target_property(options ${target} COMPILE_OPTIONS)
        tillwave_refuse_include_options(${target} "its compile options" ${options})
        get_target_property(headers ${target} PRECOMPILE_HEADERS)
        tillwave_refuse_precompiled(${target} "its precompiled headers" ${headers})
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            foreach(property COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
                get_property(options SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY ${property})
                if(property STREQUAL "INCLUDE_DIRECTORIES")
                    list(TRANSFORM options PREPEND "-I")
                endif()
                tillwave_refuse_include_options(${target} "${property} of ${source}" ${options})
            endforeach()
        endforeach()

        get_target_property(linked ${target} LINK_LIBRARIES)
        set(seen "")
        while(linked)
            list(POP_FRONT linked library)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
            if(NOT TARGET "${library}" OR library IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${library})
            get_target_property(options ${library} INTERFACE_COMPILE_OPTIONS)
            tillwave_refuse_include_options(${target} "the compile options of ${library}" ${options})
            get_target_property(headers ${library} INTERFACE_PRECOMPILE_HEADERS)
            tillwave_refuse_precompiled(${target} "the precompiled headers of ${library}" ${headers})
            get_target_property(below ${library} INTERFACE_LINK_LIBRARIES)
            if(below)
                list(APPEND linked ${below})
            endif()
        endwhile()
    endforeach()
endfunction()

# Fails when one of the options, or of the words in a "SHELL:" option or a "-Wp," one, adds a folder to look for
# includes or embedded files in, or a file to include.
function(tillwave_refuse_include_options target where)
    foreach(option IN LISTS ARGN)
        string(REGEX REPLACE "^SHELL:" "" words "${option}")
        separate_arguments(words UNIX_COMMAND "${words}")
        foreach(word IN LISTS words)
            string(REGEX REPLACE "^-Wp," "" word "${word}")
            string(REPLACE "," ";" parts "${word}")
            foreach(part IN LISTS parts)
                if(part MATCHES "^(-I|-F|-i(system|quote|dirafter|prefix|withprefix|sysroot|framework|nclude|macros|vfsoverlay)|-cxx-isystem|--include|--sysroot|--?embed-dir)")
                    message(FATAL_ERROR "${target} sees only its view of the layers below it, and ${where} give it "
                        "${option}: look for includes through target_include_directories, which a view is")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()

# Fails when a precompiled header, which every file of the target includes unseen by tools/layers.sh, is other than a
# system header looked for in the target's include folders.
function(tillwave_refuse_precompiled target where)
    foreach(header IN LISTS ARGN)
        if(header AND NOT header MATCHES "-NOTFOUND$" AND (NOT header MATCHES "^<[^>]+>$" OR header MATCHES "\\.\\."))
            message(FATAL_ERROR "${target} sees only its view of the layers below it, and ${where} give it ${header}: "
                "precompile only system headers, named as <...>")
        endif()
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tillwave_check_include_folders)

set(TILLWAVE_PRECOMPILED
    <algorithm> <any> <array> <chrono> <deque> <filesystem> <functional> <map> <memory> <mutex> <optional> <ranges>
    <set> <span> <string> <unordered_map> <variant> <vector>
    <fmt/core.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
