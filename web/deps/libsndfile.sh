# WAV and the other built-in formats; no FLAC/Vorbis/Opus and no MPEG.
package=libsndfile
build() {
  cmake_build -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF -DINSTALL_MANPAGES=OFF
}
