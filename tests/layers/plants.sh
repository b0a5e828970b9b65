#!/usr/bin/env bash
# Plants includes that break the layers, each spelled its own way, in a configured copy of the project, and fails unless
# tools/layers.sh fails on every one of them, names the planted file, and passes the copy without them and with the
# includes that are allowed; and unless CMake refuses every compile option that would open a folder to a layer that
# sees only some.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/copy.sh"

failed=0
if output=$(tools/layers.sh 2>&1) || [[ $output != *"configure one first"* ]]; then
    echo "tools/layers.sh did not say that it needs a configured build: $output" >&2
    failed=1
fi
configure() {
    cmake --preset release --log-level=ERROR >/dev/null 2>"$copy/cmake.log"
}
configure

# judge OUTCOME FILE WHAT [NAMED]: whether tools/layers.sh passes the file, or fails on it and names it (or NAMED).
judge() {
    local outcome=$1 file=$2 what=$3 named=${4:-$2} output status=0
    output=$(tools/layers.sh "$file" 2>&1) || status=$?
    if [[ $outcome == fails ]] && ! ((status && $(grep -c "^$named:" <<<"$output"))); then
        echo "tools/layers.sh let through $file: $what" >&2
        failed=1
    elif [[ $outcome == passes ]] && ((status)); then
        echo "tools/layers.sh refused $file: $what" >&2
        echo "$output" >&2
        failed=1
    fi
}

expect() {
    mkdir -p "$(dirname "$2")"
    printf '%b\n' "$3" >"$2"
    judge "$@"
    rm "$2"
}

bom='\xef\xbb\xbf'
up='#include "hud/HUDController.h"'

expect passes src/ui/controls/Planted.h '#include "../../engine/Engine.h"'
expect passes src/ui/controls/Planted.cpp '#include "../../hud/HUDController.h"'
expect passes src/engine/Planted.h '#include "Engine.h"\n#include <vector>\n#include "render/NotThere.h"'
expect passes tools/drive/Planted.h '#include "app/CommandLine.h"'
expect passes src/ui/Planted.h "// $up\n/*\n$up\n*/\n#if 0\n$up\n#endif"
expect passes src/ui/Planted.h 'const char* a = R"x(\n#include "hud/HUDController.h"\n)x";'

expect fails src/ui/Planted.h "$up"
expect fails src/ui/Planted.h '#include"hud/HUDController.h"'
expect fails src/ui/Planted.h '#include <hud/HUDController.h>'
expect fails src/ui/Planted.h '#include "../hud/HUDController.h"'
expect fails src/ui/controls/Planted.h '#include "../../hud/HUDController.h"'
expect fails src/ui/Planted.h '#include "ui/../hud/HUDController.h"'
expect fails src/ui/Planted.h '#include <../src/hud/HUDController.h>'
expect fails src/ui/Planted.h "#include \"$copy/src/hud/HUDController.h\""
expect fails src/ui/Planted.h '  #  include "hud/HUDController.h"'
expect fails src/ui/Planted.h '%:include "hud/HUDController.h"'
expect fails src/ui/Planted.h '#include_next "hud/HUDController.h"'
expect fails src/ui/Planted.h '#import "hud/HUDController.h"'
expect fails src/ui/Planted.h '#include \\\n    "hud/HUDController.h"'
expect fails src/ui/Planted.h "/* a note\n*/ $up"
expect fails src/ui/Planted.h "#/**/include \"hud/HUDController.h\""
expect fails src/ui/Planted.h "const char* a = \"/*\", b = 1'000;\n$up"
expect fails src/ui/Planted.h "const char* a = R\"x(/*)x\";\n$up"
expect fails src/ui/Planted.h '#include "./..//hud/./HUDController.h"'
expect fails src/ui/Planted.h '#include "../hud/HUDController.cpp"'
expect fails src/ui/Planted "$up"
expect fails src/Planted.h '#include "engine/Engine.h"'
expect fails src/ui/Planted.h '#define PLANTED "hud/HUDController.h"\n#include PLANTED'
expect fails src/ui/Planted.hpp "$up"
expect fails src/ui/Planted.inl "$up"
expect fails src/gameplay/Planted.h '#include "../mobile/MobileShare.h"'
expect fails src/app/Planted.h '#include "drive/Driver.h"'
expect fails tools/drive/Planted.h '#include "../../tests/support/TestEngine.h"'
expect fails src/engine/Planted.cpp '#include "../gameplay/map/ShopConfig.h"'
expect fails src/platform/Planted.cpp '#include <foundation/GameLogger.h>'
expect fails src/ui/Planted.h "$bom$up"
expect fails src/ui/Planted.h '#inc\\\r\nlude "hud/HUDController.h"\r'
expect fails src/ui/Planted.h '# /* one\n   two */ include "hud/HUDController.h"'
expect fails src/ui/Planted.h "const char* a = R\"x(\n/*\n)x\";\n$up"
expect fails src/ui/Planted.h '#include <boost/preprocessor/stringize.hpp>\n#include BOOST_PP_STRINGIZE(hud/HUDController.h)'
expect fails src/ui/Planted.h "#define PLANTED(folder) <folder/HUDController.h>\n#include PLANTED(hud)"
expect fails src/ui/Planted.sh "$up"
expect fails tools/drive/Planted.sh '#include "../../tests/support/TestEngine.h"'
expect fails src/engine/Planted.cpp "$bom"'#include "../gameplay/map/ShopConfig.h"'

# Through files outside src/ and tools/, which the check follows, and through links to them.
for folder in cmake content docs .; do
    printf '%s\n' "$up" >$folder/Planted.h
    expect fails src/ui/Planted.h "#include \"../../$folder/Planted.h\""
    ln -s "../../$folder/Planted.h" src/ui/Planted.h
    judge fails src/ui/Planted.h "a link to $folder/Planted.h"
    rm src/ui/Planted.h $folder/Planted.h
done
printf '%s\n' "$up" >src/ui/Beside.sh
expect fails src/ui/Planted.h '#include "Beside.sh"' src/ui/Beside.sh
rm src/ui/Beside.sh

# An include that only the file that includes a header opens, from src/ or from the tests.
printf '#ifdef PLANTED\n%s\n#endif\n' "$up" >src/ui/Planted.h
for file in src/ui/Planted.cpp tests/ui/Planted.cpp; do
    printf '#define PLANTED\n#include "ui/Planted.h"\n' >$file
    output=$(tools/layers.sh $file 2>&1) || true
    grep -q '^src/ui/Planted.h:.*HUDController' <<<"$output" ||
        { echo "tools/layers.sh let through src/ui/Planted.h as $file includes it: $output" >&2; failed=1; }
    rm $file
done
rm src/ui/Planted.h

ln -s ../hud src/ui/through
expect fails src/ui/Planted.h '#include "through/HUDController.h"'
rm src/ui/through

tools/layers.sh || { echo "tools/layers.sh refused the tree as it is" >&2; failed=1; }

# As the build runs it, before it compiles the engine.
printf "$bom%s\n" '#include "../../gameplay/map/ShopConfig.h"' >src/engine/base/Planted.cpp
if tools/layers.sh src/engine 2>/dev/null; then
    echo "tools/layers.sh let through a .cpp of the engine that includes the game, as the build runs it" >&2
    failed=1
fi
if cmake --build --preset release --target tillwave_engine_includes >/dev/null 2>&1; then
    echo "the build let through a .cpp of the engine that includes the game" >&2
    failed=1
fi
rm src/engine/base/Planted.cpp
# and again when a file outside the engine's folder that it includes changes.
echo '#pragma once' >cmake/Planted.h
echo '#include "../../../cmake/Planted.h"' >src/engine/base/Planted.cpp
cmake --build --preset release --target tillwave_engine_includes >/dev/null ||
    { echo "the build refused an engine that includes a harmless file of cmake/" >&2; failed=1; }
echo '#include "../src/hud/HUDController.h"' >>cmake/Planted.h
if cmake --build --preset release --target tillwave_engine_includes >/dev/null 2>&1; then
    echo "the build did not check the engine again when a file of cmake/ that it includes began to include the HUD" >&2
    failed=1
fi
rm src/engine/base/Planted.cpp cmake/Planted.h

# Every fault, not only the first.
printf '%s\n' '#include "hud/HUDController.h"' '#include "core/Game.h"' >src/ui/Planted.h
printf '%s\n' '#include "app/CommandLine.h"' >src/ui/Planted2.h
output=$(tools/layers.sh src/ui/Planted.h src/ui/Planted2.h 2>&1) || true
for fault in 'Planted.h:.*HUDController' 'Planted.h:.*Game' 'Planted2.h:.*CommandLine'; do
    grep -q "^src/ui/$fault" <<<"$output" || { echo "tools/layers.sh did not name every fault: $output" >&2; failed=1; }
done
rm src/ui/Planted.h src/ui/Planted2.h

mkdir src/planted
if tools/layers.sh src/planted 2>/dev/null; then
    echo "tools/layers.sh let through a folder in no layer" >&2
    failed=1
fi
rmdir src/planted

# Compile options and precompiled headers that would give a layer of its own target more than its view.
cp CMakeLists.txt CMakeLists.kept
while IFS= read -r option; do
    cp CMakeLists.kept CMakeLists.txt
    printf '%b\n' "$option" >>CMakeLists.txt
    if configure || ! grep -q 'sees only its view' cmake.log; then
        echo "CMake let through: $option" >&2
        failed=1
    fi
done <<'END'
target_compile_options(tillwave_engine PRIVATE -I${PROJECT_SOURCE_DIR}/src)
target_compile_options(tillwave_engine PRIVATE -I ${PROJECT_SOURCE_DIR}/src)
target_compile_options(tillwave_platform PRIVATE "SHELL:-isystem ${PROJECT_SOURCE_DIR}/src")
target_compile_options(tillwave_backend PRIVATE -iquote${PROJECT_SOURCE_DIR}/src)
target_compile_options(tillwave_engine PRIVATE -idirafter${PROJECT_SOURCE_DIR}/src)
target_compile_options(tillwave_engine PRIVATE --include-directory=${PROJECT_SOURCE_DIR}/src)
target_compile_options(tillwave_engine PRIVATE -include ${PROJECT_SOURCE_DIR}/src/hud/HUDController.h)
target_compile_options(tillwave_engine PRIVATE "SHELL:-Xclang -I${PROJECT_SOURCE_DIR}/src")
target_compile_options(tillwave_engine PRIVATE -Wp,-I${PROJECT_SOURCE_DIR}/src)
target_compile_options(tillwave_engine PRIVATE --embed-dir=${PROJECT_SOURCE_DIR}/src)
set_property(SOURCE src/engine/base/Build.cpp APPEND PROPERTY COMPILE_OPTIONS -I${PROJECT_SOURCE_DIR}/src)
set_property(SOURCE src/engine/base/Build.cpp APPEND PROPERTY INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src)
string(APPEND CMAKE_CXX_FLAGS " -I${PROJECT_SOURCE_DIR}/src")
add_library(planted INTERFACE)\ntarget_compile_options(planted INTERFACE -I${PROJECT_SOURCE_DIR}/src)\ntarget_link_libraries(tillwave_engine PUBLIC planted)
target_precompile_headers(tillwave_engine PRIVATE ${PROJECT_SOURCE_DIR}/src/foundation/Settings.h)
target_precompile_headers(tillwave_engine PRIVATE "<../../../../src/foundation/Settings.h>")
add_library(planted INTERFACE)\ntarget_precompile_headers(planted INTERFACE src/foundation/Settings.h)\ntarget_link_libraries(tillwave_platform PUBLIC planted)
END
# A layer that shares the game's target may be given more, and what the compiler then reaches is still checked, even
# through a folder named from where the compiler runs.
cp CMakeLists.kept CMakeLists.txt
echo 'target_compile_options(tillwave_game PRIVATE -I../../tools)' >>CMakeLists.txt
configure
expect fails src/ui/Planted.h '#include <drive/Driver.h>'
mv CMakeLists.kept CMakeLists.txt
configure || { echo "CMake refused the project as it is: $(cat cmake.log)" >&2; failed=1; }
exit "$failed"
