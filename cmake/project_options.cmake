# Compiler settings shared by every target of this project.

# Our own code builds free of warnings, in every build.
function(wzinfo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Host builds of the portable code run under ASan and UBSan.
set(WZINFO_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
function(wzinfo_sanitize target)
  if(NOT WIN32)
    target_compile_options(${target} PRIVATE ${WZINFO_SANITIZERS})
    target_link_options(${target} PRIVATE ${WZINFO_SANITIZERS})
  endif()
endfunction()

# The Windows programs run on a bare system: no compiler runtime DLL beside them.
function(wzinfo_static_windows target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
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
  endif()
endmacro()
