# The amalgamation is generated with the host compiler, then compiled once with emcc. The
# defines are the ones of Debian's desktop build that change behaviour the game can see;
# extensions cannot load on the web.
package=sqlite3
sqlite_defines=(-DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE -DSQLITE_USE_URI=1
  -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_MAX_SCHEMA_RETRY=25
  -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_OMIT_LOAD_EXTENSION)
build() {
  cd "$bld"
  "$src/configure" --disable-tcl >/dev/null
  make -j "$JOBS" sqlite3.c
  emcc $flags "${sqlite_defines[@]}" -c sqlite3.c -o sqlite3.o
  emar rcs libsqlite3.a sqlite3.o
  mkdir -p "$DEPS_PREFIX/include" "$DEPS_PREFIX/lib/pkgconfig"
  cp sqlite3.h "$src/src/sqlite3ext.h" "$DEPS_PREFIX/include/"
  cp libsqlite3.a "$DEPS_PREFIX/lib/"
  local v="${ver%%-*}"
  printf '%s\n' "prefix=$DEPS_PREFIX" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
    'Name: SQLite' 'Description: SQL database engine' "Version: $v" \
    'Libs: -L${libdir} -lsqlite3' 'Libs.private: -pthread' 'Cflags: -I${includedir}' \
    >"$DEPS_PREFIX/lib/pkgconfig/sqlite3.pc"
}
