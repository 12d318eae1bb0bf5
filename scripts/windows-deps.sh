# Sourced by scripts/build-windows: cross-builds the libraries the Windows
# programs link (wxWidgets for MSW, libzip, ISA-L, glibc's trigonometric
# functions) from Debian's own source
# packages into a cache outside the clone, and sets WX_PREFIX, ZIP_PREFIX,
# ISAL_PREFIX and GLIBC_PREFIX; GoogleTest for the tests and
# CLI11's headers likewise (GTEST_PREFIX, CLI11_PREFIX).
#
# Each prefix is named after the source package version and a hash of its
# build recipe (flags and compiler), so a changed recipe or a new package
# version builds afresh. A prefix is built in a temporary folder and renamed
# into place only when complete: a broken build never looks like a cache hit.

. scripts/apt-lock.sh

WIN_CACHE=${PLENVIX_WINDOWS_CACHE:-/var/cache/plenvix-windows}
WIN_HOST=x86_64-w64-mingw32
WIN_CC=$WIN_HOST-gcc-posix
WIN_CXX=$WIN_HOST-g++-posix
# The long builds yield to whatever else runs on the machine.
WIN_NICE=(nice -n 10)

# Adds a deb-src entry for bookworm main when apt has none, so that
# `apt-get source` works on a stock Debian 12.
win_ensure_deb_src() {
  if apt-cache showsrc wxwidgets3.2 2>/dev/null | grep -q '^Version:'; then return; fi
  if ! grep -rqs '^\(Types: .*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    cat >/etc/apt/sources.list.d/plenvix-deb-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  apt_locked apt-get update -qq
}

win_source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2; exit}'
}

# win_key NAME VERSION RECIPE...: the cache folder for one library.
win_key() {
  local name=$1 version=$2
  shift 2
  local hash
  hash=$( { printf '%s\n' "$@"; $WIN_CXX --version | head -1; } | sha256sum | cut -c1-12)
  echo "$WIN_CACHE/$name-${version//[:+~]/_}-$hash"
}

# win_fetch_source PACKAGE VERSION DIR: unpacks the Debian source (with
# Debian's patches applied) into DIR and prints the source tree's path.
win_fetch_source() {
  local pkg=$1 version=$2 dir=$3
  mkdir -p "$WIN_CACHE/src"
  if ! ls "$WIN_CACHE/src/${pkg}_${version#*:}.dsc" >/dev/null 2>&1; then
    (cd "$WIN_CACHE/src" && apt_locked apt-get source --download-only -qq "$pkg=$version" >/dev/null 2>&1)
  fi
  (cd "$dir" && dpkg-source --no-check -x "$WIN_CACHE/src/${pkg}_${version#*:}.dsc" src >/dev/null)
  echo "$dir/src"
}

# win_build NAME PREFIX FUNCTION: runs FUNCTION SRC STAGE in a temporary
# folder unless PREFIX is complete, then moves STAGE to PREFIX. Builds of
# the same library wait for each other.
win_build() {
  local name=$1 prefix=$2 fn=$3
  mkdir -p "$WIN_CACHE"
  exec {lock}>"$WIN_CACHE/.$name.lock"
  flock "$lock"
  if [ -f "$prefix/.complete" ]; then
    exec {lock}>&-
    return
  fi
  local tmp
  tmp=$(mktemp -d "$WIN_CACHE/.build-$name.XXXXXX")
  echo "== building $name for Windows into $prefix (log: $tmp/build.log)"
  local started=$SECONDS status
  # A subshell of its own with errexit: inside an `if` or `||` bash would
  # ignore a failing step and go on.
  set +e
  (
    set -e
    "$fn" "$tmp" "$tmp/stage"
  ) >"$tmp/build.log" 2>&1
  status=$?
  set -e
  if [ $status != 0 ]; then
    tail -40 "$tmp/build.log" >&2
    echo "building $name failed; its log stays in $tmp/build.log" >&2
    exec {lock}>&-
    return 1
  fi
  touch "$tmp/stage$prefix/.complete"
  rm -rf "$prefix"
  mv "$tmp/stage$prefix" "$prefix"
  rm -rf "$tmp"
  echo "== $name built in $((SECONDS - started)) s"
  exec {lock}>&-
}

# --- wxWidgets for MSW: static, monolithic, release, only what the window uses.
WX_PKG=wxwidgets3.2
WX_FLAGS=(
  --host=$WIN_HOST --build=x86_64-pc-linux-gnu --with-msw
  --disable-shared --enable-monolithic --enable-optimise --disable-debug_info --with-cxx=17
  --enable-pch --disable-dependency-tracking --disable-tests
  --with-zlib=sys --without-libpng --without-libjpeg --without-libtiff --without-expat
  --without-liblzma --without-libcurl --without-opengl --without-regex --without-nanosvg
  --without-libmspack --without-winhttp
  # Whole libraries the window doesn't use. (Smaller features are left on:
  # their sources are compiled all the same, and some need each other.)
  --disable-webview --disable-mediactrl --disable-stc --disable-richtext --disable-propgrid
  --disable-ribbon --disable-aui --disable-xrc --disable-html --disable-htmlhelp
  --disable-sockets --disable-ipc --disable-protocols --disable-url --disable-fs_inet
  --disable-webrequest --disable-debugreport --disable-sound --disable-joystick
  --disable-dialupman --disable-secretstore --disable-spellcheck
  --disable-svg  # needs libpng
)
WX_ENV=(CC=$WIN_CC CXX=$WIN_CXX CFLAGS=-O2 CXXFLAGS=-O2)

win_build_wx() {
  local tmp=$1 stage=$2 src
  src=$(win_fetch_source "$WX_PKG" "$WX_VERSION" "$tmp")
  mkdir "$tmp/build"
  (cd "$tmp/build" &&
    "${WIN_NICE[@]}" "$src/configure" --prefix="$WX_PREFIX" "${WX_FLAGS[@]}" "${WX_ENV[@]}" &&
    "${WIN_NICE[@]}" make -j"$(nproc)" &&
    make install DESTDIR="$stage")
  mkdir -p "$stage$WX_PREFIX/share/licences"
  cp "$src/docs/licence.txt" "$stage$WX_PREFIX/share/licences/wxWidgets-licence.txt"
  cp "$src/docs/lgpl.txt" "$stage$WX_PREFIX/share/licences/wxWidgets-lgpl.txt"
}

# --- libzip: static, none of the optional crypto or compression methods.
ZIP_PKG=libzip
ZIP_FLAGS=(
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
)

win_build_zip() {
  local tmp=$1 stage=$2 src
  src=$(win_fetch_source "$ZIP_PKG" "$ZIP_VERSION" "$tmp")
  "${WIN_NICE[@]}" cmake -S "$src" -B "$tmp/build" --toolchain "$WIN_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$ZIP_PREFIX" "${ZIP_FLAGS[@]}"
  "${WIN_NICE[@]}" cmake --build "$tmp/build" -j"$(nproc)"
  DESTDIR="$stage" cmake --install "$tmp/build"
  mkdir -p "$stage$ZIP_PREFIX/share/licences"
  cp "$src/LICENSE" "$stage$ZIP_PREFIX/share/licences/libzip-LICENSE.txt"
}

# --- ISA-L: the deflate and CRC units, with upstream's own mingw recipe
# (yasm objects in win64 format).
ISAL_PKG=libisal
ISAL_FLAGS=(arch=mingw "units=igzip crc" CC=$WIN_CC AR=$WIN_HOST-ar AS=yasm)

win_build_isal() {
  local tmp=$1 stage=$2 src
  src=$(win_fetch_source "$ISAL_PKG" "$ISAL_VERSION" "$tmp")
  (cd "$src" && "${WIN_NICE[@]}" make -f Makefile.unx -j"$(nproc)" "${ISAL_FLAGS[@]}" lib)
  local out=$stage$ISAL_PREFIX
  mkdir -p "$out/lib/pkgconfig" "$out/include/isa-l" "$out/share/licences"
  cp "$src/bin/isa-l.a" "$out/lib/libisal.a"
  cp "$src/include/"*.h "$out/include/isa-l/"
  cat >"$out/lib/pkgconfig/libisal.pc" <<EOF
prefix=$ISAL_PREFIX
Name: libisal
Description: Intel(R) Intelligent Storage Acceleration Library
Version: ${ISAL_VERSION%-*}
Libs: -L\${prefix}/lib -lisal
Cflags: -I\${prefix}/include
EOF
  cp "$src/LICENSE" "$out/share/licences/isa-l-LICENSE.txt"
}

# --- sin, cos, atan and acos from glibc's own sources, as the Linux build
# computes them (the C runtime of Windows gives other last bits, which show
# in distances and radii). The source version is the installed libc6's; only
# the orig tarball is needed, as Debian's patches leave these files alone.
GLIBC_PKG=glibc
GLIBC_RECIPE=packaging/windows/glibc-math
GLIBC_FLAGS=(-O2 -frounding-math -fno-math-errno -fmerge-all-constants -std=gnu11)

win_build_glibc_math() {
  local tmp=$1 stage=$2
  local tarball=$WIN_CACHE/src/glibc_${GLIBC_VERSION%-*}.orig.tar.xz
  mkdir -p "$WIN_CACHE/src"
  if [ ! -f "$tarball" ]; then
    # Any revision of the same upstream version has this tarball.
    (cd "$WIN_CACHE/src" && { apt_locked apt-get source --download-only --tar-only -qq "$GLIBC_PKG=$GLIBC_VERSION" ||
      apt_locked apt-get source --download-only --tar-only -qq "$GLIBC_PKG"; } >/dev/null 2>&1)
  fi
  local top=glibc-${GLIBC_VERSION%-*}
  tar -xJf "$tarball" -C "$tmp" "$top/sysdeps/ieee754/dbl-64" "$top/COPYING.LIB"
  local dbl=$tmp/$top/sysdeps/ieee754/dbl-64 recipe=$PWD/$GLIBC_RECIPE
  local flags=("${GLIBC_FLAGS[@]}" -I "$recipe" -I "$dbl")
  mkdir "$tmp/obj"
  local v extra
  for v in sse2 fma fma4; do
    case $v in
      fma) extra=(-mfma -mavx2) ;;
      fma4) extra=(-mfma4) ;;
      *) extra=() ;;
    esac
    $WIN_CC "${flags[@]}" "${extra[@]}" -D__sin=plenvix_glibc_sin_$v -D__cos=plenvix_glibc_cos_$v \
      -c "$dbl/s_sin.c" -o "$tmp/obj/sin_$v.o"
    $WIN_CC "${flags[@]}" "${extra[@]}" -D__atan=plenvix_glibc_atan_$v -c "$dbl/s_atan.c" -o "$tmp/obj/atan_$v.o"
    $WIN_CC "${flags[@]}" "${extra[@]}" -D__ieee754_acos=plenvix_glibc_acos_$v -D__ieee754_asin=plenvix_glibc_asin_$v \
      -c "$dbl/e_asin.c" -o "$tmp/obj/acos_$v.o"
  done
  $WIN_CC "${flags[@]}" -c "$dbl/branred.c" -o "$tmp/obj/branred.o"
  $WIN_CC "${flags[@]}" -c "$dbl/sincostab.c" -o "$tmp/obj/sincostab.o"
  $WIN_CC "${flags[@]}" -c "$recipe/dispatch.c" -o "$tmp/obj/dispatch.o"
  local out=$stage$GLIBC_PREFIX
  mkdir -p "$out/lib" "$out/share/licences"
  $WIN_HOST-ar rcs "$out/lib/libplenvix-glibc-math.a" "$tmp/obj/"*.o
  cp "$tmp/$top/COPYING.LIB" "$out/share/licences/glibc-COPYING.LIB.txt"
}

# --- GoogleTest, for the tests only, from the sources Debian's googletest
# package installs.
GTEST_SRC=/usr/src/googletest
GTEST_FLAGS=(-DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF)

win_build_gtest() {
  local tmp=$1 stage=$2
  "${WIN_NICE[@]}" cmake -S "$GTEST_SRC" -B "$tmp/build" --toolchain "$WIN_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$GTEST_PREFIX" "${GTEST_FLAGS[@]}"
  "${WIN_NICE[@]}" cmake --build "$tmp/build" -j"$(nproc)"
  DESTDIR="$stage" cmake --install "$tmp/build"
}

# --- CLI11 is header-only: a copy of Debian's headers and CMake package in a
# prefix of its own, so that the cross build never looks into /usr/include.
win_build_cli11() {
  local stage=$2
  mkdir -p "$stage$CLI11_PREFIX/include" "$stage$CLI11_PREFIX/share/cmake"
  cp -r /usr/include/CLI "$stage$CLI11_PREFIX/include/"
  cp -r /usr/share/cmake/CLI11 "$stage$CLI11_PREFIX/share/cmake/"
}

# Sets the prefixes and builds whatever is missing. WIN_TOOLCHAIN must name
# the CMake toolchain file.
windows_deps() {
  win_ensure_deb_src
  WX_VERSION=$(win_source_version $WX_PKG)
  ZIP_VERSION=$(win_source_version $ZIP_PKG)
  ISAL_VERSION=$(win_source_version $ISAL_PKG)
  WX_PREFIX=$(win_key wx "$WX_VERSION" "${WX_FLAGS[@]}" "${WX_ENV[@]}")
  ZIP_PREFIX=$(win_key libzip "$ZIP_VERSION" "${ZIP_FLAGS[@]}" "$(sha256sum <"$WIN_TOOLCHAIN")")
  ISAL_PREFIX=$(win_key isal "$ISAL_VERSION" "${ISAL_FLAGS[@]}")
  GTEST_VERSION=$(dpkg-query -W -f='${Version}' googletest)
  GTEST_PREFIX=$(win_key gtest "$GTEST_VERSION" "${GTEST_FLAGS[@]}" "$(sha256sum <"$WIN_TOOLCHAIN")")
  GLIBC_VERSION=$(dpkg-query -W -f='${source:Version}' libc6)
  GLIBC_PREFIX=$(win_key glibc-math "$GLIBC_VERSION" "${GLIBC_FLAGS[@]}" "$(cat "$GLIBC_RECIPE"/* | sha256sum)")
  win_build glibc-math "$GLIBC_PREFIX" win_build_glibc_math
  CLI11_PREFIX=$(win_key cli11 "$(dpkg-query -W -f='${Version}' libcli11-dev)")
  win_build cli11 "$CLI11_PREFIX" win_build_cli11
  win_build isal "$ISAL_PREFIX" win_build_isal
  win_build gtest "$GTEST_PREFIX" win_build_gtest
  win_build libzip "$ZIP_PREFIX" win_build_zip
  win_build wx "$WX_PREFIX" win_build_wx
}
