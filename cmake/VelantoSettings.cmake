# Settings shared by the program, the benchmarks and the fuzz targets: the
# language standard, the warnings, and the environment of the offscreen tests.
include_guard(DIRECTORY)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(VELANTO_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(VELANTO_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

# LLVM's linker where it is installed (the test command installs it): it
# links a test runner in a fifth of the time the default linker takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELANTO_HAVE_LLD)
if(VELANTO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Tests and tools that draw run on Qt's offscreen platform, with the fonts
# read from the system's TrueType folder, so they need no display.
set(VELANTO_OFFSCREEN_ENV QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype)
