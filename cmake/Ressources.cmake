# Program resources, resource strings and the French language module (docs/design.md, "Resources").
#
# The resource tool runs at build time: it writes the program's DRC text from
# src/platform/os/ChainesRessources.def, embeds it with the files of assets/ressources/<TYPE>/ into a
# C++ table compiled into kz_os, and builds the French language module from assets/langue/francais,
# placed next to the programs with Config.lng.

add_executable(kz_outil_ressources ${CMAKE_SOURCE_DIR}/tools/ressources/OutilRessources.cpp)
target_include_directories(kz_outil_ressources PRIVATE ${CMAKE_SOURCE_DIR}/src)
# The container's writer and the escaping of texts are the run-time layer's own.
target_link_libraries(kz_outil_ressources PRIVATE kz_rtl)

set(KZ_GENERE ${CMAKE_BINARY_DIR}/genere)
file(MAKE_DIRECTORY ${KZ_GENERE})

# TYPE NAME FILE triples for the files of a folder laid out as <folder>/<TYPE>/<NAME>.<extension>.
function(kz_triplets_ressources dossier variable)
  file(GLOB fichiers LIST_DIRECTORIES false CONFIGURE_DEPENDS ${dossier}/*/*)
  set(triplets "")
  foreach(f IN LISTS fichiers)
    get_filename_component(nom ${f} NAME_WLE)
    get_filename_component(parent ${f} DIRECTORY)
    get_filename_component(type ${parent} NAME)
    if(NOT nom MATCHES "^\\.")
      list(APPEND triplets ${type} ${nom} ${f})
    endif()
  endforeach()
  set(${variable} ${triplets} PARENT_SCOPE)
endfunction()

add_custom_command(
  OUTPUT ${KZ_GENERE}/Controleur.drc
  COMMAND kz_outil_ressources drc ${KZ_GENERE}/Controleur.drc
  DEPENDS kz_outil_ressources
  COMMENT "DRC text of the resource strings")

kz_triplets_ressources(${CMAKE_SOURCE_DIR}/assets/ressources KZ_RESSOURCES_PROGRAMME)
file(GLOB KZ_FICHIERS_PROGRAMME LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/ressources/*/*)
# The pictures drawn at build time (cmake/Dessins.cmake).
list(APPEND KZ_RESSOURCES_PROGRAMME ${KZ_RESSOURCES_DESSINEES})
list(APPEND KZ_FICHIERS_PROGRAMME ${KZ_FICHIERS_DESSINES})
add_custom_command(
  OUTPUT ${KZ_GENERE}/RessourcesProgramme.cpp
  COMMAND kz_outil_ressources embarquer ${KZ_GENERE}/RessourcesProgramme.cpp
          RCDATA DRC ${KZ_GENERE}/Controleur.drc ${KZ_RESSOURCES_PROGRAMME}
  DEPENDS kz_outil_ressources ${KZ_GENERE}/Controleur.drc ${KZ_FICHIERS_PROGRAMME}
  COMMENT "Embedded resources of the program")
target_sources(kz_os PRIVATE ${KZ_GENERE}/RessourcesProgramme.cpp)

# The French language module and the language choice, next to the programs.
set(KZ_LANGUE ${CMAKE_SOURCE_DIR}/assets/langue)
kz_triplets_ressources(${KZ_LANGUE}/francais KZ_RESSOURCES_FRANCAIS)
file(GLOB KZ_FICHIERS_FRANCAIS LIST_DIRECTORIES false CONFIGURE_DEPENDS ${KZ_LANGUE}/francais/*/*)
list(APPEND KZ_RESSOURCES_FRANCAIS ${KZ_RESSOURCES_DESSINEES})
list(APPEND KZ_FICHIERS_FRANCAIS ${KZ_FICHIERS_DESSINES})
# The stored help boxes: the object stream of one help box per help text of assets/aides/francais,
# written by kz_outil_aides with the very code that reads it back, and carried as resources "DFM".
add_executable(kz_outil_aides ${CMAKE_SOURCE_DIR}/tools/aides/OutilAides.cpp)
target_include_directories(kz_outil_aides PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kz_outil_aides PRIVATE kz_framework)
file(GLOB KZ_AIDES_FRANCAIS LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/aides/francais/*.html)
set(KZ_AIDES_GENEREES "")
foreach(f IN LISTS KZ_AIDES_FRANCAIS)
  get_filename_component(nom ${f} NAME_WLE)
  list(APPEND KZ_AIDES_GENEREES ${KZ_GENERE}/aides/${nom}.dfm)
  list(APPEND KZ_RESSOURCES_FRANCAIS DFM ${nom} ${KZ_GENERE}/aides/${nom}.dfm)
endforeach()
if(KZ_AIDES_GENEREES)
  add_custom_command(
    OUTPUT ${KZ_AIDES_GENEREES}
    COMMAND kz_outil_aides ${KZ_GENERE}/aides ${KZ_AIDES_FRANCAIS}
    DEPENDS kz_outil_aides ${KZ_AIDES_FRANCAIS}
    COMMENT "Stored help boxes of the French language module")
  list(APPEND KZ_FICHIERS_FRANCAIS ${KZ_AIDES_GENEREES})
endif()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/Francais.kzl
  COMMAND kz_outil_ressources module ${CMAKE_BINARY_DIR}/Francais.kzl ${KZ_LANGUE}/francais/chaines.txt
          ${KZ_RESSOURCES_FRANCAIS}
  DEPENDS kz_outil_ressources ${KZ_LANGUE}/francais/chaines.txt ${KZ_FICHIERS_FRANCAIS}
  COMMENT "French language module")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/Config.lng
  COMMAND ${CMAKE_COMMAND} -E copy ${KZ_LANGUE}/Config.lng ${CMAKE_BINARY_DIR}/Config.lng
  DEPENDS ${KZ_LANGUE}/Config.lng)
add_custom_target(kz_module_langue ALL DEPENDS ${CMAKE_BINARY_DIR}/Francais.kzl ${CMAKE_BINARY_DIR}/Config.lng)
