# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    file_list.cpp
    folder_scans_json.cpp
    file_info_json.cpp
    file_info_redact.cpp
  WINDOWS
    file_collection_windows.cpp
    file_info_step_windows.cpp
  COMPARE
    file_info_section.cpp
    folder_outcomes.cpp)
