# Sourced by the tests of this folder: enters a copy of the project without its builds, which goes when the test ends.
source=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../..
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
find "$source" -mindepth 1 -maxdepth 1 ! -name build ! -name '.*' -exec cp -r {} "$copy" \;
cd "$copy"
