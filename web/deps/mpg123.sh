# Only libmpg123: generic float decoder, no output modules, no network.
package=mpg123
build() {
  cd "$bld"
  # No --host: config.sub does not know emscripten; emconfigure sets the compilers.
  emconfigure "$src/configure" --prefix="$DEPS_PREFIX" --disable-shared --enable-static \
    --with-cpu=generic_fpu --enable-modules=no --with-audio=dummy --enable-network=no \
    CFLAGS="$flags"
  emmake make -j "$JOBS" src/libmpg123/libmpg123.la
  mkdir -p "$DEPS_PREFIX/include" "$DEPS_PREFIX/lib/pkgconfig"
  cp src/libmpg123/mpg123.h "$src/src/libmpg123/fmt123.h" "$DEPS_PREFIX/include/"
  cp src/libmpg123/.libs/libmpg123.a "$DEPS_PREFIX/lib/"
  cp libmpg123.pc "$DEPS_PREFIX/lib/pkgconfig/"
}
