# Pictures and cursors of the plain controls, drawn at build time by the project's own tool
# (tools/dessins) and embedded with the program's resources and in the language module by
# cmake/Ressources.cmake, through KZ_RESSOURCES_DESSINEES (TYPE NAME FILE triples) and
# KZ_FICHIERS_DESSINES.

find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(JPEG REQUIRED)
add_executable(kz_outil_dessins ${CMAKE_SOURCE_DIR}/tools/dessins/OutilDessins.cpp)
target_include_directories(kz_outil_dessins PRIVATE ${CMAKE_SOURCE_DIR}/src)
# The skin file is written with the header-only encoders of platform/gui/FormatSkin.h over kz_rtl.
target_link_libraries(kz_outil_dessins PRIVATE Qt6::Gui JPEG::JPEG kz_rtl)

set(KZ_DESSINS ${CMAKE_BINARY_DIR}/genere/dessins)
set(KZ_LISTE_DESSINS
    JPEG/MSGINFORMATION.jpg JPEG/MSGCONFIRMATION.jpg JPEG/MSGAIDE.jpg
    BITMAP/PATIENCE2.png PNG/PATIENTER.png
    # The tick of checked menu items and the title bands' buttons.
    BITMAP/COCHEMENU.png PNG/CroixPourFermetureFenetre.png PNG/MonsieurFiche.png PNG/OutilsPourBandeauTitre.png
    PNG/AfficherCoursSelection.png PNG/AfficherCoursTous.png
    # The grid list's creation row.
    BITMAP/CREATIONGAUCHE.png BITMAP/CREATIONDROITE.png BITMAP/CREATIONPLUS.png
    # The skinned list's sort cursor and tool buttons.
    BITMAP/TriCurseur.png BITMAP/ClefPourListe.png BITMAP/DeployerPourListe.png BITMAP/BtnListeVide.png
    BITMAP/CumulSans.png
    # The application's icon and the squares its text treatments write on.
    ICON/IconeKZControleur.png PNG/CarreBlanc12.png PNG/CarreBlanc16.png PNG/CarreOrange12.png PNG/CarreOrange16.png
    PNG/CarreMarron12.png PNG/CarreMarron16.png PNG/DiagFicheCoursBlanc.png PNG/DiagFicheCoursMarron.png
    PNG/DiagFicheCoursBleuClair.png PNG/DiagFicheCoursRose.png PNG/DiagFicheCoursJaune.png
    # The title pictures of the information, confirmation and alert boxes.
    PNG/MessageInformationIcone.png PNG/MessageConfirmationIcone.png PNG/MessageAlerteIcone.png
    # The wait screen: a tile of the endless gauge and the logo.
    PNG/ImageJaugeInfinie.png PNG/LogoVelmoraFairePatienter.png
    # The main window: the display buttons, the lock button, the home picture and the about logo.
    PNG/AffichageListe.png PNG/AffichageProfilAutorisation.png PNG/AffichageAffectation.png
    PNG/AffichageParametres.png PNG/VerrouillerApplication.png PNG/VerrouillerApplicationDeverrouiller.png
    JPEG/AccueilKZControleur.jpg PNG/APropos_KZControleur.png
    # The selection screen's tick and the memo entry's resize grip.
    PNG/COCHEVERTE.png PNG/RetaillageFenetre.png
    # The server profiles screen's state pictures.
    PNG/PlanningPublie.png PNG/PlanningCharge.png PNG/PlanningNonCharge.png
    # The users screen's locked password.
    PNG/VERROUROUGE.png)
# The other named bitmaps the application's skins add to their data (drawn in "Olive").
foreach(nom +AjoutItem +RetraitItem BtnVide Btn3Points Btn3PointsPetit ModifEnMultiSelection
            FlecheVersLeHautPourListe FlecheVersLeBasPourListe crayon DeployerDetailLigne choixFamille
            IntervertirColonne CumulSombre CumulFonce CumulMoyen CumulClair CumulLight BtnPeriodeSkine
            AgrandissementFicheCours FlechePermutationVerticale)
  list(APPEND KZ_LISTE_DESSINS BITMAP/${nom}.png)
endforeach()
foreach(sens Impportrait ImpPaysage)
  foreach(forme 1ZEL 2ZELHorizontal 2ZELVertical 3ZELHorizontal 3ZELVertical 4ZEL 6ZELHorizontal 6ZELVertical)
    list(APPEND KZ_LISTE_DESSINS BITMAP/${sens}${forme}.png)
  endforeach()
endforeach()
foreach(nom CurseurDoubleClic CurseurClicDroit CurseurFlecheAvecPoigneeVersLeBas
            CurseurFlecheAvecPoigneeVersLeHaut CurseurFlecheAvecPoigneeDoubleVerticale
            CurseurFlecheAvecPoigneeVersLaDroite CurseurFlecheAvecPoigneeVersLaGauche
            CurseurFlecheAvecPoigneeDoubleHorizontale CurDeplacerFichier CurRangerFichier
            CurDetruireFichier CurseurAbsence CurseurRetard CurseurEclusion CurseurSensInterdit
            CurseurPinceau CurseurPinceauBleu CurseurPinceauMagenta CurseurPinceauViolet
            CurseurPinceauBleuClair CurseurPinceauOrange CurseurPinceauRouge CurseurPinceauVert
            CurseurCliclong CurseurMainOuverte CurseurCreationCours CurseurInfirmerie CurseurClic)
  list(APPEND KZ_LISTE_DESSINS CURSOR/${nom}.png)
endforeach()

set(KZ_FICHIERS_DESSINES "")
set(KZ_RESSOURCES_DESSINEES "")
foreach(d IN LISTS KZ_LISTE_DESSINS)
  get_filename_component(type ${d} DIRECTORY)
  get_filename_component(nom ${d} NAME_WLE)
  list(APPEND KZ_FICHIERS_DESSINES ${KZ_DESSINS}/${d})
  list(APPEND KZ_RESSOURCES_DESSINEES ${type} ${nom} ${KZ_DESSINS}/${d})
endforeach()

# The tool draws without a display; a sanitized build must not fail it on Qt's own leaks at exit.
add_custom_command(
  OUTPUT ${KZ_FICHIERS_DESSINES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:kz_outil_dessins> ${KZ_DESSINS} ${KZ_LISTE_DESSINS}
  DEPENDS kz_outil_dessins
  COMMENT "Pictures and cursors of the plain controls")

# The skin file "KZSkin2008.skn", next to the programs (the pictures also in genere/skin for review).
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/KZSkin2008.skn
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:kz_outil_dessins> --skin ${CMAKE_BINARY_DIR}/KZSkin2008.skn ${CMAKE_BINARY_DIR}/genere/skin
  DEPENDS kz_outil_dessins
  COMMENT "Skin file KZSkin2008.skn")
add_custom_target(kz_skin ALL DEPENDS ${CMAKE_BINARY_DIR}/KZSkin2008.skn)
