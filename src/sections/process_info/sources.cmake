# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    process_info.cpp
    process_info_json.cpp
    process_info_redact.cpp
  WINDOWS
    process_info_step_windows.cpp
  COMPARE
    process_info_text_reader.cpp
    process_info_section.cpp)
