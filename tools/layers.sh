#!/usr/bin/env bash
# Fails when a header of src/ includes a header of a layer above its own, or of a layer beside it.
# A .cpp may include upwards; docs/architecture.md gives the reasons for the order.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

# From the bottom up; folders on one line stand side by side and include only from the lines below.
layers=(
    "engine"
    "platform server"
    "foundation"
    "service"
    "player"
    "ui"
    "gameplay mobile social"
    "hud"
    "core"
    "app"
)

declare -A rank
for i in "${!layers[@]}"; do
    for folder in ${layers[i]}; do rank[$folder]=$i; done
done

for folder in src/*/; do
    folder=$(basename "$folder")
    [[ -v rank[$folder] ]] || { echo "src/$folder is in no layer of tools/layers.sh" >&2; exit 1; }
done

failed=0
while IFS=: read -r file line text; do
    own=${file#src/}
    own=${own%%/*}
    [[ $text =~ \"([^/\"]+)/ ]] || continue
    included=${BASH_REMATCH[1]}
    [[ $included != "$own" && -v rank[$included] ]] || continue
    if ((rank[$included] >= rank[$own])); then
        echo "$file:$line: $own includes $included, which is not below it: $text" >&2
        failed=1
    fi
done < <(grep -rn --include='*.h' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' src)

exit "$failed"
