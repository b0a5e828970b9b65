#!/usr/bin/env bash
# Plants includes that break the layers, each spelled its own way, in a copy of the tree, and fails unless
# tools/layers.sh fails on every one of them and passes the copy without them and with the includes that are allowed.
set -euo pipefail
source=$(dirname "$(readlink -f "$0")")/../..
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$source/src" "$source/tools" "$source/tests" "$copy"
cd "$copy"

failed=0
expect() {
    local outcome=$1 file=$2 text=$3 output status=0
    mkdir -p "$(dirname "$file")"
    printf '#pragma once\n%b\n' "$text" >"$file"
    output=$(tools/layers.sh "$file" 2>&1) || status=$?
    if [[ $outcome == fails ]] && ! ((status && $(grep -c "^$file:" <<<"$output"))); then
        echo "tools/layers.sh let through $file: $text" >&2
        failed=1
    elif [[ $outcome == passes ]] && ((status)); then
        echo "tools/layers.sh refused $file: $text" >&2
        echo "$output" >&2
        failed=1
    fi
    rm "$file"
}

expect passes src/ui/controls/Planted.h '#include "../../engine/Engine.h"'
expect passes src/ui/controls/Planted.cpp '#include "../../hud/HUDController.h"'
expect passes src/engine/Planted.h '#include "Engine.h"\n#include <vector>\n#include "render/NotThere.h"'
expect passes tools/drive/Planted.h '#include "app/CommandLine.h"'
expect passes src/ui/Planted.h '// #include "hud/HUDController.h"\n/*\n#include "hud/HUDController.h"\n*/'

expect fails src/ui/Planted.h '#include "hud/HUDController.h"'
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
expect fails src/ui/Planted.h '/* a note\n*/ #include "hud/HUDController.h"'
expect fails src/ui/Planted.h '#/**/include "hud/HUDController.h"'
expect fails src/ui/Planted.h 'const char* a = "/*", b = 1'"'"'000;\n#include "hud/HUDController.h"'
expect fails src/ui/Planted.h 'const char* a = R"x(/*)x";\n#include "hud/HUDController.h"'
expect fails src/ui/Planted.h '#include "./..//hud/./HUDController.h"'
expect fails src/ui/Planted.h '#include "../hud/HUDController.cpp"'
expect fails src/ui/Planted '#include "hud/HUDController.h"'
expect fails src/Planted.h '#include "engine/Engine.h"'
expect fails src/ui/Planted.h '#define PLANTED "hud/HUDController.h"\n#include PLANTED'
expect fails src/ui/Planted.hpp '#include "hud/HUDController.h"'
expect fails src/ui/Planted.inl '#include "hud/HUDController.h"'
expect fails src/gameplay/Planted.h '#include "../mobile/MobileShare.h"'
expect fails src/app/Planted.h '#include "drive/Driver.h"'
expect fails tools/drive/Planted.h '#include "../../tests/support/TestEngine.h"'
expect fails src/engine/Planted.cpp '#include "../gameplay/map/ShopConfig.h"'
expect fails src/platform/Planted.cpp '#include <foundation/GameLogger.h>'

ln -s ../hud src/ui/through
expect fails src/ui/Planted.h '#include "through/HUDController.h"'
rm src/ui/through

tools/layers.sh || { echo "tools/layers.sh refused the tree as it is" >&2; failed=1; }
echo '#include "../../gameplay/map/ShopConfig.h"' >src/engine/base/Planted.cpp
if tools/layers.sh src/engine 2>/dev/null; then
    echo "tools/layers.sh let through a .cpp of the engine that includes the game, as the build runs it" >&2
    failed=1
fi
rm src/engine/base/Planted.cpp
mkdir src/planted
if tools/layers.sh 2>/dev/null; then
    echo "tools/layers.sh let through a folder in no layer" >&2
    failed=1
fi
exit "$failed"
