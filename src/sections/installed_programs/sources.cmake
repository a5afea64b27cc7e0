# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    installed_programs.cpp
    installed_programs_json.cpp
    installed_programs_redact.cpp
  WINDOWS
    installed_programs_windows.cpp
    installed_programs_step_windows.cpp
  COMPARE
    installed_programs_section.cpp)
