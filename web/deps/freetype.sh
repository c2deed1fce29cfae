# Plain TrueType/OpenType loading: no compressed fonts, no PNG glyphs, no HarfBuzz loop.
package=freetype
build() {
  cmake_build -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
