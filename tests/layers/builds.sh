#!/usr/bin/env bash
# Plants includes that only some builds compile, or that a header-only reading of the includes would miss, each in a
# file of its own in a copy of the project, and fails unless the layer step of ./check, which reads the compile
# commands of every build that ./check makes before any of them is built, names each with its file, its line and the
# include as written.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/copy.sh"
source tools/prepare.sh

plant() {
    mkdir -p "$(dirname "$1")"
    printf '%b\n' "$2" >"$1"
}
# Only the sanitizer builds define _GLIBCXX_ASSERTIONS.
plant src/engine/base/Planted.h '#pragma once\n#ifdef _GLIBCXX_ASSERTIONS\n#include "../../hud/HUDController.h"\n#endif'
plant src/app/PlantedTests.cpp '#include "../../tests/support/TestEngine.h"'
plant src/gameplay/PlantedTools.cpp '#include "../../tools/drive/Driver.h"'
plant tools/drive/PlantedTests.cpp '#include "../../tests/support/TestEngine.h"'
plant tools/measure/planted.cpp '#include "../../tests/support/TestEngine.h"'
plant src/engine/base/PlantedEmbed.cpp \
    '#pragma clang diagnostic ignored "-Wc23-extensions"\nconst char planted[] = {\n#embed "../../hud/HUDController.h"\n};'
# A header that every file of the game's target includes unseen, as if at its top.
echo 'target_compile_options(tillwave_game PRIVATE -include ${PROJECT_SOURCE_DIR}/src/hud/HUDController.h)' >>CMakeLists.txt

output=$(check_layers src/engine/base src/app src/gameplay/PlantedTools.cpp tools src/foundation 2>&1 >/dev/null) &&
    { echo "the layer step of ./check passed the plants" >&2; exit 1; }
failed=0
while IFS= read -r named; do
    grep -qF -- "$named" <<<"$output" || { echo "the layer step of ./check did not name: $named" >&2; failed=1; }
done <<'END'
src/engine/base/Planted.h:3: #include "../../hud/HUDController.h": src/engine includes src/hud, which is not below it: src/hud/HUDController.h (in build/sanitize, build/threads)
src/app/PlantedTests.cpp:1: #include "../../tests/support/TestEngine.h": src/app includes a file of the tests
src/gameplay/PlantedTools.cpp:1: #include "../../tools/drive/Driver.h": src/gameplay includes tools/drive, which nothing of src may
tools/drive/PlantedTests.cpp:1: #include "../../tests/support/TestEngine.h": tools/drive includes a file of the tests
tools/measure/planted.cpp:1: #include "../../tests/support/TestEngine.h": tools/measure includes a file of the tests
src/engine/base/PlantedEmbed.cpp:3: #embed "../../hud/HUDController.h": src/engine includes src/hud, which is not below it
its compile command includes src/hud/HUDController.h before it, so src/foundation includes src/hud, which is not below it
END
((!failed)) || echo "$output" >&2
exit "$failed"
