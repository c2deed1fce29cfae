# With FreeType (the game hands it FT faces); no glib, ICU, cairo or subsetter.
package=harfbuzz
needs=(freetype)
build() {
  cmake_build -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF
}
