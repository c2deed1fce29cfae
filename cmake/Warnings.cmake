# Every warning is an error in our code; third-party headers come in with -isystem.
add_compile_options(-Wall -Wextra -Werror -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)

# GCC 12 at -O3 inlines the standard library's string and vector copies far enough to warn
# about overlaps, offsets and reads that cannot happen (-Wrestrict, -Warray-bounds,
# -Wstringop-overread inside char_traits.h and stl_algobase.h). Those known false positives
# are off for that compiler in optimised builds only; every other warning stays an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release,MinSizeRel>:-Wno-restrict$<SEMICOLON>-Wno-array-bounds$<SEMICOLON>-Wno-stringop-overread>)
endif()
