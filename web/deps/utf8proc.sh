package=utf8proc
build() {
  cmake_build -DUTF8PROC_ENABLE_TESTING=OFF -DUTF8PROC_INSTALL=ON
}
