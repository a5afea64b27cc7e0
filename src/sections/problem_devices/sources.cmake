# The sources of this home, by the library each goes into (src/CMakeLists.txt).
wzinfo_section_sources(
  PORTABLE
    problem_devices.cpp
    problem_devices_json.cpp
    problem_devices_redact.cpp
  WINDOWS
    problem_devices_step_windows.cpp
  COMPARE
    problem_devices_section.cpp)
