// The system's reasons come in the program's encoding (Windows-1252) and in French wherever the machine
// has the system's French messages, whatever locale the process runs under: the toolkit sets the
// user's, and under "C" or "en_US" the reasons would be English inside French sentences, under
// "fr_FR.UTF-8" UTF-8 bytes taken for Windows-1252 ("dÃ©jÃ ").
#include <gtest/gtest.h>
#include <locale.h>

#include <cerrno>
#include <iostream>
#include <string>

#include "platform/rtl/RaisonSysteme.h"

namespace kz {
namespace {

// Whether the machine has the system's French messages: the French locale generated and the C
// library's translations installed.
bool MessagesFrancais() {
  const locale_t Francais = ::newlocale(LC_ALL_MASK, "fr_FR.UTF-8", static_cast<locale_t>(nullptr));
  if (!Francais) return false;
  const std::string Texte = ::strerror_l(EADDRINUSE, Francais);
  ::freelocale(Francais);
  return Texte != "Address already in use";
}

TEST(RaisonSysteme, TheReasonIsFrenchWhereTheMachineHasItInWindows1252WhateverTheProcesssLocale) {
  const bool Francais = MessagesFrancais();
  std::cout << "[          ] the system's French messages: " << (Francais ? "present" : "absent") << "\n";
  struct Cas {
    int Erreur;
    const char* EnFrancais;  // this file's literals are Windows-1252, as the program's are
    const char* Autrement;
  } const Table[] = {
      {EADDRINUSE, "Adresse déjà utilisée", "Address already in use"},
      {EACCES, "Permission non accordée", "Permission denied"},
      {ENOENT, "Aucun fichier ou dossier de ce type", "No such file or directory"},
      {99999, "Erreur inconnue 99999", "Unknown error 99999"},
  };
  const std::string Avant = ::setlocale(LC_ALL, nullptr);
  // The process's locale as the toolkit sets it from the user's: the machine's French one when it is
  // generated, the untranslated ones, one that is not generated (setlocale refuses it: "C" stays).
  for (const char* Locale : {"C", "C.UTF-8", "fr_FR.UTF-8", "fr_FR.ISO-8859-1", "en_US.UTF-8"}) {
    ::setlocale(LC_ALL, "C");
    ::setlocale(LC_ALL, Locale);
    for (const Cas& C : Table)
      EXPECT_EQ(SysErrorMessage(C.Erreur), Francais ? C.EnFrancais : C.Autrement) << Locale << " " << C.Erreur;
  }
  ::setlocale(LC_ALL, Avant.c_str());
}

}  // namespace
}  // namespace kz
