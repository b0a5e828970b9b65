# A layer is an object library, so that components which only templates name still register themselves.
#
#   FOLDERS  where its sources are; a main.cpp belongs to a program instead
#   SEES     the folders of src/ it may include from; all of them when left out
#   LAYERS   the layers it stands on
#   USES     the system libraries it needs
function(tillwave_layer name)
    cmake_parse_arguments(LAYER "" "" "FOLDERS;SEES;LAYERS;USES" ${ARGN})

    list(TRANSFORM LAYER_FOLDERS APPEND "/*.cpp")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${LAYER_FOLDERS})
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

set(TILLWAVE_PRECOMPILED
    <algorithm> <any> <array> <chrono> <deque> <filesystem> <functional> <map> <memory> <mutex> <optional> <ranges>
    <set> <span> <string> <unordered_map> <variant> <vector>
    <fmt/core.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
