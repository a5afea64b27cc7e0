# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    cpuid_dump.cpp
    cpuid_info_json.cpp
  WINDOWS
    cpuid_info_step_windows.cpp
  COMPARE
    cpuid_info_section.cpp)
