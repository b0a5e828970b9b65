set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")

# Designated initialisers leave members at their defaults on purpose.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-missing-designated-field-initializers)

# Debian's standard library calls a deprecated function of its own in std::stable_sort.
add_compile_options(-Wno-deprecated-declarations)

set(TILLWAVE_ENGINE_FLAGS "" CACHE STRING "Extra compiler flags for the engine alone")
set(TILLWAVE_SANITIZERS "" CACHE STRING "Comma-separated sanitizers to build with")
if(TILLWAVE_SANITIZERS)
    add_compile_options(-fsanitize=${TILLWAVE_SANITIZERS} -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${TILLWAVE_SANITIZERS})
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()
