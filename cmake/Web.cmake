# The browser build (emcmake cmake ... -DCMAKE_PREFIX_PATH=build-web/deps/prefix): the
# libraries come from the prefix web/deps.sh fills, never from the host, and the program links
# into kestrova.js/.wasm with its assets packaged beside it. Nothing here touches the desktop.
if(NOT EMSCRIPTEN)
  return()
endif()

# The toolchain only searches its sysroot, whose SDL is emscripten's port: the prefix is the
# first root (its SDL is ours), and pkg-config reads the prefix's .pc files alone (the host's
# would link desktop libraries).
list(GET CMAKE_PREFIX_PATH 0 KESTROVA_WEB_PREFIX)
get_filename_component(KESTROVA_WEB_PREFIX "${KESTROVA_WEB_PREFIX}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
if(NOT EXISTS "${KESTROVA_WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "No web libraries in '${KESTROVA_WEB_PREFIX}': run web/deps.sh and pass its prefix as CMAKE_PREFIX_PATH")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${KESTROVA_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${KESTROVA_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Threads and exceptions on every object and at link; libc++ 13's missing headers come from
# platform/compat, ahead of the library's own.
add_compile_options(-pthread -fexceptions)
include_directories(BEFORE ${PROJECT_SOURCE_DIR}/platform/compat)
add_link_options(-pthread -fexceptions)
# http loads go through emscripten's fetch, for every program that links the audio library;
# it keeps nothing in IndexedDB.
add_link_options(-sFETCH -sFETCH_SUPPORT_INDEXEDDB=0)

# WebGL 2 is the GL here: the entry points come from emscripten's library, not a libGL.
add_library(OpenGL::GL INTERFACE IMPORTED)

# ctest runs the test programs under node (the toolchain's emulator passes a flag newer node
# refuses).
find_program(KESTROVA_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KESTROVA_NODE}")

set(KESTROVA_WEB_INITIAL_MEMORY 256MB CACHE STRING "The browser build's initial memory (it grows from there)")
set(KESTROVA_WEB_THREADS 8 CACHE STRING "Workers the browser build starts with the page")

# SDL's audio calls these runtime functions, which 3.1.6 leaves out unless asked; they go in a
# file, as a '$' would not survive the build tool's command line.
set(KESTROVA_WEB_LIBRARY_FUNCS "${CMAKE_BINARY_DIR}/web-library-funcs.txt")
file(WRITE "${KESTROVA_WEB_LIBRARY_FUNCS}" [=[$autoResumeAudioContext
$dynCall
]=])

# The fallback fonts for CJK and Devanagari names, which the desktop reads from the system
# (fonts-droid-fallback, fonts-lohit-deva): the page has no system fonts, so they go into the
# package where the program looks first, /assets/fonts.
set(KESTROVA_WEB_FONTS
    /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
    /usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf)
set(KESTROVA_WEB_FONT_FILES)
foreach(font IN LISTS KESTROVA_WEB_FONTS)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "${font} is missing: install fonts-droid-fallback and fonts-lohit-deva")
  endif()
  get_filename_component(font_name "${font}" NAME)
  list(APPEND KESTROVA_WEB_FONT_FILES "SHELL:--preload-file ${font}@/assets/fonts/${font_name}")
endforeach()

# Links `target` as the page's program: WebGL 2, threads started with the page, IDBFS for the
# data folder, and assets/ packaged as /assets (the program finds it from its working folder,
# the file system's root) with the fallback fonts.
function(kestrova_web_program target)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sPTHREAD_POOL_SIZE=${KESTROVA_WEB_THREADS}
    -sINITIAL_MEMORY=${KESTROVA_WEB_INITIAL_MEMORY} -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0
    -lidbfs.js
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/persistence.js"
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/picker.js"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KESTROVA_WEB_LIBRARY_FUNCS}"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    ${KESTROVA_WEB_FONT_FILES})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/persistence.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/picker.js)
endfunction()

# A test program runs under node on the real file system (its scratch folders are real
# folders), with threads ready before main and the runtime ending with main, so ctest gets
# the exit code.
function(kestrova_web_test target)
  target_link_options(${target} PRIVATE
    -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sPTHREAD_POOL_SIZE=${KESTROVA_WEB_THREADS}
    -sINITIAL_MEMORY=${KESTROVA_WEB_INITIAL_MEMORY} -sALLOW_MEMORY_GROWTH=1)
endfunction()
