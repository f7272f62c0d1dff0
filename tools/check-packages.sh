#!/usr/bin/env bash
# Builds the Linux packages in build-packages/ and checks them as a user would
# meet them: the install tree of `cmake --install`, the man page rendered with
# every groff warning on, the .deb's control fields and files (and lintian's
# view, when lintian is installed), and the packaged binary's report and
# console on the bundled example against the build tree's.
#
#   bash tools/check-packages.sh
#
# QUORVEL_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
bash tools/ensure-packages.sh cmake g++ make nlohmann-json3-dev dpkg-dev file \
  groff-base hamradio-files
jobs=${QUORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=$top/build-packages
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The packages take the system's C library, so that its updates reach them.
cmake -S . -B "$build" -DQUORVEL_TESTS=OFF -DQUORVEL_WERROR=ON \
  -DQUORVEL_STATIC_LIBC=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target quorvel -j"$jobs"

scratch=$build/check
rm -rf "$scratch"
mkdir -p "$scratch"

# The install tree.
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quorvel share/man/man1/quorvel.1 share/doc/quorvel/README.md \
  share/doc/quorvel/LICENSE share/doc/quorvel/cqww-example.log; do
  [ -f "$prefix/$f" ] || fail "cmake --install did not write $f"
done
[ -x "$prefix/bin/quorvel" ] || fail "the installed quorvel is not executable"

# The one version, as CMake hands it to the packages.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' \
  "$build/CPackConfig.cmake")
grep -q "\"quorvel $version\"" "$prefix/share/man/man1/quorvel.1" ||
  fail "the man page does not carry the version $version"
warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/quorvel.1" 2>&1)
[ -z "$warnings" ] || fail "groff warns about the man page: $warnings"

# The packages.
(cd "$build" && rm -f ./*.deb ./*.tar.gz && cpack >/dev/null)
deb=$build/quorvel_${version}_$(dpkg --print-architecture).deb
tgz=$build/quorvel-$version-Linux.tar.gz
[ -f "$deb" ] || fail "no $deb"
[ -f "$tgz" ] || fail "no $tgz"
if [ -f "$tgz" ]; then
  members=$(tar -tzf "$tgz")
  for f in bin/quorvel share/man/man1/quorvel.1 share/doc/quorvel/LICENSE; do
    grep -qx -- "quorvel-$version-Linux/$f" <<<"$members" ||
      fail "the .tar.gz lacks $f"
  done
fi
if [ -f "$deb" ]; then
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = quorvel ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
  [ "$(field Section)" = hamradio ] || fail "Section: $(field Section)"
  [ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
  [ "$(field Suggests)" = hamradio-files ] || fail "Suggests: $(field Suggests)"
  [ "$(field Maintainer)" = "The Quorvel developers <quorvel@example.org>" ] ||
    fail "Maintainer: $(field Maintainer)"
  field Depends | grep -q 'libc6' || fail "Depends was not computed: $(field Depends)"
  [ "$(field Description | wc -l)" -gt 3 ] || fail "no long Description"
  files=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/bin/quorvel ./usr/share/man/man1/quorvel.1.gz \
    ./usr/share/doc/quorvel/copyright ./usr/share/doc/quorvel/changelog.gz \
    ./usr/share/doc/quorvel/README.md ./usr/share/doc/quorvel/cqww-example.log; do
    grep -qx -- "$f" <<<"$files" || fail "the .deb lacks $f"
  done
  if command -v lintian >/dev/null 2>&1; then
    tags=$(lintian --pedantic "$deb" 2>/dev/null || true)
    [ -z "$tags" ] || fail "lintian: $tags"
  else
    echo "lintian is not installed; the .deb goes unchecked by it"
  fi

  # The packaged binary against the build tree's, on the bundled example.
  dpkg-deb -x "$deb" "$scratch/root"
  for who in package tree; do
    mkdir -p "$scratch/$who"
    cp examples/cqww-example.log "$scratch/$who/"
    cp /usr/share/hamradio-files/cty.dat "$scratch/$who/CTY.DAT"
  done
  (cd "$scratch/package" && "$scratch/root/usr/bin/quorvel" cqww-example.log report \
    >console) || fail "the packaged quorvel ended with status $?"
  (cd "$scratch/tree" && "$build/quorvel" cqww-example.log report >console) ||
    fail "the build tree's quorvel ended with status $?"
  cmp -s "$scratch/package/report" "$scratch/tree/report" ||
    fail "the packaged binary's report differs from the build tree's"
  cmp -s "$scratch/package/console" "$scratch/tree/console" ||
    fail "the packaged binary's console differs from the build tree's"
  said=$("$scratch/root/usr/bin/quorvel" --version) ||
    fail "the packaged quorvel --version ended with status $?"
  [ "$said" = "quorvel $version" ] ||
    fail "the packaged quorvel --version says '$said', not 'quorvel $version'"
fi

if [ "$failures" -gt 0 ]; then
  echo "packages: $failures problems"
  exit 1
fi
echo "packages: $(basename "$deb") and $(basename "$tgz") are sound"
