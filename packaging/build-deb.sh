#!/usr/bin/env bash
# Builds the Debian package and checks it. An optimised build of its own
# (installed under /usr, the help file compiled in at its installed path,
# Debian's build flags, no tests, no tools), then cpack, then the checks on
# what the package holds: lintian, hardening-check, desktop-file-validate,
# appstreamcli and groff. The package lands in the build folder (default:
# build-deb/); the script fails when a check does.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$source_dir/build-deb}")"

# What the program's build needs (the same list as scripts/setup.sh), then
# the packaging tools and the checks.
mapfile -t build_packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' \
  "$source_dir/scripts/build-packages.txt")
"$source_dir/scripts/install-packages.sh" "${build_packages[@]}" \
  dpkg-dev file gzip lintian devscripts appstream desktop-file-utils groff-base

# Debian's flags, hardening included: stack protector, fortify, read-only
# relocations and immediate binding. Read in the source folder, which their
# file prefix map then names.
cd "$source_dir"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CPPFLAGS CXXFLAGS LDFLAGS

# Build type None: the optimisation comes from Debian's flags alone.
cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELANTO_HELP_FILE=/usr/share/velanto/VELANTO.HLP \
  -DVELANTO_BUILD_TESTS=OFF \
  -DVELANTO_BUILD_TOOLS=OFF
cmake --build "$build_dir" -j"$(nproc)"
rm -f "$build_dir"/velanto_*.deb
(cd "$build_dir" && cpack -G DEB)
deb="$(echo "$build_dir"/velanto_*.deb)"
echo "Package: $deb"

# The checks run on the files as the package holds them.
contents="$build_dir/deb-contents"
rm -rf "$contents"
dpkg-deb -x "$deb" "$contents"

# Required: PIE, stack protector, read-only relocations, immediate binding.
# Fortify is in the flags, but the program makes no libc call whose buffer
# size the compiler knows (its memcpy and memmove come from inlined library
# code), so hardening-check finds nothing protected and says no; and control
# flow protection is not among Debian 12's flags. Both are shown, not required.
# The teacher's guide, its wiring sheet, the worksheet and its answers and the
# device rule are in the package, and the help's links to them resolve where
# the package puts them.
echo "== guide, wiring sheet, device rule"
doc_dir="$contents/usr/share/doc/velanto"
for file in usr/share/doc/velanto/guia-del-profesor.html usr/share/doc/velanto/cableado-arduino.svg \
  usr/share/doc/velanto/cableado-arduino.png usr/share/doc/velanto/ficha-del-alumno.html \
  usr/share/doc/velanto/ficha-soluciones.html usr/lib/udev/rules.d/70-velanto.rules; do
  if [ ! -f "$contents/$file" ]; then
    echo "missing in the package: /$file" >&2
    exit 1
  fi
done
help_dir="$contents/usr/share/velanto"
links="$(grep -o 'href="\.\./doc/[^"#]*' "$help_dir/VELANTO.HLP" | sed 's/^href="//')"
if [ -z "$links" ]; then
  echo "the help has no link to the guide" >&2
  exit 1
fi
for link in $links; do
  if [ ! -f "$help_dir/$link" ]; then
    echo "the help links to a file the package lacks: $link" >&2
    exit 1
  fi
done

# Every picture and file the guide and the worksheet pages name lies beside them.
for page in "$doc_dir"/*.html; do
  for link in $(grep -o -E '(href|src)="[^"#:]+' "$page" | sed -E 's/^(href|src)="//' | sort -u); do
    if [ ! -f "$doc_dir/$link" ]; then
      echo "$(basename "$page") names a file the package lacks: $link" >&2
      exit 1
    fi
  done
done

echo "== hardening-check"
hardening-check --verbose --nofortify --nocfprotection "$contents/usr/lib/velanto/velanto"

echo "== desktop-file-validate"
desktop-file-validate "$contents/usr/share/applications/velanto.desktop"

# The component's ID is the menu entry's, velanto, not a reverse domain name:
# the project owns no domain to build one from.
echo "== appstreamcli validate"
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
  "$contents/usr/share/metainfo/velanto.metainfo.xml"

echo "== groff (manual page)"
man_warnings="$(zcat "$contents/usr/share/man/man1/velanto.1.gz" |
  groff -man -Tutf8 -ww -z 2>&1)"
if [ -n "$man_warnings" ]; then
  echo "$man_warnings"
  exit 1
fi

# The maintainer's address is velanto@localhost until the project has one of
# its own, so bogus-mail-host is the one error accepted, in the control file
# and in the changelog's entry.
echo "== lintian"
lintian_report="$(lintian --fail-on none --display-info "$deb" 2>&1)"
echo "$lintian_report"
if grep '^E: ' <<<"$lintian_report" |
  grep -Ev ': bogus-mail-host(-in-debian-changelog)? .*velanto@localhost'; then
  echo "lintian found the errors above" >&2
  exit 1
fi
echo "Checked: $deb"
