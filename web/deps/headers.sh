# Header-only libraries: Debian's installed copies of glm, nlohmann-json and stb, with the
# two CMake package configs (they find their headers relative to themselves).
version() {
  dpkg-query -W -f='${Version} ' libglm-dev nlohmann-json3-dev libstb-dev | sed 's/ $//; s/ /_/g'
}
src=/usr/include
build() {
  mkdir -p "$DEPS_PREFIX/include" "$DEPS_PREFIX/share/cmake"
  rm -rf "$DEPS_PREFIX/include/glm" "$DEPS_PREFIX/include/nlohmann" "$DEPS_PREFIX/include/stb"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/stb "$DEPS_PREFIX/include/"
  cp -r /usr/share/cmake/glm /usr/share/cmake/nlohmann_json "$DEPS_PREFIX/share/cmake/"
}
