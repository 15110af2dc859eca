#!/usr/bin/env bash
# Fails when a C++ source does not follow .clang-format (run `tools/check_format.sh --fix` to
# reformat them all).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find app framework screens levels promo engine tests tools main.cpp main_web.cpp \
  -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run --Werror "${files[@]}"
fi
