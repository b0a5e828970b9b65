#!/usr/bin/env bash
# Fails when a header includes from a layer above its own or beside it, when a file of engine, platform or server
# includes from above at all, and when a file of src/ or tools/ includes from tests/, or one of src/ from tools/. It
# reads no include itself: the compiler's preprocessor runs over each file with that file's own flags, from the compile
# commands of each configured build named, and lists every header that it enters, however the include is spelled, and
# every other file that it reads: what an #embed takes in, and what the compile command itself has it include before
# the file. So the layers apply to what each build compiles. docs/architecture.md gives the reasons for the order.
#
#   tools/layers.sh [--build DIR]... [--depfile FILE] [FILE or FOLDER...]
#                          checks those, named from the project's root, or all of src/ and tools/, with the compile
#                          commands of each DIR, or else of build/release or the first other configured build of
#                          build/; and writes to FILE, for the build, the files of the project that it read, as a rule
#                          for the file named as FILE without its .d
#   tools/layers.sh --roots
#                          prints the folders that the build may look for includes in
#   tools/layers.sh --help
#                          prints this
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

# Prints the comment above, without its marks.
if [[ ${1-} == -h || ${1-} == --help ]]; then
    sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' tools/layers.sh
    exit 0
fi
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

builds=() depfile=
while [[ ${1-} == --build || ${1-} == --depfile ]]; do
    if [[ $1 == --build ]]; then
        builds+=("${2:?"$1 needs a path"}")
    else
        depfile=${2:?"$1 needs a path"}
    fi
    shift 2
done
if [[ ${1-} == -* ]]; then
    echo "tools/layers.sh: unknown option $1 (tools/layers.sh --help tells the options)" >&2
    exit 2
fi
if ((!${#builds[@]})); then
    for folder in build/release build/*/; do
        [[ -f $folder/compile_commands.json ]] && { builds=("${folder%/}"); break; }
    done
fi
for build in "${builds[@]:-build/}"; do
    if [[ ! -f $build/compile_commands.json ]]; then
        echo "tools/layers.sh reads what the compiler reads, through the compile commands of a configured build, and" \
            "$build has none: configure one first (cmake --preset release), or name one with --build DIR" >&2
        exit 2
    fi
done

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
: >"$scratch/empty.cpp"

# Each command of each build that compiles a file of the project, as: the build's number, the file, the folder that it
# runs in, and the start of a shell command that runs the compiler over whatever follows with the same flags, less the
# object, the dependency files and the precompiled header (which may not be built yet; its header is still read, as
# text).
for b in "${!builds[@]}"; do
    jq -j --arg root "$root/" --arg build "$b" '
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
        | $build, "\u0000", $file[$root | length:], "\u0000", .directory, "\u0000", "exec \($flags | @sh)", "\u0000"' \
        "${builds[b]}/compile_commands.json"
done >"$scratch/commands"

declare -A command directory folders
while IFS= read -r -d '' b && IFS= read -r -d '' file && IFS= read -r -d '' folder && IFS= read -r -d '' line; do
    command[$b:$file]=$line
    directory[$b:$file]=$folder
    folders[$b:${file%/*}]+=$file$'\n'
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

# compiled_as FILE BUILD: sets compiled to the file itself when the build's compile commands hold it, or else to the
# nearest file of its layer that they hold, or to nothing: a header is preprocessed as the .cpp files beside it are
# compiled.
compiled_as() {
    local folder=${1%/*}
    compiled=$1
    [[ -v command[$2:$compiled] ]] && return
    layer_of "$1"
    while [[ $folder == "$layer" || $folder == "$layer"/* ]]; do
        if [[ -v folders[$2:$folder] ]]; then
            compiled=${folders[$2:$folder]%%$'\n'*}
            return
        fi
        folder=${folder%/*}
    done
    compiled=$(printf '%s\n' "${!command[@]}" |
        awk -v build="$2:" -v layer="$layer/" 'index($0, build layer) == 1 { print substr($0, length(build) + 1) }' |
        sort | sed -n 1p)
}

# Sets quoted to the text as the shell reads it back.
quote() {
    printf -v quoted "'%s'" "${1//\'/\'\\\'\'}"
}

# Runs of the compiler, by number: the index holds, a line each, the number, the file checked (none for a run over an
# empty file, which reads only what the compile command itself includes), the folder it runs in, the build's number and
# the number of the run over an empty file with the same command; run holds how to run it again with other options.
jobs=0
declare -A given run path
# add_job FILE BUILD COMPILED PATH [OPTION...]: the preprocessor over PATH with the command of COMPILED, which lists
# the headers that it enters and writes every file that it reads to a dependency file of the scratch folder.
add_job() {
    local file=$1 b=$2 compiled=$3 target=$4 key out depends
    shift 4
    key=$b:${directory[$b:$compiled]}:${command[$b:$compiled]}
    if [[ $file && ! -v given[$key] ]]; then
        add_job "" "$b" "$compiled" "$scratch/empty.cpp"
        given[$key]=$jobs
    fi
    jobs=$((jobs + 1))
    printf '%s\t%s\t%s\t%s\t%s\n' "$jobs" "$file" "${directory[$b:$compiled]}" "$b" "${given[$key]-}" >>"$scratch/index"
    quote "$target"
    path[$jobs]=$quoted
    quote "${directory[$b:$compiled]}"
    run[$jobs]="cd $quoted && ${command[$b:$compiled]} $*"
    quote "$scratch/$jobs.out"
    out=$quoted
    quote "$scratch/$jobs.d"
    depends=$quoted
    : >"$scratch/$jobs.d"
    printf '%s\0' "exec 2>$out; ${run[$jobs]} -E -M -MF $depends -MT x -H -fshow-skipped-includes -fno-caret-diagnostics \
-fno-color-diagnostics ${path[$jobs]}" >>"$scratch/jobs"
}

# Preprocesses each file named, as BUILD:FILE, in parallel; the headers that each enters, and what the preprocessor
# says, go to a file of the scratch folder.
preprocess() {
    local file b
    : >"$scratch/jobs"
    for file in "$@"; do
        b=${file%%:*} file=${file#*:}
        compiled_as "$file" "$b"
        if [[ ! $compiled ]]; then
            echo "$file: the compile commands of ${builds[b]} hold no file of its layer to read it with" >&2
            failed=1
        elif is_source "$file"; then
            add_job "$file" "$b" "$compiled" "$root/$file"
        else
            add_job "$file" "$b" "$compiled" "$root/$file" -x c++-header
        fi
    done
    xargs -0 -r -n 1 -P "$(nproc)" sh -c <"$scratch/jobs" || true
}

# again SUFFIX OPTIONS STREAM FILTER JOB...: runs each job again with other options, in parallel, into JOB.SUFFIX through
# the shell command FILTER, which reads the compiler's output or, with the stream 2, what it says.
again() {
    local suffix=$1 options=$2 streams='2>/dev/null' filter=$4 job
    [[ $3 == 2 ]] && streams='2>&1 >/dev/null'
    shift 4
    for job; do
        quote "$scratch/$job.$suffix"
        printf '%s\0' "${run[$job]} $options ${path[$job]} $streams | $filter >$quoted"
    done | xargs -0 -r -n 1 -P "$(nproc)" sh -c || true
}

# The files to check: every file of the folders named, less the project's own scripts at the top of tools/. Over the
# whole tree, the tests of each build are compiled with them, as the tests too include the headers of src/ and tools/.
sources=() headers=() checks=()
whole=
if ((!$#)); then
    whole=1
    set -- src tools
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
for b in "${!builds[@]}"; do
    for file in ${sources[@]+"${sources[@]}"}; do checks+=("$b:$file"); done
    if [[ $whole ]]; then
        for file in "${!command[@]}"; do
            [[ $file == "$b":tests/* && -f ${file#*:} ]] && checks+=("$file")
        done
    fi
done

# First each .cpp, as it is compiled; then each header that none of them entered, as one beside it would include it.
: >"$scratch/index"
preprocess ${checks[@]+"${checks[@]}"}

# What awk takes to read a line of a dependency file: sets words to the paths on it, as they are written, and gives
# their count.
depended='
    function depended(words,    line, n, i) {
        line = $0
        if (FNR == 1) sub(/^x:/, "", line)
        sub(/\\$/, "", line)
        gsub(/\\ /, "\001", line); gsub(/\\#/, "#", line); gsub(/\$\$/, "$", line)
        n = split(line, words, " ")
        for (i = 1; i <= n; i++) gsub(/\001/, " ", words[i])
        return n
    }'

# Each path that the preprocessor named, whole, after the number of its build: one that it gave from the folder it ran in
# starts there. With read, also every other file that it read.
named() {
    ((jobs)) || return 0
    local files=("$scratch"/*.out)
    [[ ${1-} == read ]] && files+=("$scratch"/*.d)
    awk -F '\t' "$depended"'
        FILENAME ~ /\/index$/ { folder[$1] = $3; build[$1] = $4; next }
        FNR == 1 { job = FILENAME; sub(/.*\//, "", job); sub(/\.(out|d)$/, "", job) }
        FILENAME ~ /\.d$/ {
            n = depended(words)
            for (i = 1; i <= n; i++) print build[job] "\t" (words[i] ~ /^\// ? "" : folder[job] "/") words[i]
            next
        }
        { path = "" }
        /^\.+ / { path = $0; sub(/^\.+ /, "", path) }
        match($0, /:[0-9]+:[0-9]+: (fatal )?error: /) { path = substr($0, 1, RSTART - 1) }
        path != "" { print build[job] "\t" (path ~ /^\// ? "" : folder[job] "/") path }' "$scratch/index" "${files[@]}" |
        sort -u
}
# The same, as the build's number and the path from the project's root, for the paths in the project.
entered() {
    named "$@" >"$scratch/named"
    cut -f 2 "$scratch/named" | xargs -r -d '\n' realpath -m -- | paste "$scratch/named" - |
        awk -F '\t' -v root="$root/" 'index($3, root) == 1 { print $1 "\t" substr($3, length(root) + 1) }'
}
declare -A reached
while IFS=$'\t' read -r b file; do reached[$b:$file]=1; done < <(entered)
unread=()
for b in "${!builds[@]}"; do
    for file in ${headers[@]+"${headers[@]}"}; do
        [[ -v reached[$b:$file] && ! -L $file ]] || unread+=("$b:$file")
    done
done
preprocess ${unread[@]+"${unread[@]}"}

# What the build runs the check again for.
if [[ $depfile ]]; then
    entered read | cut -f 2 | sort -u | awk -v target="${depfile%.d}" -v root="$root/" '
        function escaped(path) { gsub(/[ #\\]/, "\\\\&", path); gsub(/\$/, "$$", path); return path }
        BEGIN { printf "%s:", escaped(target) }
        { printf " \\\n  %s", escaped(root $0) }
        END { print "" }' >"$depfile"
fi
((jobs)) || exit "$failed"

# Where each path that the preprocessor named or read lands, through links and "..".
named read | cut -f 2 | sort -u >"$scratch/named"
xargs -r -d '\n' realpath -m -- <"$scratch/named" | paste "$scratch/named" - >"$scratch/landed"

# What awk takes from the index and the runs, to find each path in the project.
project='
    function project(path) {
        path = landed[path ~ /^\// ? path : folder[job] "/" path]
        return index(path, root) == 1 ? substr(path, length(root) + 1) : ""
    }
    function job_of(name) { sub(/.*\//, "", name); sub(/\.[a-z]+$/, "", name); return name }
    FILENAME ~ /\/landed$/ { landed[$1] = $2; next }
    FILENAME ~ /\/index$/ { main[$1] = $2; folder[$1] = $3; build[$1] = $4; empty[$1] = $5; next }
    FNR == 1 { job = job_of(FILENAME) }'

# The files of src/, tools/ and tests/ that each run read besides the headers that it listed: for a run over an empty
# file, what its compile command includes; for any other, less those, what an #embed took in (or a __has_include or
# __has_embed looked for).
awk -F '\t' -v root="$root/" "$project$depended"'
    FILENAME ~ /\.out$/ {
        if (match($0, /^\.+ /)) listed[job, project(substr($0, RLENGTH + 1))] = 1
        next
    }
    {
        n = depended(words)
        for (i = 1; i <= n; i++) {
            path = project(words[i])
            if (path !~ /^(src|tools|tests)\//) continue
            if (main[job] == "") {
                if (!((job, path) in given)) print "given\t" job "\t" path
                given[job, path] = 1
            }
            else if (path != main[job])
                read[job, path] = 1
        }
    }
    END {
        for (key in read) {
            split(key, parts, SUBSEP)
            if (!((parts[1], parts[2]) in listed) && !((empty[parts[1]], parts[2]) in given))
                print "extra\t" parts[1] "\t" parts[2]
        }
    }' "$scratch/landed" "$scratch/index" "$scratch"/*.out "$scratch"/*.d >"$scratch/read"

# What awk takes to read a directive as written, from any line of it, in the lines that the compiler reads: a line feed,
# a carriage return or the two together end one, and a backslash at its end, with any spaces after it, joins it to the
# next. written sets begun to the line that the directive begins on and gives its text, with a comment that it opens
# joined and spaces shortened; directive gives the file, that line and the text.
written='
    function written(file, at,    chunk, lines, n, j, i, text, joined, open, done) {
        at += 0
        begun = at
        while (!done && (getline chunk <(root file)) > 0) {
            if (!i && index(chunk, bom) == 1) chunk = substr(chunk, length(bom) + 1)
            sub(/\r$/, "", chunk)
            if (!(n = split(chunk, lines, "\r"))) lines[n = 1] = ""
            for (j = 1; j <= n && !done; j++) {
                if (++i > at && !joined && !open) done = 1
                else {
                    if (!joined && i <= at) { begun = i; text = "" }
                    text = text lines[j]
                    joined = sub(/\\[ \t\f\v]*$/, "", text)
                    open = text
                    gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, "", open)
                    open = i >= at && index(open, "/*")
                    done = i - at >= 10
                }
            }
        }
        close(root file)
        if (i < at) { begun = at; text = "" }
        gsub(/[ \t\f\v]+/, " ", text); sub(/^ /, "", text); sub(/ $/, "", text)
        return length(text) > 160 ? substr(text, 1, 157) "..." : text
    }
    function directive(file, at,    text) {
        text = written(file, at)
        return file ":" begun ": " text
    }'

# Where each run that read such a file has an #embed, from the compiler's tokens: a file that one of them names, or
# else any of them, took it in.
mapfile -t embedding < <(awk -F '\t' '$1 == "extra" { print $2 }' "$scratch/read" | sort -u)
again tokens '-fsyntax-only -Xclang -dump-tokens' 2 \
    "sed -n 's/^annot_embed.*Loc=<\\(.*\\):\\([0-9]*\\):[0-9]*>.*/\\1	\\2/p'" ${embedding[@]+"${embedding[@]}"}
for job in ${embedding[@]+"${embedding[@]}"}; do
    folder=$(awk -F '\t' -v job="$job" '$1 == job { print $3 }' "$scratch/index")
    while IFS=$'\t' read -r file line; do
        [[ $file == /* ]] || file=$folder/$file
        printf '%s\t%s\t%s\n' "$job" "$(realpath -m -- "$file")" "$line"
    done <"$scratch/$job.tokens"
done | awk -F '\t' -v root="$root/" -v bom=$'\xef\xbb\xbf' "$written"'
    FILENAME ~ /\/read$/ { if ($1 == "extra") extra[$2] = extra[$2] "\n" $3; next }
    index($2, root) == 1 {
        file = substr($2, length(root) + 1)
        text = written(file, $3)
        n = split(substr(extra[$1], 2), paths, "\n")
        for (i = 1; i <= n; i++) {
            name = paths[i]; sub(/.*\//, "", name)
            print (index(text, name) ? "named" : "any") "\t" $1 "\t" file "\t" $3 "\t" paths[i]
        }
    }' "$scratch/read" - | awk -F '\t' '
    { kind[NR] = $1; key[NR] = $2 SUBSEP $5; line[NR] = $0; if ($1 == "named") named[$2, $5] = 1 }
    END { for (i = 1; i <= NR; i++) if (kind[i] == "named" || !(key[i] in named)) { sub(/^[a-z]+\t/, "", line[i]); print "embed\t" line[i] } }' \
    >>"$scratch/read"

# The faults, one a line: the kind, the run, where (the number of the header that the run listed, or a file and line),
# the file, what is wrong, and through which file, with its number among the headers listed. A file that the
# preprocessor enters counts under its own path when it is in a layer, and otherwise (a system header, or a file of the
# project outside src/, tools/ and tests/) as part of the file that included it, whose rule then applies to what it
# includes in turn. What a compile command includes before the file counts as included by it, under the rule of a
# header, since every header compiled with it sees it too.
awk -F '\t' -v root="$root/" -v layers="${layers[*]/%/;}" -v fenced="${fenced[*]}" "$project"'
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
    # Whether the layers rule all that the file includes: a header, or a .cpp of engine, platform or server.
    function ruled(path) {
        return (path ~ /^(src|tools)\// && layer_of(path) != "" && (!is_source(path) || is_fenced(path)))
    }
    # What is wrong with the file including the path, if anything; as a header when asked.
    function wrong(from, path, header,    own, reached) {
        own = layer_of(from); reached = layer_of(path)
        if (from !~ /^(src|tools)\// || own == "") return ""
        if (path ~ /^tests\//) return own " includes a file of the tests, which nothing of src or tools may: " path
        if (from ~ /^src\// && path ~ /^tools\//) return own " includes " reached ", which nothing of src may: " path
        if (!header && !ruled(from)) return ""
        if (reached == "") return "includes " path ", which is in no layer"
        if (is_source(path)) return "includes the source file " path
        if (reached != own && rank[reached] >= rank[own]) return own " includes " reached ", which is not below it: " path
        return ""
    }
    function fault(where, from, text, via, out) {
        print "fault\t" job "\t" where "\t" from "\t" text "\t" via "\t" out
    }
    BEGIN {
        n = split(layers, rows, ";")
        for (i = 1; i <= n; i++) {
            m = split(rows[i], row, " ")
            for (j = 1; j <= m; j++) rank[row[j]] = i
        }
        split(fenced, list, " ")
        for (i in list) fence[list[i]] = 1
    }
    FILENAME ~ /\/read$/ {
        if ($1 == "given") forced[$2] = forced[$2] "\n" $3
        else if ($1 == "embed") {
            job = $2
            text = wrong(layer_of($3) == "" ? main[job] : $3, $5, 0)
            if (text != "") fault($3 ":" $4, layer_of($3) == "" ? main[job] : $3, text, "")
        }
        next
    }
    FNR == 1 {
        owner[0] = main[job]; through[0] = ""; out[0] = ""; listed = 0
        if (main[job] != "" && forced[empty[job]] != "") {
            n = split(substr(forced[empty[job]], 2), paths, "\n")
            for (i = 1; i <= n; i++) {
                text = wrong(main[job], paths[i], 1)
                group = build[job] SUBSEP layer_of(main[job]) SUBSEP paths[i] SUBSEP text
                if (text != "" && (!(group in first) || main[job] < first[group])) {
                    first[group] = main[job]
                    firstjob[group] = job
                }
                if (text != "") alike[group]++
            }
        }
    }
    match($0, /^\.+ /) {
        depth = RLENGTH - 1
        ++listed
        path = project(substr($0, RLENGTH + 1))
        from = owner[depth - 1]; owner[depth] = from; through[depth] = through[depth - 1]; out[depth] = out[depth - 1]
        if (path !~ /^(src|tools|tests)\//) {
            if (path != "" && through[depth] == "") { through[depth] = path; out[depth] = "#" listed }
            next
        }
        if (!is_source(path) && layer_of(path) != "") owner[depth] = path
        text = wrong(from, path, 0)
        if (text != "") fault("#" listed, from, text, through[depth - 1], out[depth - 1])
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
                printf "missing\t%s\t%s:%s\t%s\n", job, where, line, substr(text, 2, length(text) - 17)
        }
        else
            fault(where ":" line, where, "the preprocessor fails: " text, "")
        next
    }
    /^In file included from |^  +from |: (warning|note): |^[0-9]+ (warning|error)s? generated\.$/ { next }
    { fault("", main[job], "the preprocessor could not read it: " $0, "") }
    END {
        for (group in first) {
            split(group, parts, SUBSEP)
            others = alike[group] - 1
            job = firstjob[group]
            fault("", first[group], "its compile command includes " parts[3] " before it, so " parts[4] \
                (others ? " (and so for " others " other files compiled alike)" : ""), "")
        }
    }
' "$scratch/landed" "$scratch/index" "$scratch/read" "$scratch"/*.out >"$scratch/faults"

# The line of each listed header that is at fault, from the directives that the preprocessor prints: they come in the
# order of the headers that the run listed, which begin with what the run over an empty file listed too (the
# sanitizers' lists of exceptions) and leave out what the command includes before the file. A line marker gives the
# line, and each line of the output after it one more, but for the lines of a raw string: the preprocessor prints
# one as it stands and does not count its lines (nor is a marker or a directive in one either).
cat >"$scratch/lines.awk" <<'END'
# Reads a line of the output token by token, from inside a raw string or not, and leaves raw set when the line ends in
# one: names and numbers are read whole, so that neither an R that ends a name nor a ' between digits starts a literal.
function lex(text,    end, token) {
    while (text != "") {
        if (raw) {
            if (!(end = index(text, ")" delimiter "\""))) return
            text = substr(text, end + length(delimiter) + 2)
            raw = 0
        }
        else if (match(text, /(u8|[uUL])?(R"[^ ()\\\t]*\(|"([^"\\]|\\.)*"|'([^'\\]|\\.)*')|[A-Za-z_][A-Za-z_0-9]*|\.?[0-9]([A-Za-z_0-9.]|'[A-Za-z_0-9]|[eEpP][-+])*/)) {
            token = substr(text, RSTART, RLENGTH)
            text = substr(text, RSTART + RLENGTH)
            if (match(token, /R"[^(]*\($/)) { raw = 1; delimiter = substr(token, RSTART + 2, RLENGTH - 3) }
        }
        else
            return
    }
}
!raw && /^# [0-9]+ "/ {
    line = $2; file = $0; sub(/^# [0-9]+ "/, "", file); flags = file; sub(/"[ 0-9]*$/, "", file)
    if (main == "") main = file
    else if (file == main && flags ~ /" 2( |$)/) body = 1
    next
}
!raw && /^#.* \/\* clang -E -dI \*\/$/ { if (body) print ++listed "\t" file "\t" line; line++; next }
raw || /["']/ { lex($0) }
!raw { line++ }
END
quote "$scratch/lines.awk"
mapfile -t listing < <(awk -F '\t' '$1 == "fault" && $3 ~ /^#/ { print $2 }' "$scratch/faults" | sort -u)
again lines '-E -dI -o -' 1 "awk -f $quoted" ${listing[@]+"${listing[@]}"}
for job in ${listing[@]+"${listing[@]}"}; do
    IFS=$'\t' read -r folder empty < <(awk -F '\t' -v job="$job" '$1 == job { print $3 "\t" $5 }' "$scratch/index")
    lead=$(grep -c '^\.' "$scratch/$empty.out" || true)
    while IFS=$'\t' read -r index file line; do
        [[ $file == /* ]] || file=$folder/$file
        printf '%s\t#%s\t%s\t%s\n' "$job" "$((index + lead))" "$(realpath -m -- "$file")" "$line"
    done <"$scratch/$job.lines"
done >"$scratch/lines"

# Each fault, with the directive that it lies on as written; one through a file outside the layers, with the directive
# of the file at fault that leads there too. An include that the compiler does not find is the compiler's to refuse,
# but one that names a file of the project is one that the target may not see. A fault that not every build has names
# the builds that have it. They go out by file, and those of one file by the number of their line.
awk -F '\t' -v root="$root/" -v roots="${roots[*]}" -v builds="$(printf '%s\n' "${builds[@]}")" -v bom=$'\xef\xbb\xbf' \
    "$written"'
    # Sets file and line from a place given as both.
    function split_at(where) {
        file = where; sub(/:[0-9]+$/, "", file); line = where; sub(/.*:/, "", line)
    }
    BEGIN {
        count = split(builds, names, "\n")
        split(roots, folders, " ")
    }
    FILENAME ~ /\/index$/ { build[$1] = $4; next }
    FILENAME ~ /\/lines$/ {
        if (index($3, root) == 1) at[$1, $2] = substr($3, length(root) + 1) ":" $4
        next
    }
    $1 == "missing" {
        name = $4
        for (i = 1; i in folders; i++) {
            if ((getline line <(root folders[i] "/" name)) >= 0) {
                close(root folders[i] "/" name)
                split_at($3)
                report(build[$2], directive(file, line) ": includes " name \
                    ", which its target does not see: " folders[i] "/" name)
                break
            }
        }
        next
    }
    {
        where = $3 ~ /^#/ ? at[$2, $3] : $3
        split_at(where)
        if (where == "")
            report(build[$2], $4 ": " $5 ($6 == "" ? "" : " (through " $6 ")"))
        else if (file == $4)
            report(build[$2], directive(file, line) ": " $5)
        else {
            through = directive(file, line)
            split_at(at[$2, $7])
            report(build[$2], (file == $4 ? directive(file, line) : $4) ": " $5 " (through " through ")")
        }
    }
    function report(b, text) {
        if (!(text in seen)) order[++reports] = text
        if (!((text, b) in seen)) { seen[text, b] = 1; seen[text]++; list[text] = list[text] ", " names[b + 1] }
    }
    END {
        for (i = 1; i <= reports; i++)
            print order[i] (seen[order[i]] < count ? " (in " substr(list[order[i]], 3) ")" : "")
    }' "$scratch/index" "$scratch/lines" "$scratch/faults" | sort -u | sort -s -t: -k1,1 -k2,2n >"$scratch/report"
if [[ -s $scratch/report ]]; then
    cat "$scratch/report" >&2
    failed=1
fi
exit "$failed"
