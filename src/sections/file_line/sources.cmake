# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    file_line.cpp
    file_line_json.cpp
    file_line_redact.cpp
  WINDOWS
    file_line_windows.cpp
    native_file_line_windows.cpp
  COMPARE
    file_record_list.cpp
    file_line_text_reader.cpp
    file_line_json_reader.cpp
    file_line_compare.cpp
    file_line_table.cpp
    file_line_code_page.cpp)
