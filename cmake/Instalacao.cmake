# Installation and the Debian package (cpack -G DEB in the build folder).
#   the module:    /usr/lib/zelta-pontocontrole/libpontocontrole1.so (where the ERP loads it from)
#   the programs:  /usr/bin (zelta-host, zelta-erp, zelta-sql, zelta-pesquisa, ecotrace-sim)
#   the settings:  /etc/zelta-pontocontrole/pontocontrole1.ini (a conffile, group zelta, 0640)
#   state and log: /var/lib/zelta-pontocontrole, /var/log/zelta-pontocontrole (made by postinst)
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/zelta-pontocontrole)
set(ZELTA_PASTA_MODULO ${CMAKE_INSTALL_LIBDIR}/zelta-pontocontrole)
set(CPACK_PACKAGE_NAME zelta-pontocontrole)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe do ERP <erp@zelta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checkpoint module of the meat-packing ERP (slaughter line traceability)")
set(CPACK_PACKAGE_DESCRIPTION
    "The shop-floor checkpoint of the slaughter line: reads each animal's ear tag,\n classifies it, registers the slaughter, prints its label and reports it to\n EcoTrace. Loaded by the ERP's desktop program (zelta-host stands in for it).")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libqt6sql6-psql | libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/postinst
    ${PROJECT_SOURCE_DIR}/cmake/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# the settings go to /etc when the prefix is /usr (the package), to <prefix>/etc otherwise; decided
# when installing, since cpack installs with its own prefix
install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(zeltaEtc /etc/zelta-pontocontrole)
    else()
        set(zeltaEtc \${CMAKE_INSTALL_PREFIX}/etc/zelta-pontocontrole)
    endif()
    file(INSTALL ${PROJECT_SOURCE_DIR}/cmake/debian/pontocontrole1.ini DESTINATION \${zeltaEtc}
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)
")
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian wants the package's history compressed, byte for byte the same at every build
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/pacote)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/pacote/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/pacote/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
