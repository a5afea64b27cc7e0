# Builds the libFuzzer targets with clang as a sub-build in fuzz/, and gives
# each a short, bounded run in the test command.
find_program(WZINFO_CLANGXX clang++)
if(NOT WZINFO_CLANGXX)
  message(WARNING "clang++ not found: the fuzz targets are not built")
  return()
endif()
find_program(WZINFO_CLANG clang REQUIRED)

include(ExternalProject)
ExternalProject_Add(fuzz
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DWZINFO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DCMAKE_C_COMPILER=${WZINFO_CLANG} -DCMAKE_CXX_COMPILER=${WZINFO_CLANGXX}
             -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON
)

set(WZINFO_FUZZ_SECONDS 15 CACHE STRING "How long the test command runs each fuzz target")
foreach(target config wildcard cpuid_print report_text module_record smbios report_reader)
  set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${target})
  if(target STREQUAL module_record)
    list(APPEND seeds ${CMAKE_BINARY_DIR}/win32/fixtures ${CMAKE_BINARY_DIR}/win64/fixtures)
  elseif(target STREQUAL smbios)
    set(seeds ${CMAKE_BINARY_DIR}/fuzz/corpus/smbios)  # made by the fuzz build from the host tests' tables
  endif()
  add_test(NAME fuzz.${target}
    COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run_fuzzer.sh ${CMAKE_BINARY_DIR}/fuzz/fuzz/fuzz_${target}
            ${WZINFO_FUZZ_SECONDS} ${CMAKE_BINARY_DIR}/fuzz-runs/${target} ${seeds})
  set_tests_properties(fuzz.${target} PROPERTIES TIMEOUT 300)
endforeach()
