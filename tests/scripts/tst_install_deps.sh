#!/usr/bin/env bash
# scripts/install-deps.sh runs before every make run, test and bench: on a machine that already
# has everything it must not touch apt at all, since that needs the package mirror and root.
# Stub apt-get and sudo stand first on PATH and note every call.
set -uo pipefail

script=${1:?usage: tst_install_deps.sh path/to/install-deps.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# This machine builds and tests the program, so every listed package is installed here.
: > "$work/calls"
if ! out=$(PATH="$work/bin:$PATH" bash "$script" 2>&1); then
  fail "install-deps.sh failed on a complete machine: $out"
fi
if [ -s "$work/calls" ]; then
  fail "a complete machine still called: $(tr '\n' ';' < "$work/calls")"
fi

# The stubs do see a call when something is missing: every package reported absent.
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"
: > "$work/calls"
PATH="$work/bin:$PATH" bash "$script" > /dev/null 2>&1
grep -q 'apt-get install .*cmake' "$work/calls" || fail "a missing package was not installed"
rm "$work/bin/dpkg-query"

[ "$failures" -eq 0 ] && echo "PASS" || exit 1
