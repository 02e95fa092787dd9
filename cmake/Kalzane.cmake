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
# Modules<Layer>.h: module lists are always built in this order. Those of the user interface start
# only on the desktop.
set(KZ_COUCHES_MODULES
    Rtl platform/rtl Os platform/os Framework framework Containers containers Database database
    Localisation localisation Controls ui/controls Skin ui/skin Transport network/transport Objects network/objects
    Netbase network/netbase Users network/users Server network/server Mail controller/mail App controller/app)
set(KZ_COUCHES_INTERFACE Controls Skin)

# The includes and calls that build a module list of the layers named, into the variables named by
# `inclusions` and `appels`. Every layer must be one of KZ_COUCHES_MODULES, named once, in link order;
# `qui` names the caller in the errors. With `selon_interface` true, the calls of the user interface's
# layers are made only when the variable Interface of the generated code is true.
function(kz_liste_modules qui couches selon_interface inclusions appels)
  set(texte_inclusions "")
  set(texte_appels "")
  set(rang_precedent -1)
  foreach(c IN LISTS couches)
    list(FIND KZ_COUCHES_MODULES ${c} rang)
    math(EXPR impair "${rang} % 2")
    if(rang EQUAL -1 OR impair)
      message(FATAL_ERROR "${qui}: no layer ${c} in KZ_COUCHES_MODULES")
    endif()
    if(NOT rang GREATER rang_precedent)
      message(FATAL_ERROR "${qui}: layer ${c} named out of link order")
    endif()
    set(rang_precedent ${rang})
    math(EXPR rang_dossier "${rang} + 1")
    list(GET KZ_COUCHES_MODULES ${rang_dossier} dossier_couche)
    string(APPEND texte_inclusions "#include \"${dossier_couche}/Modules${c}.h\"\n")
    if(selon_interface AND c IN_LIST KZ_COUCHES_INTERFACE)
      string(APPEND texte_appels "  if (Interface) kz::AjouterModules${c}(Liste);\n")
    else()
      string(APPEND texte_appels "  kz::AjouterModules${c}(Liste);\n")
    endif()
  endforeach()
  set(${inclusions} "${texte_inclusions}" PARENT_SCOPE)
  set(${appels} "${texte_appels}" PARENT_SCOPE)
endfunction()

# The module list of a program, the benchmark, a fuzz target or a tool: a header ModulesCible.h, in a
# folder of its own in the build that the target includes, whose kz::AjouterModulesCible(Liste)
# appends the lists of the layers named (in link order, checked as kz_tests checks its own).
#   kz_modules(cible COUCHES Rtl Os ...)
# The program names no layer: its list is every layer with modules that the target links, directly or
# through the libraries it links, and its function takes whether the user interface starts,
# kz::AjouterModulesCible(Liste, Interface) (KZ_COUCHES_INTERFACE only then). Call it once the target's
# libraries are linked.
#   kz_modules(cible LIEES)
function(kz_modules cible mode)
  set(selon_interface FALSE)
  set(signature "TListeModules& Liste")
  if(mode STREQUAL "COUCHES")
    set(couches ${ARGN})
  elseif(mode STREQUAL "LIEES")
    set(selon_interface TRUE)
    set(signature "TListeModules& Liste, [[maybe_unused]] bool Interface")
    # The libraries of the project the target links, directly or not.
    get_property(bibliotheques GLOBAL PROPERTY KZ_BIBLIOTHEQUES)
    set(liees "")
    set(a_voir ${cible})
    while(a_voir)
      list(POP_FRONT a_voir t)
      get_target_property(liens ${t} LINK_LIBRARIES)
      foreach(l IN LISTS liens)
        if(l IN_LIST bibliotheques AND NOT l IN_LIST liees)
          list(APPEND liees ${l})
          list(APPEND a_voir ${l})
        endif()
      endforeach()
    endwhile()
    set(dossiers "")
    foreach(b IN LISTS liees)
      get_target_property(dossier ${b} KZ_DOSSIER)
      list(APPEND dossiers ${dossier})
    endforeach()
    set(couches "")
    set(rang 0)
    list(LENGTH KZ_COUCHES_MODULES longueur)
    while(rang LESS longueur)
      list(GET KZ_COUCHES_MODULES ${rang} couche)
      math(EXPR rang_dossier "${rang} + 1")
      list(GET KZ_COUCHES_MODULES ${rang_dossier} dossier_couche)
      if("src/${dossier_couche}" IN_LIST dossiers)
        list(APPEND couches ${couche})
      endif()
      math(EXPR rang "${rang} + 2")
    endwhile()
  else()
    message(FATAL_ERROR "kz_modules(${cible}): COUCHES <layers> or LIEES, not ${mode}")
  endif()
  kz_liste_modules("kz_modules(${cible})" "${couches}" ${selon_interface} inclusions appels)
  set(dossier ${CMAKE_BINARY_DIR}/modules/${cible})
  file(CONFIGURE OUTPUT ${dossier}/ModulesCible.h CONTENT "#pragma once
// Generated by kz_modules (cmake/Kalzane.cmake) for ${cible}: its module list, the layers in link order.
#include \"platform/rtl/Modules.h\"
${inclusions}
namespace kz {

inline void AjouterModulesCible(${signature}) {
${appels}}

}  // namespace kz
" @ONLY)
  target_include_directories(${cible} PRIVATE ${dossier})
endfunction()

# A test program per folder of tests/. Its main initialises the modules of the layers named in
# `couches` (each layer provides AjouterModules<Couche> in its Modules<Couche>.h), runs the tests,
# then finalises. The layers must be named in link order; the libraries to link follow.
# `PARTIES n` (before the libraries) runs the program as n CTest tests, <nom>_0 to <nom>_<n-1>, each
# one of GoogleTest's n shards of its tests (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), so that ctest
# runs a program of long tests on n cores at once. KZ_ESSAIS_<nom> names the CTest tests, for the
# properties set on all of them.
function(kz_tests nom dossier couches)
  cmake_parse_arguments(PARSE_ARGV 3 KZ "" "PARTIES" "")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
  kz_liste_modules("kz_tests(${nom})" "${couches}" FALSE KZ_INCLUSIONS KZ_APPELS)
  configure_file(${CMAKE_SOURCE_DIR}/tests/TestMain.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${nom}_main.cpp @ONLY)
  add_executable(${nom} ${sources} ${CMAKE_CURRENT_BINARY_DIR}/${nom}_main.cpp)
  target_include_directories(${nom} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${nom} PRIVATE ${KZ_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock)
  kz_essais_gtest(${nom} ${nom} "${KZ_PARTIES}")
  set(KZ_ESSAIS_${nom} ${KZ_ESSAIS_${nom}} PARENT_SCOPE)
endfunction()

# kz_essais_gtest(nom programme parties [arguments...]): the CTest test `nom` running the GoogleTest
# program with these arguments, or, when `parties` is more than 1, that many tests `nom`_i, each one
# of the program's shards. Each run writes GoogleTest's report (resultats-essais/<test>.xml), from
# which scripts/test.sh names the tests skipped inside the program (tools/essais/EssaisSautes.py).
# KZ_ESSAIS_<nom> names the tests.
function(kz_essais_gtest nom programme parties)
  if(NOT parties OR parties LESS 2)
    set(parties 1)
  endif()
  set(essais "")
  math(EXPR derniere "${parties} - 1")
  foreach(i RANGE ${derniere})
    if(parties EQUAL 1)
      set(essai ${nom})
    else()
      set(essai ${nom}_${i})
    endif()
    add_test(NAME ${essai} COMMAND ${programme} --gtest_brief=1
                                   --gtest_output=xml:${CMAKE_BINARY_DIR}/resultats-essais/${essai}.xml ${ARGN})
    set_property(TEST ${essai} APPEND PROPERTY ENVIRONMENT "KZ_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    if(parties GREATER 1)
      set_property(TEST ${essai} APPEND PROPERTY ENVIRONMENT "GTEST_TOTAL_SHARDS=${parties}" "GTEST_SHARD_INDEX=${i}")
    endif()
    list(APPEND essais ${essai})
  endforeach()
  set(KZ_ESSAIS_${nom} ${essais} PARENT_SCOPE)
endfunction()

# Every test of the project runs with a home of its own, <build>/essais-maisons/<test>, made afresh
# before the tests by the fixture test `maisons_essais`: HOME and the XDG folders (settings, caches,
# data, state) point into it, so that nothing a test or the toolkit under it writes (the file dialog's
# settings and history, the settings store's user root, the data folder's last fallback, font caches)
# reaches the home of whoever runs the tests, nor what a previous run left. Set once every test is
# declared.
function(kz_maisons_essais)
  get_property(essais DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY TESTS)
  if(NOT essais)
    return()
  endif()
  set(racine ${CMAKE_BINARY_DIR}/essais-maisons)
  set(maisons "")
  foreach(e IN LISTS essais)
    set(m ${racine}/${e})
    list(APPEND maisons ${m})
    set_property(TEST ${e} APPEND PROPERTY ENVIRONMENT "HOME=${m}" "XDG_CONFIG_HOME=${m}/.config"
                 "XDG_CACHE_HOME=${m}/.cache" "XDG_DATA_HOME=${m}/.local/share" "XDG_STATE_HOME=${m}/.local/state")
    set_property(TEST ${e} APPEND PROPERTY FIXTURES_REQUIRED maisons_essais)
  endforeach()
  add_test(NAME maisons_essais COMMAND bash -c "rm -rf \"$1\" && mkdir -p \"\${@:2}\"" maisons ${racine} ${maisons})
  set_tests_properties(maisons_essais PROPERTIES FIXTURES_SETUP maisons_essais)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kz_maisons_essais)
