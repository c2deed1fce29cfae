# Sourced by build-one.sh before a recipe. A recipe web/deps/<lib>.sh sets
#   package=<Debian source package>   (or defines version() and leaves package empty)
#   needs=(<libs whose stamps it builds on>)   optional
# and defines build(), which runs inside "$src" (the patched sources) and installs into
# "$DEPS_PREFIX"; "$bld" is an empty build folder. Logs go to the library's log file.

flags="-O2 -pthread -fexceptions"

# emcc's optimiser needs Debian's node modules; node 18+ must not fetch the .wasm (configure
# test programs and the check would fail on "Failed to parse URL").
export NODE_PATH=/usr/share/nodejs
if [ "$(node -p 'process.versions.node.split(".")[0]')" -ge 18 ]; then
  export NODE_OPTIONS=--no-experimental-fetch
fi

# The newest version apt would fetch for a source package.
apt_version() {
  local best="" v
  for v in $(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/{print $2}'); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done
  [ -n "$best" ] || { echo "no deb-src version of $1 (apt-get update?)" >&2; return 1; }
  echo "$best"
}

# Unpacks the orig and debian tarballs and applies debian/patches/series, the way
# dpkg-source would; done by hand because some mirrors lack the orig's .asc, which makes
# plain "apt-get source" fail.
fetch_source() {
  local pkg="$1" ver="$2" dir="$3"
  local up="${ver#*:}"; up="${up%-*}"
  local dl="$DEPS_SRC/dl/$pkg"
  mkdir -p "$dl"
  ( cd "$dl" && apt-get source --download-only -q "$pkg=$ver" ) || true
  local orig debian
  orig="$(ls "$dl/${pkg}_${up}".orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1)"
  debian="$(ls "$dl/${pkg}_${ver#*:}".debian.tar.* 2>/dev/null | head -1)"
  [ -n "$orig" ] && [ -n "$debian" ] || { echo "download of $pkg $ver failed" >&2; return 1; }
  rm -rf "$dir.tmp" && mkdir -p "$dir.tmp"
  tar -xf "$orig" -C "$dir.tmp" --strip-components=1
  # Extra upstream tarballs (orig-<name>) unpack into <name>/, as dpkg-source puts them.
  local extra name
  for extra in "$dl/${pkg}_${up}".orig-*.tar.*; do
    case "$extra" in *.asc|*'*'*) continue ;; esac
    name="${extra##*.orig-}"; name="${name%%.tar.*}"
    mkdir -p "$dir.tmp/$name"
    tar -xf "$extra" -C "$dir.tmp/$name" --strip-components=1
  done
  tar -xf "$debian" -C "$dir.tmp"
  if [ -f "$dir.tmp/debian/patches/series" ]; then
    local p
    for p in $(sed -e 's/#.*//' "$dir.tmp/debian/patches/series" | awk 'NF{print $1}'); do
      patch -d "$dir.tmp" -p1 -s -N --batch < "$dir.tmp/debian/patches/$p"
    done
  fi
  rm -rf "$dir" && mv "$dir.tmp" "$dir"
}

# Configures, builds and installs a CMake project for emscripten: static, release, no tests.
cmake_build() {
  emcmake cmake -S "${cmake_src:-$src}" -B "$bld" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$flags -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$DEPS_PREFIX" -DCMAKE_PREFIX_PATH="$DEPS_PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$DEPS_PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  cmake --build "$bld" -j "$JOBS"
  cmake --install "$bld"
}
