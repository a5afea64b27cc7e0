# Compiler settings shared by every target of this project.

# Our own code builds free of warnings, in every build.
function(wzinfo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Host builds of the portable code run under ASan and UBSan. Built with clang
# (scripts/build.sh asks for it), the same objects also carry libFuzzer's
# coverage hooks, so the fuzz targets link the host tests' own libraries
# instead of a second build of them; other programs never call the hooks.
# WZINFO_SANITIZE=OFF builds the host programs as they would ship, for the
# benchmarks (bench/fleet_table.sh), without the tests' instrumentation.
option(WZINFO_SANITIZE "Build the host code under sanitizers" ON)
set(WZINFO_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(NOT WZINFO_SANITIZE)
  set(WZINFO_SANITIZERS "")
  set(WZINFO_FUZZ_TARGETS OFF)
elseif(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(WZINFO_FUZZ_TARGETS ON)
else()
  set(WZINFO_FUZZ_TARGETS OFF)
endif()
function(wzinfo_sanitize target)
  if(NOT WIN32 AND WZINFO_SANITIZE)
    target_compile_options(${target} PRIVATE ${WZINFO_SANITIZERS})
    target_link_options(${target} PRIVATE ${WZINFO_SANITIZERS})
    if(WZINFO_FUZZ_TARGETS)
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    # The libraries are what the fuzz targets run: at -O1 a target runs two
    # to four times the inputs a second it runs at -O0.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL STATIC_LIBRARY)
      target_compile_options(${target} PRIVATE -O1)
    endif()
  endif()
endfunction()

# The Windows programs run on a bare system: no compiler runtime DLL beside them.
function(wzinfo_static_windows target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()

# A target's sources are compiled eight at a time as one translation unit:
# the headers (windows.h, GoogleTest, the JSON library) are then parsed once
# a batch instead of once a source, which is most of the build's time. So a
# name private to one source must still be unique in its target.
function(wzinfo_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# A test program: built in batches, and the Windows ones without
# optimisation (the code under test is the programs' own library, built as
# they ship it).
function(wzinfo_test_program target)
  wzinfo_unity_build(${target})
  if(WIN32)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# GoogleTest from Debian's sources, built with whichever compiler this build uses.
macro(wzinfo_add_googletest)
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # Python only runs GoogleTest's own tests, which are not built here.
    set(CMAKE_DISABLE_FIND_PACKAGE_Python ON)
    set(CMAKE_DISABLE_FIND_PACKAGE_PythonInterp ON)
    add_subdirectory(${GOOGLETEST_SOURCE_DIR}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(WIN32)
      target_compile_options(gtest PRIVATE -O0)
      target_compile_options(gtest_main PRIVATE -O0)
    endif()
  endif()
endmacro()

# nlohmann/json (Debian's nlohmann-json3-dev) is header-only and serves every
# build, the mingw-w64 ones too. Those must not see /usr/include, so a folder
# of the build holds nothing but a link to the library's own folder.
find_path(WZINFO_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT WZINFO_NLOHMANN_JSON_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev (bash scripts/setup.sh)")
endif()
set(WZINFO_JSON_INCLUDE_DIR ${CMAKE_BINARY_DIR}/json_include)
file(MAKE_DIRECTORY ${WZINFO_JSON_INCLUDE_DIR})
file(CREATE_LINK ${WZINFO_NLOHMANN_JSON_DIR}/nlohmann ${WZINFO_JSON_INCLUDE_DIR}/nlohmann SYMBOLIC)
