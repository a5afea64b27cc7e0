# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    system_details.cpp
    windows_product.cpp
    system_details_json.cpp
    system_details_redact.cpp
  WINDOWS
    system_details_windows.cpp
    system_details_step_windows.cpp
  COMPARE
    system_details_section.cpp)
