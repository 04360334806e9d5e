#!/usr/bin/env bash
# Formats every C++ file of the tree with the project's .clang-format.
# --check reports files that differ and fails instead of rewriting them.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
if [ "${1:-}" = "--check" ]; then mode=(--dry-run -Werror); fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format "${mode[@]}"
