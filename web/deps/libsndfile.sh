# WAV and the other built-in formats, and MP3: read through mpg123, written through LAME.
# No FLAC/Vorbis/Opus.
package=libsndfile
needs=(mpg123 lame)
build() {
  cmake_build -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=ON -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF -DINSTALL_MANPAGES=OFF
  grep -q 'HAVE_MPEG 1' "$bld/src/config.h" || { echo "libsndfile found no mpg123/LAME" >&2; return 1; }
  # Everything here is static, so the codecs go in the plain link line: users that read
  # only Libs (CMake's IMPORTED_TARGET without STATIC) still link them.
  local pc="$DEPS_PREFIX/lib/pkgconfig/sndfile.pc"
  sed -i -e 's/^Requires:.*/Requires: libmpg123/' -e 's/^Requires.private:.*/Requires.private:/' \
    -e 's/^Libs: .*/Libs: -L${libdir} -lsndfile -lmp3lame/' -e 's/^Libs.private:.*/Libs.private:/' "$pc"
}
