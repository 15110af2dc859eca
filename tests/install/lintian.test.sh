#!/bin/bash
# Debian's package checker finds no error and no warning in the package (informational tags
# are printed, not failed on). Skipped where lintian is not installed; the README's test
# command installs it.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(dirname "$0")/install_run.sh"
command -v lintian >/dev/null || { echo "lintian is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build_package "$work"
# Tags go to stdout ("E: quillmoor: tag details"), lintian's own notes to stderr. It exits 2
# on any error or warning tag and 1 when it could not check at all.
lintian --display-info --fail-on error,warning "$deb" >"$work/tags" 2>"$work/notes"
rc=$?
cat "$work/tags"
grep -v -e '^running with root privileges' "$work/notes" >&2
[ $rc -ne 1 ] || fail "lintian did not run"
bad=$(grep -c -E '^[EW]: ' "$work/tags")
[ $rc -eq 0 ] && [ "$bad" -eq 0 ] || fail "lintian: $bad errors or warnings (status $rc)"
echo "lintian: no errors or warnings, $(grep -c '^I: ' "$work/tags") informational tags"
