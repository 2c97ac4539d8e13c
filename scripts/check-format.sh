#!/usr/bin/env bash
# Checks the layout of the C and C++ lines a change touches against .clang-format: the lines that
# differ from BASE, not the older lines of the files, which keep their layout until they are next
# changed. Prints the reformatting it wants and fails when there is any.
#   scripts/check-format.sh [BASE]
# BASE defaults to $GLOAMREACH_FORMAT_BASE, else to where this branch left main, else (on main
# itself) to the commit before HEAD; a merge on main is not checked again (its branch was).
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-${GLOAMREACH_FORMAT_BASE:-}}
if [ -z "$base" ]; then
  if git rev-parse -q --verify main >/dev/null && [ "$(git rev-parse HEAD)" != "$(git rev-parse main)" ]; then
    base=$(git merge-base HEAD main)
  elif git rev-parse -q --verify HEAD^2 >/dev/null; then
    echo "check-format: HEAD is a merge; its branch was checked before it was merged"
    exit 0
  else
    base=HEAD~1
  fi
fi
git rev-parse -q --verify "$base^{commit}" >/dev/null || { echo "check-format: no commit $base"; exit 2; }
out=$(git clang-format --binary clang-format --diff --extensions c,cc,cpp,h,hpp "$base" -- 2>&1 || true)
case "$out" in
  "" | *"no modified files to format"* | *"did not modify any files"*)
    echo "check-format: the lines changed since $(git rev-parse --short "$base") follow .clang-format"
    ;;
  *)
    echo "$out"
    echo "check-format: the lines above, changed since $(git rev-parse --short "$base"), do not follow .clang-format"
    echo "(git clang-format $base reformats them)"
    exit 1
    ;;
esac
