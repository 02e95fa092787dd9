# One static library per source folder; its sources are the folder's own .cpp files.
function(kz_library nom dossier)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
  file(GLOB entetes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.h)
  add_library(${nom} STATIC ${sources} ${entetes})
  target_include_directories(${nom} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARGN)
    target_link_libraries(${nom} PUBLIC ${ARGN})
  endif()
endfunction()

function(kz_program nom dossier)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
  add_executable(${nom} ${sources})
  target_include_directories(${nom} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${nom} PRIVATE ${ARGN})
endfunction()

# A test program per folder of tests/. Its main initialises the modules of the layers named in
# `couches` (each layer provides AjouterModules<Couche>), runs the tests, then finalises.
function(kz_tests nom dossier couches)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
  set(KZ_DECLARATIONS "")
  set(KZ_APPELS "")
  foreach(c IN LISTS couches)
    string(APPEND KZ_DECLARATIONS "void AjouterModules${c}(TListeModules& Liste);\n")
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
