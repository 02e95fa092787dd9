# One static library per source folder; its sources are the folder's own .cpp files.
function(kz_library nom dossier)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
  file(GLOB entetes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.h)
  add_library(${nom} STATIC ${sources} ${entetes})
  target_include_directories(${nom} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARGN)
    target_link_libraries(${nom} PUBLIC ${ARGN})
  endif()
  set_target_properties(${nom} PROPERTIES KZ_DOSSIER ${dossier})
  set_property(GLOBAL APPEND PROPERTY KZ_BIBLIOTHEQUES ${nom})
endfunction()

# The layer rule as the build sees it, for the `couches` test (tools/couches/VerifierCouches.py):
# couches.txt in the build folder holds a line per library, "folder: folders it links [qt]", written
# once every library of the project is declared. The rule is what the libraries link: a layer
# includes only what its library links, and only a library linking Qt includes Qt.
function(kz_ecrire_couches)
  get_property(bibliotheques GLOBAL PROPERTY KZ_BIBLIOTHEQUES)
  set(texte "# Written by cmake/Kalzane.cmake: each library's folder, the folders it links, qt when it links Qt.\n")
  foreach(b IN LISTS bibliotheques)
    get_target_property(dossier ${b} KZ_DOSSIER)
    get_target_property(liens ${b} LINK_LIBRARIES)
    set(ligne "${dossier}:")
    set(qt "")
    foreach(l IN LISTS liens)
      if(TARGET ${l} AND l IN_LIST bibliotheques)
        get_target_property(dossier_lien ${l} KZ_DOSSIER)
        string(APPEND ligne " ${dossier_lien}")
      elseif(l MATCHES "^Qt6::")
        set(qt " qt")
      endif()
    endforeach()
    string(APPEND texte "${ligne}${qt}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/couches.txt "${texte}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kz_ecrire_couches)

function(kz_program nom dossier)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
  add_executable(${nom} ${sources})
  target_include_directories(${nom} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${nom} PRIVATE ${ARGN})
endfunction()

# The layers that have modules, in link order (lowest first), each with the folder of its
# Modules<Layer>.h: module lists are always built in this order.
set(KZ_COUCHES_MODULES
    Rtl platform/rtl Os platform/os Framework framework Containers containers Database database
    Localisation localisation Controls ui/controls Skin ui/skin Transport network/transport Objects network/objects
    Netbase network/netbase Users network/users Server network/server Mail controller/mail App controller/app)

# A test program per folder of tests/. Its main initialises the modules of the layers named in
# `couches` (each layer provides AjouterModules<Couche> in its Modules<Couche>.h), runs the tests,
# then finalises. The layers must be named in link order.
function(kz_tests nom dossier couches)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
  set(KZ_INCLUSIONS "")
  set(KZ_APPELS "")
  set(rang_precedent -1)
  foreach(c IN LISTS couches)
    list(FIND KZ_COUCHES_MODULES ${c} rang)
    if(rang EQUAL -1)
      message(FATAL_ERROR "kz_tests(${nom}): no layer ${c} in KZ_COUCHES_MODULES")
    endif()
    if(NOT rang GREATER rang_precedent)
      message(FATAL_ERROR "kz_tests(${nom}): layer ${c} named out of link order")
    endif()
    set(rang_precedent ${rang})
    math(EXPR rang_dossier "${rang} + 1")
    list(GET KZ_COUCHES_MODULES ${rang_dossier} dossier_couche)
    string(APPEND KZ_INCLUSIONS "#include \"${dossier_couche}/Modules${c}.h\"\n")
    string(APPEND KZ_APPELS "  kz::AjouterModules${c}(Liste);\n")
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/tests/TestMain.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${nom}_main.cpp @ONLY)
  add_executable(${nom} ${sources} ${CMAKE_CURRENT_BINARY_DIR}/${nom}_main.cpp)
  target_include_directories(${nom} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${nom} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  add_test(NAME ${nom} COMMAND ${nom} --gtest_brief=1)
  # The tests never reach the user's own data folder: its last fallback is under the build folder.
  set_tests_properties(${nom} PROPERTIES ENVIRONMENT
                       "KZ_SOURCE_DIR=${CMAKE_SOURCE_DIR};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/essais-donnees")
endfunction()
