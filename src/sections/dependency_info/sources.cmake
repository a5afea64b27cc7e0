# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    dependency_info_words.cpp
    dependency_info_text.cpp
    dependency_info_json.cpp
    dependency_info_redact.cpp
  WINDOWS
    dependency_info_step_windows.cpp
  COMPARE
    dependency_info_text_reader.cpp
    dependency_info_json_reader.cpp
    dependency_info_section.cpp)
