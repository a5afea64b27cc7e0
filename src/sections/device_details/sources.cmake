# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    device_details_json.cpp
    device_details_redact.cpp
    device_details.cpp
  WINDOWS
    device_port_of_run_windows.cpp
  COMPARE
    device_details_parts.cpp)
