# `cmake --install <build> [--prefix P]` (P is /usr/local by default):
#   P/bin/controleur                          the program
#   P/share/kalzane/Config.lng, Francais.kzl  its read-only files
#   P/lib/systemd/system/DUREVI60Service.service   its systemd unit
# The unit is the one service registration writes: kz_outil_unite runs the same code
# (DescriptionUniteControleur, TexteUniteSystemd) at install time, when the prefix, and so the
# program's installed path in ExecStart, is known for sure (--prefix may change it after the build).
# A staged install (DESTDIR) writes below DESTDIR but names the program by its final path.
include(GNUInstallDirs)

add_executable(kz_outil_unite tools/unite/OutilUnite.cpp)
target_link_libraries(kz_outil_unite PRIVATE kz_app kz_server kz_users kz_netbase kz_database kz_localisation)

install(TARGETS controleur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/Config.lng ${CMAKE_BINARY_DIR}/Francais.kzl ${CMAKE_BINARY_DIR}/KZSkin2008.skn
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kalzane)
set(KZ_OUTIL_UNITE "$<TARGET_FILE:kz_outil_unite>")
install(CODE "
  set(KZ_PREFIXE \"\${CMAKE_INSTALL_PREFIX}\")
  set(KZ_UNITES \"\$ENV{DESTDIR}\${KZ_PREFIXE}/lib/systemd/system\")
  file(MAKE_DIRECTORY \"\${KZ_UNITES}\")
  message(STATUS \"Installing: \${KZ_UNITES}/DUREVI60Service.service\")
  execute_process(COMMAND \"${KZ_OUTIL_UNITE}\" \"\${KZ_PREFIXE}/${CMAKE_INSTALL_BINDIR}/controleur\"
                          \"\${KZ_UNITES}/DUREVI60Service.service\" RESULT_VARIABLE KZ_RESULTAT)
  if(NOT KZ_RESULTAT EQUAL 0)
    message(FATAL_ERROR \"The systemd unit could not be written\")
  endif()
")
