#!/usr/bin/env bash
# Plants includes that break the layers early and late in files of the project, after what throws a count of lines off
# (a raw string over several lines, line ends of a lone carriage return, a backslash that a space parts from the end of
# its line), and fails unless each message of tools/layers.sh starts with the planted file, the line that the directive
# starts on and the directive as written there.
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/copy.sh"
cmake --preset release --log-level=ERROR >/dev/null

# plant FILE LINE TEXT: sets the text (of printf's %b) into the file to start at that line, after blank lines where the
# file is shorter.
plant() {
    local file=$1 at=$2 text
    printf -v text '%b' "$3"
    mkdir -p "$(dirname "$file")"
    touch "$file"
    {
        head -n $((at - 1)) "$file"
        for ((i = $(wc -l <"$file") + 1; i < at; i++)); do echo; done
        printf '%s\n' "$text"
        tail -n +"$at" "$file"
    } >"$file.planted"
    mv "$file.planted" "$file"
}
# The line after the end of the file.
after() {
    echo $(($(wc -l <"$1") + 2))
}

up='#include "hud/HUDController.h"'
hud='src/hud/HUDController.h'
expected=()

at=$(after src/server/main.cpp)
plant src/server/main.cpp "$at" '#include "../hud/HUDController.h"'
expected+=("src/server/main.cpp:$at: #include \"../hud/HUDController.h\": src/server includes src/hud")

plant src/ui/windows/WindowsController.h 10 "$up"
expected+=("src/ui/windows/WindowsController.h:10: $up: src/ui includes src/hud")

# A raw string whose lines look like the preprocessor's own output.
plant src/engine/render/Renderer.cpp 2 \
    'static const char* const planted = R"x(\n# 1 "src/engine/render/Renderer.cpp"\n#include "a.h" /* clang -E -dI */\n)x";'
at=$(after src/engine/render/Renderer.cpp)
plant src/engine/render/Renderer.cpp "$at" '#include "../../hud/HUDController.h"'
expected+=("src/engine/render/Renderer.cpp:$at: #include \"../../hud/HUDController.h\": src/engine includes src/hud")

plant src/ui/windows/AbstractWindow.h 30 "$up"
tr '\n' '\r' <src/ui/windows/AbstractWindow.h >src/ui/windows/AbstractWindow.h.returns
mv src/ui/windows/AbstractWindow.h.returns src/ui/windows/AbstractWindow.h
expected+=("src/ui/windows/AbstractWindow.h:30: $up: src/ui includes src/hud")

plant src/ui/PlantedSpace.h 12 '#include \\  \n    "hud/HUDController.h"'
expected+=("src/ui/PlantedSpace.h:12: $up: src/ui includes src/hud")
# A second fault of the file, on a line of more digits, which must still come after the first.
plant src/ui/PlantedSpace.h 100 '#include "hud/HudButtons.h"'
expected+=("src/ui/PlantedSpace.h:100: #include \"hud/HudButtons.h\": src/ui includes src/hud")

plant src/ui/PlantedSplit.h 11 '#inc\\\r\nlude "hud/HUDController.h"\r'
expected+=("src/ui/PlantedSplit.h:11: $up: src/ui includes src/hud")

plant src/ui/PlantedComment.h 14 '# /* one\n   two */ include "hud/HUDController.h"'
expected+=("src/ui/PlantedComment.h:14: # /* one two */ include \"hud/HUDController.h\": src/ui includes src/hud")

# Through a file outside the layers, which is named with its own line after the line of the file that includes it.
plant cmake/Planted.h 1 "#pragma once\n$up"
plant src/ui/PlantedThrough.h 13 '#include "../../cmake/Planted.h"'
expected+=("src/ui/PlantedThrough.h:13: #include \"../../cmake/Planted.h\": src/ui includes src/hud, which is not below it:\
 $hud (through cmake/Planted.h:2: $up)")

# The compiler names the line of the file's name, which a directive continued over two lines has on its second.
at=$(after src/engine/async/Tween.cpp)
plant src/engine/async/Tween.cpp "$at" '#include \\\n    "hud/HUDController.h"'
expected+=("src/engine/async/Tween.cpp:$at: $up: includes hud/HUDController.h, which its target does not see: $hud")

at=$(after src/engine/base/Json.cpp)
plant src/engine/base/Json.cpp "$at" \
    '#pragma clang diagnostic ignored "-Wc23-extensions"\nconst char planted[] = {\n#embed "../../hud/HUDController.h"\n};'
expected+=("src/engine/base/Json.cpp:$((at + 2)): #embed \"../../hud/HUDController.h\": src/engine includes src/hud")

at=$(after src/engine/render/Model.cpp)
plant src/engine/render/Model.cpp "$at" '#error "planted"'
expected+=("src/engine/render/Model.cpp:$at: #error \"planted\": the preprocessor fails: \"planted\"")

output=$(tools/layers.sh src/server/main.cpp src/ui src/engine/render src/engine/async/Tween.cpp \
    src/engine/base/Json.cpp 2>&1) && { echo "tools/layers.sh passed the plants" >&2; exit 1; }
failed=0
for want in "${expected[@]}"; do
    while IFS= read -r line; do [[ $line == "$want"* ]] && continue 2; done <<<"$output"
    echo "tools/layers.sh did not start a message with: $want" >&2
    failed=1
done
if ! sort -C -s -t: -k1,1 -k2,2n <<<"$output"; then
    echo "tools/layers.sh did not give the messages in the order of their files and lines" >&2
    failed=1
fi
((!failed)) || echo "$output" >&2
exit "$failed"
