# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    system_summary.cpp
    windows_info_json.cpp
  WINDOWS
    system_summary_windows.cpp
    windows_info_step_windows.cpp
  COMPARE
    windows_info_section.cpp)
