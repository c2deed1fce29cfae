# Only libmp3lame, the encoder libsndfile writes MP3 with: no frontend, no decoder, no SSE
# (emscripten's xmmintrin wants SIMD the build does not turn on).
package=lame
build() {
  cd "$bld"
  # No --host: config.sub does not know emscripten; emconfigure sets the compilers.
  emconfigure "$src/configure" --prefix="$DEPS_PREFIX" --disable-shared --enable-static \
    --disable-frontend --disable-decoder --disable-analyzer-hooks --disable-gtktest \
    --disable-cpml ac_cv_header_xmmintrin_h=no CFLAGS="$flags"
  emmake make -j "$JOBS" -C libmp3lame
  mkdir -p "$DEPS_PREFIX/include/lame" "$DEPS_PREFIX/lib"
  cp "$src/include/lame.h" "$DEPS_PREFIX/include/lame/"
  cp libmp3lame/.libs/libmp3lame.a "$DEPS_PREFIX/lib/"
}
