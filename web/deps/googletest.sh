# Built from the sources libgtest-dev installs, so it matches the desktop's GoogleTest.
src=/usr/src/googletest
version() { dpkg-query -W -f='${Version}' googletest; }
build() {
  cmake_build -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}
