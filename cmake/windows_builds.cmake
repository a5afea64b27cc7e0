# Builds the 32-bit and the 64-bit program from these same sources with the
# mingw-w64 toolchains, and collects the pair with the sample configuration in
# dist/, the folder a user copies to a customer's machine.
include(ExternalProject)

set(WZINFO_WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
set(WZINFO_WIN64_DIR ${CMAKE_BINARY_DIR}/win64)
set(WZINFO_DIST_DIR ${CMAKE_BINARY_DIR}/dist)

foreach(arch win32 win64)
  if(arch STREQUAL win32)
    set(toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchain-i686-w64-mingw32.cmake)
  else()
    set(toolchain ${PROJECT_SOURCE_DIR}/cmake/toolchain-x86_64-w64-mingw32.cmake)
  endif()
  ExternalProject_Add(${arch}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${arch}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=Release
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON
  )
endforeach()

add_custom_target(dist ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WZINFO_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${WZINFO_WIN32_DIR}/bin/wzinfo.exe
          ${WZINFO_WIN64_DIR}/bin/wzinfo_x64.bin
          ${PROJECT_SOURCE_DIR}/examples/wzinfo.ini
          ${WZINFO_DIST_DIR}
  DEPENDS win32 win64
  COMMENT "Collecting wzinfo.exe, wzinfo_x64.bin and wzinfo.ini in dist/"
)
