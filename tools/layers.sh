#!/usr/bin/env bash
# Fails when a header includes from a layer above its own or beside it, and when a file of engine, platform or server
# includes from above at all. It reads no include itself: the compiler's preprocessor runs over each file with that
# file's own flags, from the compile commands of a configured build, and lists every header that it enters, however the
# include is spelled, so the layers apply to what is compiled. docs/architecture.md gives the reasons for the order.
#
#   tools/layers.sh [--build DIR] [--depfile FILE] [FILE or FOLDER...]
#                          checks those, named from the project's root, or all of src/ and tools/, with the compile
#                          commands of DIR, or else of build/release or the first other configured build of build/;
#                          and writes to FILE, for the build, the files of the project that it read, as a rule for the
#                          file named as FILE without its .d
#   tools/layers.sh --roots
#                          prints the folders that the build may look for includes in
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

build= depfile=
while [[ ${1-} == --build || ${1-} == --depfile ]]; do
    declare "${1#--}=${2:?"$1 needs a path"}"
    shift 2
done
if [[ ! $build ]]; then
    for folder in build/release build/*/; do
        [[ -f $folder/compile_commands.json ]] && { build=$folder; break; }
    done
fi
if [[ ! $build || ! -f $build/compile_commands.json ]]; then
    echo "tools/layers.sh reads what the compiler reads, through the compile commands of a configured build, and" \
        "${build:-build/} has none: configure one first (cmake --preset release), or name one with --build DIR" >&2
    exit 2
fi

command -v jq >/dev/null || { echo "tools/layers.sh reads the compile commands with jq, of packages.txt" >&2; exit 2; }

failed=0
declare -A rank
for i in "${!layers[@]}"; do
    for folder in ${layers[i]}; do rank[$folder]=$i; done
done
for folder in src/*/ tools/*/; do
    [[ -v rank[${folder%/}] ]] || { echo "${folder%/} is in no layer of tools/layers.sh" >&2; failed=1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each command that compiles a file of the project, as: the file, the folder that it runs in, and a shell command that
# preprocesses whatever file is named after it with the same flags, less the object, the dependency files and the
# precompiled header (which may not be built yet; its header is still read, as text).
jq -j --arg root "$root/" '
    # The words of a command line, as the shell that runs it splits and unquotes them.
    def words: if test("[\"'"'"'\\\\]") | not then split(" ") | map(select(. != "")) else [scan("(?:[^\\s\"'"'"'\\\\]|\\\\.|'"'"'[^'"'"']*'"'"'|\"(?:[^\"\\\\]|\\\\.)*\")+")
        | [scan("'"'"'([^'"'"']*)'"'"'|\"((?:[^\"\\\\]|\\\\.)*)\"|\\\\(.)|([^\"'"'"'\\\\]+)")
            | .[0] // (.[1] | values | gsub("\\\\(?<c>.)"; .c)) // .[2] // .[3]] | join("")] end;
    .[] | select(.file | startswith($root)) | .file as $file
    | (.arguments // (.command | words)) as $words
    | (reduce range($words | length) as $i ({skip: 0, kept: []};
        $words[$i] as $word
        | if .skip > 0 then .skip -= 1
          elif $word == "-o" or $word == "-MF" or $word == "-MT" or $word == "-MQ" then .skip = 1
          elif $word == "-c" or $word == "-MD" or $word == "-MMD" or $word == $file then .
          elif $word == "-Xclang" and $words[$i + 1] == "-include-pch" then .skip = 3
          else .kept += [$word] end) | .kept) as $flags
    | $file[$root | length:], "\u0000", .directory, "\u0000",
      "exec \($flags | @sh) -E -H -fshow-skipped-includes -fno-caret-diagnostics -fno-color-diagnostics -o /dev/null",
      "\u0000"' "$build/compile_commands.json" >"$scratch/commands"

declare -A command directory folders
while IFS= read -r -d '' file && IFS= read -r -d '' folder && IFS= read -r -d '' line; do
    command[$file]=$line
    directory[$file]=$folder
    folders[${file%/*}]+=$file$'\n'
done <"$scratch/commands"

is_source() {
    [[ $1 == *.cpp || $1 == *.cc || $1 == *.cxx || $1 == *.c ]]
}

# Sets layer to the folder of the table that holds the path, or to nothing.
layer_of() {
    local first=${1%%/*} rest=${1#*/}
    layer=$first/${rest%%/*}
    [[ -v rank[$layer] ]] || layer=$first
    [[ -v rank[$layer] ]] || layer=
}

# Sets compiled to the file itself when the compile commands hold it, or else to the nearest file of its layer that
# they hold, or to nothing: a header is preprocessed as the .cpp files beside it are compiled.
compiled_as() {
    local folder=${1%/*}
    compiled=$1
    [[ -v command[$compiled] ]] && return
    layer_of "$1"
    while [[ $folder == "$layer" || $folder == "$layer"/* ]]; do
        if [[ -v folders[$folder] ]]; then
            compiled=${folders[$folder]%%$'\n'*}
            return
        fi
        folder=${folder%/*}
    done
    compiled=$(printf '%s\n' "${!command[@]}" | awk -v layer="$layer/" 'index($0, layer) == 1' | sort | sed -n 1p)
}

quote() {
    printf "'%s'" "${1//\'/\'\\\'\'}"
}

# Preprocesses each file named, in parallel; the headers that each enters, and what the preprocessor says, go to a file
# of the scratch folder, of which index holds the name.
jobs=0
preprocess() {
    local file compiled flags
    : >"$scratch/jobs"
    for file in "$@"; do
        compiled_as "$file"
        if [[ ! $compiled ]]; then
            echo "$file: the compile commands of $build hold no file of its layer to read it with" >&2
            failed=1
            continue
        fi
        jobs=$((jobs + 1))
        printf '%s\t%s\t%s\n' "$jobs" "$file" "${directory[$compiled]}" >>"$scratch/index"
        flags=${command[$compiled]}
        is_source "$file" || flags+=" -x c++-header"
        printf 'exec 2>%s; cd %s && %s %s\0' "$(quote "$scratch/$jobs.out")" "$(quote "${directory[$compiled]}")" \
            "$flags" "$(quote "$root/$file")" >>"$scratch/jobs"
    done
    xargs -0 -r -n 1 -P "$(nproc)" sh -c <"$scratch/jobs" || true
}

# The files to check: every file of the folders named, less the project's own scripts at the top of tools/. Over the
# whole tree, the tests are compiled with them, as the tests too include the headers of src/ and tools/.
sources=() headers=()
if ((!$#)); then
    set -- src tools
    for file in "${!command[@]}"; do
        [[ $file == tests/* && -f $file ]] && sources+=("$file")
    done
fi
for file; do
    [[ -e $file ]] || { echo "tools/layers.sh: $file is not there" >&2; exit 2; }
done
mapfile -d '' files < <(find "$@" ! -type d ! -xtype d -print0 | sed -z 's|^\./||')
for file in "${files[@]}"; do
    [[ $file == tools/*.sh && $file != tools/*/* ]] && continue
    layer_of "$file"
    if [[ ! $layer || $file != */* ]]; then
        echo "$file: is in no layer of tools/layers.sh" >&2
        failed=1
    elif is_source "$file"; then
        sources+=("$file")
    else
        headers+=("$file")
    fi
done

# First each .cpp, as it is compiled; then each header that none of them entered, as one beside it would include it.
: >"$scratch/index"
preprocess ${sources[@]+"${sources[@]}"}

# Each path that the preprocessor named, whole: one that it gave from the folder it ran in starts there.
named() {
    ((jobs)) || return 0
    awk -F '\t' '
        FILENAME ~ /\/index$/ { folder[$1] = $3; next }
        FNR == 1 { job = FILENAME; sub(/.*\//, "", job); sub(/\.out$/, "", job) }
        { path = "" }
        /^\.+ / { path = $0; sub(/^\.+ /, "", path) }
        match($0, /:[0-9]+:[0-9]+: (fatal )?error: /) { path = substr($0, 1, RSTART - 1) }
        path != "" { print (path ~ /^\// ? "" : folder[job] "/") path }' "$scratch/index" "$scratch"/*.out | sort -u
}
entered() {
    named | xargs -r -d '\n' realpath -m -- | sed -n "s|^$root/||p"
}
declare -A reached
while IFS= read -r file; do reached[$file]=1; done < <(entered)
unread=()
for file in ${headers[@]+"${headers[@]}"}; do
    [[ -v reached[$file] && ! -L $file ]] || unread+=("$file")
done
preprocess ${unread[@]+"${unread[@]}"}

# What the build runs the check again for.
if [[ $depfile ]]; then
    entered | awk -v target="${depfile%.d}" -v root="$root/" '
        function escaped(path) { gsub(/[ #\\]/, "\\\\&", path); gsub(/\$/, "$$", path); return path }
        BEGIN { printf "%s:", escaped(target) }
        { printf " \\\n  %s", escaped(root $0) }
        END { print "" }' >"$depfile"
fi
((jobs)) || exit "$failed"

# Where each path that the preprocessor named lands, through links and "..".
named >"$scratch/named"
xargs -r -d '\n' realpath -m -- <"$scratch/named" | paste "$scratch/named" - >"$scratch/landed"

# The faults, one a line. A file that the preprocessor enters counts under its own path when it is in a layer, and
# otherwise (a system header, or a file of the project outside src/ and tools/) as part of the file that included it,
# whose rule then applies to what it includes in turn.
awk -F '\t' -v root="$root/" -v layers="${layers[*]/%/;}" -v fenced="${fenced[*]}" '
    function layer_of(path,    parts, n) {
        n = split(path, parts, "/")
        if (n > 2 && (parts[1] "/" parts[2]) in rank) return parts[1] "/" parts[2]
        return parts[1] in rank ? parts[1] : ""
    }
    function is_source(path) { return path ~ /\.(cpp|cc|cxx|c)$/ }
    function is_fenced(path,    folder) {
        for (folder in fence) if (index(path, folder "/") == 1) return 1
        return 0
    }
    # Whether the layers rule what the file includes: a header, or a .cpp of engine, platform or server.
    function ruled(path) {
        return (path ~ /^(src|tools)\// && layer_of(path) != "" && (!is_source(path) || is_fenced(path)))
    }
    function project(path) {
        path = landed[path ~ /^\// ? path : folder[job] "/" path]
        return index(path, root) == 1 ? substr(path, length(root) + 1) : ""
    }
    function fault(text) { print "fault\t" text }
    BEGIN {
        n = split(layers, rows, ";")
        for (i = 1; i <= n; i++) {
            m = split(rows[i], row, " ")
            for (j = 1; j <= m; j++) rank[row[j]] = i
        }
        split(fenced, list, " ")
        for (i in list) fence[list[i]] = 1
    }
    FILENAME ~ /\/landed$/ { landed[$1] = $2; next }
    FILENAME ~ /\/index$/ { main[$1] = $2; folder[$1] = $3; next }
    FNR == 1 {
        job = FILENAME; sub(/.*\//, "", job); sub(/\.out$/, "", job)
        owner[0] = main[job]; through[0] = ""
    }
    match($0, /^\.+ /) {
        depth = RLENGTH - 1
        path = project(substr($0, RLENGTH + 1))
        from = owner[depth - 1]; owner[depth] = from; through[depth] = through[depth - 1]
        if (path !~ /^(src|tools|tests)\//) {
            if (path != "" && through[depth] == "") through[depth] = path
            next
        }
        if (!is_source(path) && layer_of(path) != "") owner[depth] = path
        if (!ruled(from)) next
        via = through[depth - 1] == "" ? "" : " (through " through[depth - 1] ")"
        own = layer_of(from); reached = layer_of(path)
        if (reached == "")
            fault(from ": includes " path ", which is in no layer" via)
        else if (is_source(path))
            fault(from ": includes the source file " path via)
        else if (reached != own && rank[reached] >= rank[own])
            fault(from ": " own " includes " reached ", which is not below it: " path via)
        next
    }
    match($0, /:[0-9]+:[0-9]+: (fatal )?error: /) {
        where = project(substr($0, 1, RSTART - 1))
        if (where == "") where = substr($0, 1, RSTART - 1)
        line = substr($0, RSTART + 1); sub(/:.*/, "", line)
        text = substr($0, RSTART + RLENGTH)
        if (text ~ /^'"'"'.*'"'"' file not found$/) {
            # Where the checked file or a fenced one does not find it; a header that another layer includes finds
            # what its own layer sees.
            if (where == main[job] || is_fenced(where))
                printf "missing\t%s:%s\t%s\n", where, line, substr(text, 2, length(text) - 17)
        }
        else
            fault(where ":" line ": the preprocessor fails: " text)
        next
    }
    /^In file included from |^  +from |: (warning|note): |^[0-9]+ (warning|error)s? generated\.$/ { next }
    { fault(main[job] ": the preprocessor could not read it: " $0) }
' "$scratch/landed" "$scratch/index" "$scratch"/*.out >"$scratch/faults"

# An include that the compiler does not find is the compiler's to refuse, but one that names a file of the project is
# one that the target may not see.
while IFS=$'\t' read -r kind where name; do
    if [[ $kind == fault ]]; then
        echo "$where"
        continue
    fi
    for folder in "${roots[@]}"; do
        if [[ -e $folder/$name ]]; then
            echo "$where: includes $name, which its target does not see: $folder/$name"
            break
        fi
    done
done <"$scratch/faults" | sort -u >"$scratch/report"
if [[ -s $scratch/report ]]; then
    cat "$scratch/report" >&2
    failed=1
fi
exit "$failed"
