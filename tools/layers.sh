#!/usr/bin/env bash
# Fails when a header includes from a layer above its own or beside it, and when a file of engine, platform or server
# includes from above at all. Each include is resolved as the compiler would, through symbolic links and "..", so the
# folder it reaches counts, however it is spelled. docs/architecture.md gives the reasons for the order.
#
#   tools/layers.sh [FILE or FOLDER...]   checks those, named from the project's root, or all of src/ and tools/
#   tools/layers.sh --roots               prints the folders that the build may look for includes in
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
root=$(pwd -P)

# From the bottom up; folders on one line stand side by side and include only from the lines below.
layers=(
    "src/engine"
    "src/platform src/server"
    "src/foundation"
    "src/service"
    "src/player"
    "src/ui"
    "src/gameplay src/mobile src/social"
    "src/hud"
    "src/core"
    "src/app"
    "tools/drive"
    "tools/measure"
    "tests"
)

# Their own CMake targets, which see only the folders below them: their .cpp files keep to the rule of a header.
fenced=(src/engine src/platform src/server)

# Where a <...> include is looked for, and a "..." one after the including file's own folder. CMake checks that no
# target of the build adds another.
roots=(src tools tests)

if [[ ${1-} == --roots ]]; then
    printf '%s\n' "${roots[@]}"
    exit 0
fi

declare -A rank
for i in "${!layers[@]}"; do
    for folder in ${layers[i]}; do rank[$folder]=$i; done
done

# Sets layer to the folder of the table that holds the path, or to nothing.
layer_of() {
    local first=${1%%/*} rest=${1#*/}
    layer=$first/${rest%%/*}
    [[ -v rank[$layer] ]] || layer=$first
    [[ -v rank[$layer] ]] || layer=
}

failed=0
for folder in src/*/ tools/*/; do
    layer_of "$folder"
    [[ $layer ]] || { echo "$folder is in no layer of tools/layers.sh" >&2; failed=1; }
done

# One line for each include and each macro defined: the file, the line, '"', '<', M for an include of a macro or D for a
# definition, and the name. As for the preprocessor, lines ending in a backslash are joined, a comment is a space, and
# a comment that is still open at the end of a line goes on into the next; strings and characters hide comments.
includes() {
    (($#)) || set -- src tools
    find "$@" -type f ! -name '*.sh' -print0 | xargs -0 awk -v apostrophe="'" '
        # Whether a comment that starts in the line is still open at its end.
        function opens_comment(line,    i, n, c, quote, end) {
            n = length(line)
            for (i = 1; i <= n; i++) {
                c = substr(line, i, 1)
                if (quote != "") {
                    if (c == "\\") i++
                    else if (c == quote) quote = ""
                } else if (c == "R" && substr(line, i + 1, 1) == "\"" && match(substr(line, i + 2), /^[^(]*\(/)) {
                    end = ")" substr(line, i + 2, RLENGTH - 1) "\""
                    end = index(substr(line, i + 2 + RLENGTH), end)
                    if (!end) return 0
                    i += 1 + RLENGTH + end
                } else if (c == "\"" || c == apostrophe && (i == 1 || substr(line, i - 1, 1) !~ /[0-9A-Fa-f]/)) {
                    quote = c
                } else if (c == "/" && substr(line, i + 1, 1) == "/") {
                    return 0
                } else if (c == "/" && substr(line, i + 1, 1) == "*") {
                    end = index(substr(line, i + 2), "*/")
                    if (!end) return 1
                    i += end + 2
                }
            }
            return 0
        }
        BEGIN {
            gap = "([ \t]|/[*]([^*]|[*]+[^*/])*[*]+/)*"
            directive = "^" gap "(#|%:)" gap
        }
        FNR == 1 { joined = ""; start = 0; comment = 0 }
        /\\$/ { joined = joined substr($0, 1, length($0) - 1); if (!start) start = FNR; next }
        {
            text = joined $0; joined = ""; at = start ? start : FNR; start = 0
            if (comment) {
                if (!sub(/^([^*]|[*]+[^*\/])*[*]+\//, "", text)) next
                comment = 0
            }
            if (index(text, "/*")) comment = opens_comment(text)
            if (match(text, directive "define[ \t]+[A-Za-z0-9_]+")) {
                name = substr(text, RSTART, RLENGTH); sub(/.*[^A-Za-z0-9_]/, "", name)
                printf "%s\t%d\tD\t%s\n", FILENAME, FNR, name
            }
            if (!match(text, directive "(include_next|include|import)([^A-Za-z0-9_]|$)")) next
            text = substr(text, RSTART + RLENGTH - 1)
            sub("^[^\"<A-Za-z0-9_]?" gap, "", text)
            if (match(text, /^"[^"]*"/) || match(text, /^<[^>]*>/))
                printf "%s\t%d\t%s\t%s\n", FILENAME, at, substr(text, 1, 1), substr(text, 2, RLENGTH - 2)
            else {
                sub(/[^A-Za-z0-9_].*$/, "", text)
                printf "%s\t%d\tM\t%s\n", FILENAME, at, text
            }
        }'
}

is_header() {
    [[ $1 != *.cpp && $1 != *.cc && $1 != *.cxx && $1 != *.c ]]
}

is_fenced() {
    local folder
    for folder in "${fenced[@]}"; do [[ $1 == "$folder"/* ]] && return 0; done
    return 1
}

# What each checked include may reach: the including file's own folder alone when the file is there, or else every
# root where it is, since the targets look through the roots in different orders.
records=$(includes "$@")
declare -A defined
sources=() spelled=() candidates=() macros=()
while IFS=$'\t' read -r file line kind name; do
    file=${file#./}
    [[ $name ]] || continue
    if [[ $kind == D ]]; then
        defined[$name]=1
        continue
    fi
    is_header "$file" || is_fenced "$file" || continue
    layer_of "$file"
    if [[ ! $layer ]]; then
        echo "$file: is in no layer of tools/layers.sh" >&2
        failed=1
        continue
    elif [[ $kind == M ]]; then
        macros+=("$file:$line:$name")
        continue
    fi
    found=()
    if [[ $name == /* ]]; then
        found=("$name")
    elif [[ $kind == '"' && -e ${file%/*}/$name ]]; then
        found=("${file%/*}/$name")
    else
        for folder in "${roots[@]}"; do [[ -e $folder/$name ]] && found+=("$folder/$name"); done
    fi
    for path in ${found[@]+"${found[@]}"}; do
        sources+=("$file:$line")
        [[ $kind == '<' ]] && spelled+=("<$name>") || spelled+=("\"$name\"")
        candidates+=("$path")
    done
done <<<"$records"

# A macro of the system's own headers names one of theirs; one of ours could name anything.
for macro in ${macros[@]+"${macros[@]}"}; do
    [[ -v defined[${macro##*:}] ]] || continue
    echo "${macro%:*}: includes the macro ${macro##*:}, which the check cannot follow: name the file instead" >&2
    failed=1
done

((${#candidates[@]})) || exit "$failed"
landed=$(realpath -e -- "${candidates[@]}")
mapfile -t landed <<<"$landed"

for i in "${!candidates[@]}"; do
    path=${landed[i]}
    [[ $path == "$root"/* ]] || continue
    path=${path#"$root"/}
    layer_of "$path"
    reached=$layer
    layer_of "${sources[i]}"
    own=$layer
    if ! is_header "$path"; then
        echo "${sources[i]}: includes the source file $path, which the check does not follow: ${spelled[i]}" >&2
        failed=1
    elif [[ ! $reached ]]; then
        [[ $path == src/* || $path == tools/* ]] || continue
        echo "${sources[i]}: includes $path, which is in no layer: ${spelled[i]}" >&2
        failed=1
    elif [[ $reached != "$own" ]] && ((rank[$reached] >= rank[$own])); then
        echo "${sources[i]}: $own includes $reached, which is not below it: ${spelled[i]}" >&2
        failed=1
    fi
done

exit "$failed"
