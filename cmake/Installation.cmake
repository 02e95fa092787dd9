# `cmake --install <build> [--prefix P] [--strip]` (P is /usr/local by default):
#   P/bin/controleur                          the program (stripped with --strip)
#   P/share/kalzane/Config.lng, Francais.kzl, KZSkin2008.skn   its read-only files
#   P/share/man/man8/controleur.8             its manual page
#   U/DUREVI60Service.service                 its systemd unit, where systemd looks whatever P is:
#                                             U is KZ_DOSSIER_UNITES_SYSTEMD, by default systemd's
#                                             system unit folder (pkg-config systemd, variable
#                                             systemdsystemunitdir: /lib/systemd/system on Debian 12),
#                                             else P/lib/systemd/system; a relative U is below P
# The unit is the one service registration writes: kz_outil_unite runs the same code
# (DescriptionUniteControleur, TexteUniteSystemd) at install time, when the prefix, and so the
# program's installed path in ExecStart, is known for sure (--prefix may change it after the build).
# A staged install (DESTDIR) writes below DESTDIR but names the program by its final path.
include(GNUInstallDirs)

add_executable(kz_outil_unite tools/unite/OutilUnite.cpp)
target_link_libraries(kz_outil_unite PRIVATE kz_app kz_server kz_users kz_netbase kz_database kz_localisation)

find_package(PkgConfig QUIET)
set(KZ_UNITES_DEFAUT "lib/systemd/system")
if(PKG_CONFIG_FOUND)
  pkg_get_variable(KZ_UNITES_SYSTEMD systemd systemdsystemunitdir)
  if(KZ_UNITES_SYSTEMD)
    set(KZ_UNITES_DEFAUT "${KZ_UNITES_SYSTEMD}")
  endif()
endif()
set(KZ_DOSSIER_UNITES_SYSTEMD "${KZ_UNITES_DEFAUT}"
    CACHE PATH "Where the systemd unit is installed: systemd's system unit folder; relative: below the prefix")

install(TARGETS controleur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/controleur.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
install(FILES ${CMAKE_BINARY_DIR}/Config.lng ${CMAKE_BINARY_DIR}/Francais.kzl ${CMAKE_BINARY_DIR}/KZSkin2008.skn
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kalzane)
set(KZ_OUTIL_UNITE "$<TARGET_FILE:kz_outil_unite>")
install(CODE "
  set(KZ_PREFIXE \"\${CMAKE_INSTALL_PREFIX}\")
  set(KZ_UNITES \"${KZ_DOSSIER_UNITES_SYSTEMD}\")
  if(NOT IS_ABSOLUTE \"\${KZ_UNITES}\")
    set(KZ_UNITES \"\${KZ_PREFIXE}/\${KZ_UNITES}\")
  endif()
  set(KZ_UNITES \"\$ENV{DESTDIR}\${KZ_UNITES}\")
  file(MAKE_DIRECTORY \"\${KZ_UNITES}\")
  message(STATUS \"Installing: \${KZ_UNITES}/DUREVI60Service.service\")
  execute_process(COMMAND \"${KZ_OUTIL_UNITE}\" \"\${KZ_PREFIXE}/${CMAKE_INSTALL_BINDIR}/controleur\"
                          \"\${KZ_UNITES}/DUREVI60Service.service\" RESULT_VARIABLE KZ_RESULTAT)
  if(NOT KZ_RESULTAT EQUAL 0)
    message(FATAL_ERROR \"The systemd unit could not be written\")
  endif()
")
