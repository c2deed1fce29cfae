package=libsamplerate
build() {
  cmake_build -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON
}
