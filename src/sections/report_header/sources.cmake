# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    creation_time.cpp
    machine_identity.cpp
    report_header_text.cpp
    report_header_json.cpp
  WINDOWS
    creation_time_windows.cpp
    machine_identity_windows.cpp
    report_header_step_windows.cpp
  COMPARE
    report_header_section.cpp)
