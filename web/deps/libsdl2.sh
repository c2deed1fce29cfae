# Static SDL with pthreads. The configure results of a known version are preloaded from
# libsdl2-<version>.cmake, which turns a three-minute configure into seconds.
package=libsdl2
configure_cache="$here/libsdl2-$(apt_version libsdl2).cmake"
if [ -f "$configure_cache" ]; then inputs=("$configure_cache"); fi
build() {
  local preload=()
  if [ -f "$configure_cache" ]; then preload=(-C "$configure_cache"); fi
  cmake_build "${preload[@]}" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_PTHREADS=ON
}
