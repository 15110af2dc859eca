#!/bin/bash
# Each program's man page lists exactly the options of its --help and the exit statuses it
# names, renders without a warning, and the build installs it unchanged.
set -u
QM_GAME=$1 QM_BUILD=$2
. "$(dirname "$0")/install_run.sh"
check_page() {
    local program=$1 page=${QM_SOURCE_DIR:?}/packaging/$(basename "$1").6
    local help
    help=$("$program" --help) || fail "$program --help failed"
    python3 - "$page" "$help" <<'PY' || exit 1
import os, re, sys
page, help_text = open(sys.argv[1]).read(), sys.argv[2]

def section(name):
    m = re.search(r"^\.SH %s\n(.*?)(?=^\.SH |\Z)" % re.escape(name), page, re.S | re.M)
    return m.group(1) if m else ""

# --help: "  -h,--help  ...", "  --seed N  ..." ; the man page: ".TP" then ".B \-\-seed" etc.
help_opts = set()
for line in help_text.splitlines():
    m = re.match(r"\s+((?:-\w,)?--[\w-]+(?:,--[\w-]+)*)", line)
    if m:
        help_opts.update(m.group(1).split(","))
man_opts = set()
lines = section("OPTIONS").splitlines()
for prev, line in zip(lines, lines[1:]):
    if prev == ".TP":
        # Option names stand outside the quoted parts (".BR \\-h ", " \\-\\-help").
        bare = re.sub(r'"[^"]*"', " ", line)
        man_opts.update(o.replace("\\-", "-") for o in re.findall(r"(?:\\-)+[\w\\-]*\w", bare))
errors = []
if not help_opts:
    errors.append("no options read from --help")
if help_opts - man_opts:
    errors.append("in --help, not in the man page: %s" % sorted(help_opts - man_opts))
if man_opts - help_opts:
    errors.append("in the man page, not in --help: %s" % sorted(man_opts - help_opts))
help_codes = set(re.findall(r"(\d) [a-z]", help_text.split("Exit status:")[1].splitlines()[0]))
man_codes = set(re.findall(r"^\.B (\d)$", section("EXIT STATUS"), re.M))
if not help_codes or help_codes != man_codes:
    errors.append("exit statuses: --help %s, man page %s" % (sorted(help_codes), sorted(man_codes)))
# The page's header names the project's version.
version = re.search(r"project\(Quillmoor VERSION (\S+)", open(
    os.path.join(os.environ["QM_SOURCE_DIR"], "CMakeLists.txt")).read()).group(1)
th = re.search(r'^\.TH \S+ \S+ \S+ "([^"]*)"', page, re.M)
if not th or th.group(1) != "quillmoor " + version:
    errors.append("the header names %s, not quillmoor %s" % (th and th.group(1), version))
if errors:
    print("FAIL: " + "; ".join(errors))
    sys.exit(1)
print("%s: man page and --help agree on %d options and %d exit statuses"
      % (sys.argv[1].rsplit("/", 1)[-1], len(help_opts), len(man_codes)))
PY
    local warnings
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || fail "groff failed on $page"
    [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
    gunzip -c "$QM_BUILD/man/$(basename "$page").gz" | cmp -s - "$page" || fail "the built $page is stale"
}
check_page "$QM_GAME"
check_page "$QM_BUILD/quillmoor-view"
version=$(sed -n 's/^project(Quillmoor VERSION \([^ ]*\).*/\1/p' "$QM_SOURCE_DIR/CMakeLists.txt")
got=$("$QM_GAME" --version) || fail "quillmoor --version failed"
[ "$got" = "quillmoor $version" ] || fail "quillmoor --version says \"$got\", not quillmoor $version"
