# The release package: `cmake --build build --target package` makes
# wzinfo-<version>.zip with both programs, the report comparison
# wzcompare.exe, the sample configuration, the user guide and the JSON
# report's schema, the guide and the configuration with CR LF line ends for
# Windows (the schema is JSON, where line ends do not matter).
set(WZINFO_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package-files)
configure_file(${PROJECT_SOURCE_DIR}/docs/wzinfo.txt.in ${WZINFO_PACKAGE_DIR}/wzinfo.txt @ONLY NEWLINE_STYLE DOS)
configure_file(${PROJECT_SOURCE_DIR}/examples/wzinfo.ini ${WZINFO_PACKAGE_DIR}/wzinfo.ini @ONLY NEWLINE_STYLE DOS)

# wzcompare.exe is for support's own machine: it is packaged, but is not
# one of the files in dist/ that go to the customer.
install(FILES ${WZINFO_DIST_DIR}/wzinfo.exe ${WZINFO_DIST_DIR}/wzinfo_x64.bin
              ${WZINFO_WIN32_DIR}/bin/wzcompare.exe
              ${WZINFO_PACKAGE_DIR}/wzinfo.ini ${WZINFO_PACKAGE_DIR}/wzinfo.txt
              ${PROJECT_SOURCE_DIR}/docs/wzresult.schema.json
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME wzinfo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME wzinfo-${PROJECT_VERSION})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
