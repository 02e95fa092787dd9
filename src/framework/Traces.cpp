/*
 * Turns pieces of text into indented lines, sends them to a stream and hands them back to the
 * caller. OuvrirBloc, EcrireValeur and EcrireFormat end in Ecrire, where the on/off switch, the
 * number, the date and the indentation are applied. The stream is chosen once, at construction: a
 * file or memory. The default writer is made on first demand, and its finalising class is
 * registered at that moment.
 */
#include "framework/Traces.h"

#include <unistd.h>

#include <cstdio>

#include "platform/os/Repertoires.h"
#include "platform/rtl/DateTime.h"

namespace kz {

namespace {

const std::string FinDeLigne = "\r\n";

// "dd/mm/yy hh:nn:ss" of the process clock.
std::string DateTrace() {
  int Annee, Mois, Jour, Heure, Minute, Seconde, Milli;
  DecodeDateTime(Now(), Annee, Mois, Jour, Heure, Minute, Seconde, Milli);
  char Tampon[32];
  std::snprintf(Tampon, sizeof Tampon, "%02d/%02d/%02d %02d:%02d:%02d", Jour, Mois, Annee % 100, Heure, Minute,
                Seconde);
  return Tampon;
}

TStream* OuvrirFichierTrace(const std::string& NomFichier) {
  // front() needs a non-empty name; the constructor gives an empty one a memory stream without
  // coming here.
  const std::string Chemin = NomFichier.front() == '/' ? NomFichier : FichierDonnees(NomFichier);
  try {
    TPtr<TStream> Flux;
    try {
      Flux.reset(Create<TFileStream>(Chemin, fmOpenWrite | fmShareDenyWrite));
    } catch (const EFOpenError&) {
      // Missing, or held by another writer: creating is tried only for a missing file.
      if (::access(CheminVersSysteme(Chemin).c_str(), F_OK) == 0) throw;
      // The new file is closed at once and reopened below, so that the stream kept has the same
      // mode as for a file that already existed.
      Create<TFileStream>(Chemin, fmCreate)->Free();
      Flux.reset(Create<TFileStream>(Chemin, fmOpenWrite | fmShareDenyWrite));
    }
    // Emptying waits until the open has succeeded, so a trace that another writer still holds is
    // not erased.
    Flux->SetSize(0);
    return Flux.release();
  } catch (const Exception&) {
    return Create<TMemoryStream>();
  }
}

}  // namespace

// --- TCustomTraceur

KZ_IMPLEMENTER_CLASSE(TCustomTraceur)

TCustomTraceur::TCustomTraceur(const std::string& NomFichier)
    : FFlux(NomFichier.empty() ? Create<TMemoryStream>() : OuvrirFichierTrace(NomFichier)) {}

TCustomTraceur::~TCustomTraceur() { kz::Free(FFlux); }

std::string TCustomTraceur::OuvrirBloc(const std::string& Nom, const std::string& Valeur) {
  (void)Nom;
  return Ecrire(Valeur);
}

std::string TCustomTraceur::FermerBloc(const std::string& Nom) {
  (void)Nom;
  return std::string();
}

std::string TCustomTraceur::EcrireValeur(const std::string& Nom, const std::string& Valeur) {
  return Ecrire(Nom + " = " + Valeur);
}

std::string TCustomTraceur::EcrireFormat(const std::string& FormatTexte, std::initializer_list<TVarRec> Arguments) {
  return Ecrire(Format(FormatTexte, Arguments));
}

std::string TCustomTraceur::Ecrire(const std::string& Texte) {
  std::string Resultat;
  // An inactive writer or an empty text returns before the counter moves, so the numbers have no
  // gaps.
  if (!FActif || Texte.empty()) return Resultat;
  ++FNombreLignes;
  if (FAvecNumeros) {
    char Numero[32];
    std::snprintf(Numero, sizeof Numero, "[ %5d ] ", FNombreLignes);
    Resultat += Numero;
  }
  if (FAvecDate) Resultat += DateTrace() + " | ";
  // The product is taken in 64 bits so that two large 32-bit factors do not overflow. Level 3 with
  // the default shift of 2 gives 6 spaces; a negative shift gives no indentation.
  const int64_t Largeur = static_cast<int64_t>(FNiveau) * FDecalage;
  if (FNiveau == 0 || Largeur <= 0) {
    Resultat += Texte;
  } else {
    const std::string Retrait(static_cast<std::size_t>(Largeur), ' ');
    Resultat += Retrait;
    std::size_t Debut = 0;
    // Each CR LF is copied, followed by the indentation, and the search resumes just after it. The
    // whole text counts as one numbered block, so a number or date stands before its first line
    // only.
    for (std::size_t Fin; (Fin = Texte.find(FinDeLigne, Debut)) != std::string::npos; Debut = Fin + FinDeLigne.size())
      Resultat.append(Texte, Debut, Fin - Debut).append(FinDeLigne).append(Retrait);
    Resultat.append(Texte, Debut, std::string::npos);
  }
  Resultat += FinDeLigne;
  FFlux->Write(Resultat.data(), static_cast<int32_t>(Resultat.size()));
  // The callback comes after the write, so it finds the block already in the stream.
  if (FSurEcriture) FSurEcriture(this, Resultat);
  return Resultat;
}

// --- Writers that may be null

std::string OuvrirBloc(TCustomTraceur* Traceur, const std::string& Nom, const std::string& Valeur) {
  return Traceur ? Traceur->OuvrirBloc(Nom, Valeur) : std::string();
}
std::string Ecrire(TCustomTraceur* Traceur, const std::string& Texte) {
  return Traceur ? Traceur->Ecrire(Texte) : std::string();
}
std::string EcrireFormat(TCustomTraceur* Traceur, const std::string& FormatTexte,
                         std::initializer_list<TVarRec> Arguments) {
  return Traceur ? Traceur->EcrireFormat(FormatTexte, Arguments) : std::string();
}
std::string FermerBloc(TCustomTraceur* Traceur, const std::string& Nom) {
  return Traceur ? Traceur->FermerBloc(Nom) : std::string();
}
std::string EcrireValeur(TCustomTraceur* Traceur, const std::string& Nom, const std::string& Valeur) {
  return Traceur ? Traceur->EcrireValeur(Nom, Valeur) : std::string();
}

// --- TTraceurParDefaut

KZ_IMPLEMENTER_CLASSE(TTraceurParDefaut)

namespace {
// Returned by reference so that TraceurParDefaut can fill the pointer and Finaliser can reset the
// same one to null.
TCustomTraceur*& TraceurProgramme() {
  static TCustomTraceur* Traceur = nullptr;
  return Traceur;
}
}  // namespace

TCustomTraceur* TraceurParDefaut() {
  auto& Traceur = TraceurProgramme();
  if (!Traceur) {
    Traceur = Create<TCustomTraceur>();
    TClasseFinalisable::Enregistrer<TTraceurParDefaut>();
  }
  return Traceur;
}

void TTraceurParDefaut::Finaliser() { FreeAndNil(TraceurProgramme()); }

void TracerEntree(const std::string& Routine, int32_t Niveau) {
  (void)Routine;
  (void)Niveau;
}

void TracerSortie(const std::string& Routine, int32_t Niveau) {
  (void)Routine;
  (void)Niveau;
}

}  // namespace kz
