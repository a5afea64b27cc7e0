# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    crash_info.cpp
    crash_info_json.cpp
    crash_info_redact.cpp
  WINDOWS
    crash_info_step_windows.cpp
  COMPARE
    crash_info_text_reader.cpp
    crash_info_section.cpp)
