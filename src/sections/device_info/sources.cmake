# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    device_report.cpp
    device_info_json.cpp
    device_info_redact.cpp
  WINDOWS
    device_info_step_windows.cpp
  COMPARE
    device_info_section.cpp)
