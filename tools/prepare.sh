# Shared by ./play and ./check, which source it from the project's root.

install_missing_packages() {
    local package missing=() as_root=()
    while read -r package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done < <(grep -v '^#' packages.txt)
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}" >&2
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure PRESET, unless it is already
configure() {
    [[ -f build/$1/build.ninja ]] || cmake --preset "$1" --log-level=WARNING
}

# build PRESET [TARGET]
build() {
    configure "$1"
    cmake --build --preset "$1" --parallel "$(nproc)" --target "${2:-all}"
}

# The builds that ./check makes, whose compile commands the layer check reads before any of them is built.
checked_builds=(release sanitize threads)

# check_layers [FILE or FOLDER...]: the layer check as each of those builds compiles the files, configuring the builds
# that are not yet.
check_layers() {
    local preset builds=()
    for preset in "${checked_builds[@]}"; do
        configure "$preset"
        builds+=(--build "build/$preset")
    done
    tools/layers.sh "${builds[@]}" "$@"
}
