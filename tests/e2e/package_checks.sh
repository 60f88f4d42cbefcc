#!/usr/bin/env bash
# The Debian package as Debian's own tools see it: lintian on the .deb and on
# the Python module's python3-solvexa (no error, no warning), and desktop-file-validate and appstreamcli on the
# desktop entry and the AppStream metadata it installs, which must agree
# with the package's version.
# Usage: package_checks.sh PACKAGE_DIR
set -euo pipefail
deb=$(ls "$1"/solvexa_*.deb)
work=$(mktemp -d /tmp/solvexa-package-checks.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for tool in lintian desktop-file-validate appstreamcli dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done

# Errors and warnings fail; the remaining informational tags are printed.
# (lintian warns on stderr that it runs as root; that says nothing of the package.)
lintian --fail-on error,warning --display-info "$deb" 2>"$work/lintian.err" \
  || { cat "$work/lintian.err"; fail "lintian"; }
# The Python module's package beside it.
python_deb=$(ls "$1"/python3-solvexa_*.deb)
lintian --fail-on error,warning --display-info "$python_deb" 2>"$work/lintian.err" \
  || { cat "$work/lintian.err"; fail "lintian of $python_deb"; }

dpkg-deb -x "$deb" "$work/root"
desktop=$work/root/usr/share/applications/solvexa.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
metainfo=$(ls "$work"/root/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" \
  || fail "the metadata's releases lack the package's version $version"
zcat "$work/root/usr/share/doc/solvexa/changelog.gz" | head -n 1 | grep -q "^solvexa ($version)" \
  || fail "the changelog's latest entry is not $version"
for page in solvexa solvexa-calc; do
  [[ -f "$work/root/usr/share/man/man1/$page.1.gz" ]] || fail "no manual page for $page"
done
echo "package checks passed"
